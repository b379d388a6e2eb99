/*
 * Converts text between UTF-16 and UTF-8 piece by piece, each direction holding back a character
 * cut off at a piece's end. Both converters work on code points: one joins surrogate pairs and
 * encodes through appendUtf8, the other checks bytes against leadOf and encodes through
 * appendUtf16. The held state lives in the object, so one stream needs one converter, fed in
 * order.
 */
#include "utf16.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Does not check the code point: convert has already replaced lone surrogates. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void appendUtf16(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        // Subtracting 0x10000 leaves 20 bits, ten for each surrogate.
        out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
}

// A well-formed UTF-8 sequence's length for its first byte, and the range of
// its second byte (Unicode's table of well-formed sequences); 0 for a byte
// that cannot start one.
struct Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

// E0 and ED need narrower second bytes, so ED must be tested before the E1 to EF range that
// contains it. C0, C1 and F5 upwards fall through to length 0.
Lead leadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};  // not the surrogates
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};  // nothing past U+10FFFF
    }
    return {0, 0, 0};
}

}  // namespace

void Utf16ToUtf8::convert(const char16_t* units, std::size_t count, std::string& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = units[i];
        if (high_ != 0) {
            const char32_t high = high_;
            // Cleared first, since the kept unit is used up whether or not a partner follows.
            high_ = 0;
            if (isLow(unit)) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
                appendUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
                continue;
            }
            // The current unit is still handled below, as it may itself be a high surrogate.
            appendUtf8(kReplacement, out);
        }
        if (isHigh(unit)) {
            high_ = static_cast<char16_t>(unit);
        } else {
            appendUtf8(isLow(unit) ? kReplacement : unit, out);
        }
    }
}

void Utf8ToUtf16::convert(const char* bytes, std::size_t count, std::u16string& out) {
    const std::string text = kept_ + std::string(bytes, count);
    kept_.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            out.push_back(first);
            ++i;
            continue;
        }
        const Lead lead = leadOf(first);
        // Keeps the first byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4.
        char32_t code = first & (0x7F >> lead.length);
        // A byte that starts no sequence has length 0: nothing follows it, and it is replaced.
        std::size_t at = 1;
        for (; at < lead.length && i + at < text.size(); ++at) {
            const auto next = static_cast<unsigned char>(text[i + at]);
            // Only the second byte has a special range; it rejects E0 80, an overlong form.
            const unsigned char low = at == 1 ? lead.low : 0x80;
            const unsigned char high = at == 1 ? lead.high : 0xBF;
            if (next < low || next > high) {
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (at == lead.length) {
            appendUtf16(code, out);
            i += at;
        } else if (lead.length != 0 && i + at == text.size()) {
            // Reached only when every byte so far fits: E2 82 waits here, and AC in the next piece
            // completes U+20AC.
            kept_ = text.substr(i);  // finished by the next piece
            return;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
        }
    }
}
