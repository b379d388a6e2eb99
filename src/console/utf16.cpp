/*
 * Converts between UTF-16 and UTF-8 piece by piece, holding back a character cut off at a piece's
 * end until later input completes or refutes it. For a file, take() settles the encoding from the
 * first bytes, then moves raw bytes through the surrogate decoder into UTF-8 text.
 * fileBytesBehind() maps that text back to a count of file bytes, so the text, the offsets into it
 * and whatever is still held back must stay in step.
 */
#include "utf16.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Does not check for surrogates, so callers replace a lone one first. U+20AC takes the three-byte
// branch and gives E2 82 AC.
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
        out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
}

}  // namespace

void Utf16ToUtf8::convert(const char16_t* units, std::size_t count, std::string& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = units[i];
        if (high_ != 0) {
            const char32_t high = high_;
            // Cleared before the test, so a high surrogate is used once whether or not its partner
            // follows.
            high_ = 0;
            if (isLow(unit)) {
                // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(0x10000 + ((high & 0x3FF) << 10) + (unit & 0x3FF), out);  // ten bits from each
                continue;
            }
            appendUtf8(kReplacement, out);
        }
        // Also reached after a failed pairing: the unit that broke the pair may itself be a high
        // surrogate that starts a new one.
        if (isHigh(unit)) {
            high_ = static_cast<char16_t>(unit);
        } else {
            appendUtf8(isLow(unit) ? kReplacement : unit, out);
        }
    }
}

void Utf16ToUtf8::finish(std::string& out) {
    if (high_ != 0) {
        high_ = 0;
        appendUtf8(kReplacement, out);
    }
}

void Utf8ToUtf16::convert(const char* bytes, std::size_t count, std::u16string& out) {
    const std::string text = kept_ + std::string(bytes, count);
    kept_.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t left = text.size() - i;
        // E2 82 at the end is kept, since both bytes are valid and more may come; E2 82 41 gives
        // U+FFFD and then reads 41 afresh. A byte that can start no sequence has length 0 and is
        // replaced at once, even when last.
        const Utf8Sequence sequence = utf8SequenceAt(text.data() + i, left);
        if (sequence.isWhole()) {
            appendUtf16(utf8CodeOf(text.data() + i, sequence.length), out);
        } else if (sequence.length != 0 && sequence.valid == left) {
            kept_ = text.substr(i);  // finished by the next piece
            return;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));  // one for the maximal subpart
        }
        i += sequence.valid;
    }
}

void Utf16FileInput::take(const char* bytes, std::size_t count) {
    // What was returned long ago is never given back: a caller leaves less unread.
    if (taken_ > kKept) {
        std::size_t cut = taken_ - kKept;
        while (isContinuation(text_[cut])) {  // a lead byte, or the end, comes within three
            ++cut;
        }
        text_.erase(0, cut);
        taken_ -= cut;
        // An offset into text_, so it moves with the erased front; npos must stay npos.
        oddEnd_ = oddEnd_ == std::string::npos ? oddEnd_ : oddEnd_ - cut;
    }
    raw_.append(bytes, count);
    const bool end = count == 0;
    if (mode_ == Mode::undecided) {
        const std::string mark = "\xff\xfe";  // U+FEFF in UTF-16LE
        if (!end && raw_.size() < mark.size() && mark.compare(0, raw_.size(), raw_) == 0) {
            return;  // a first byte alone may start the mark
        }
        // At the end of input a lone FF lands here too and passes through as a plain byte. The
        // mark stays in raw_, to be decoded like other text.
        mode_ = raw_.compare(0, mark.size(), mark) == 0 ? Mode::utf16 : Mode::bytes;
    }
    if (mode_ == Mode::bytes) {
        text_ += raw_;
        raw_.clear();
        return;
    }
    // Whole code units; an odd byte waits for its partner.
    std::u16string units;
    std::size_t at = 0;
    for (; at + 1 < raw_.size(); at += 2) {
        const auto low = static_cast<unsigned char>(raw_[at]);
        const auto high = static_cast<unsigned char>(raw_[at + 1]);
        units.push_back(static_cast<char16_t>(low | high << 8));
    }
    raw_.erase(0, at);
    decoder_.convert(units.data(), units.size(), text_);
    if (end) {
        // Before the odd byte, because the kept surrogate precedes it in the file.
        decoder_.finish(text_);
        if (!raw_.empty()) {
            oddEnd_ = text_.size();
            appendUtf8(kReplacement, text_);
            raw_.clear();
        }
    }
}

std::ptrdiff_t Utf16FileInput::fileBytesBehind(std::size_t unread) const {
    // Bytes read from the file that have no text yet; a kept surrogate stands for two.
    const std::size_t kept = raw_.size() + (decoder_.keeps() ? 2 : 0);
    if (mode_ != Mode::utf16) {
        // Here one byte of text is one byte of the file. unread may exceed taken_, as later reads
        // bypass text_.
        return static_cast<std::ptrdiff_t>(unread + text_.size() - taken_ + kept);
    }
    std::size_t at = taken_ - std::min(unread, taken_);
    while (at < text_.size() && isContinuation(text_[at])) {
        ++at;  // the rest of a character taken in part
    }
    // Each code point of UTF-8 came from one code unit, or from two when it takes four bytes.
    std::size_t bytes = kept;
    while (at < text_.size()) {
        // The decoder writes only well-formed UTF-8, so length is never 0 here and the loop
        // advances.
        const Utf8Sequence sequence = utf8SequenceAt(text_.data() + at, text_.size() - at);
        bytes += at == oddEnd_ ? 1 : sequence.length == 4 ? 4 : 2;
        at += sequence.length;
    }
    return static_cast<std::ptrdiff_t>(bytes);
}
