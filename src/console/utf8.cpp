#include "utf8.h"

namespace {

// The length of a well-formed UTF-8 sequence whose first byte is `byte`, one
// of C2 to F4, and the range of its second byte (Unicode's table of
// well-formed sequences).
struct Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Lead leadOf(unsigned char byte) {
    if (byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};  // not the surrogates
    }
    if (byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    return {4, 0x80, 0x8F};  // F4: nothing past U+10FFFF
}

}  // namespace

Utf8Sequence utf8SequenceAt(const char* bytes, std::size_t count) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first < 0x80) {
        return {1, 1};  // ASCII
    }
    if (first < 0xC2 || first > 0xF4) {
        return {0, 1};  // a continuation byte, an overlong start, or past U+10FFFF
    }
    const Lead lead = leadOf(first);
    std::size_t valid = 1;
    for (; valid < lead.length && valid < count; ++valid) {
        const auto next = static_cast<unsigned char>(bytes[valid]);
        const unsigned char low = valid == 1 ? lead.low : 0x80;
        const unsigned char high = valid == 1 ? lead.high : 0xBF;
        if (next < low || next > high) {
            break;
        }
    }
    return {lead.length, valid};
}

char32_t utf8CodeOf(const char* bytes, std::size_t length) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    // The first byte's bits below its length's marker, then six from each byte after it.
    char32_t code = length == 1 ? first : first & (0x7FU >> length);
    for (std::size_t at = 1; at < length; ++at) {
        code = code << 6 | (static_cast<unsigned char>(bytes[at]) & 0x3FU);
    }
    return code;
}
