#ifndef WAR_UTF16_H
#define WAR_UTF16_H

// UTF-16 for a Windows console, which is read and written in UTF-16 while the
// program keeps UTF-8. Text arrives in pieces, as reads and writes bring it.
// - Utf16ToUtf8 keeps a high surrogate that ends a piece for the next piece;
//   a surrogate without its partner becomes U+FFFD.
// - Utf8ToUtf16 keeps a UTF-8 sequence that ends a piece unfinished for the
//   next piece; each maximal subpart of an ill-formed sequence (the longest
//   start of a well-formed one, or else one byte) becomes one U+FFFD, as the
//   Unicode Standard recommends. Every line that the program writes ends in a line break, which
//   settles what was kept.
// - Utf16Input reads a console's UTF-16 as the UTF-8 bytes that a read of
//   standard input returns: what does not fit in the caller's count waits
//   for the next read, and a read of the console whose text starts with
//   Ctrl+Z (SUB) is the end of file, as ReadFile makes it.
// No part of it knows the platform, so every platform's unit tests run it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

/// The UTF-8 sequence that some bytes start.
struct Utf8Sequence {
    std::size_t length;  ///< the bytes of a well-formed sequence with that first byte; 0 if none has it
    std::size_t valid;   ///< how many bytes from the first could start such a sequence; at least 1

    /// True when the bytes start a whole well-formed sequence of `length` bytes.
    bool isWhole() const { return length != 0 && valid == length; }
};

/// The sequence that the `count` bytes from `bytes` start; `count` is at least 1.
Utf8Sequence utf8SequenceAt(const char* bytes, std::size_t count);

class Utf16ToUtf8 {
public:
    /// Appends to `out` the UTF-8 of `count` code units, after a high surrogate kept from before.
    void convert(const char16_t* units, std::size_t count, std::string& out);
    /// Forgets a high surrogate kept from before.
    void reset() { high_ = 0; }

private:
    char16_t high_ = 0;  ///< a high surrogate that ended the last piece; 0 for none
};

class Utf8ToUtf16 {
public:
    /// Appends to `out` the UTF-16 of `count` bytes, after the bytes kept from before.
    void convert(const char* bytes, std::size_t count, std::u16string& out);

private:
    std::string kept_;  ///< the start of a sequence that ended the last piece
};

class Utf16Input {
public:
    /// Code units asked of the console at once.
    static constexpr std::size_t kUnits = 4096;

    /// Reads at most `count` bytes into `data`: those kept from before, or the
    /// UTF-8 of what `readUnits(units, most)` gives, which returns how many
    /// code units it read (0 at the end of file), or -1 with errno set.
    /// Returns how many bytes, 0 at the end of file, or -1.
    template <typename ReadUnits>
    std::ptrdiff_t read(char* data, std::size_t count, ReadUnits&& readUnits) {
        while (pending_.size() == taken_) {
            std::array<char16_t, kUnits> units{};
            const std::ptrdiff_t got = readUnits(units.data(), units.size());
            if (got <= 0) {
                return got;
            }
            if (units[0] == kSub) {
                return 0;  // the rest of what was read goes with it
            }
            pending_.clear();
            taken_ = 0;
            decoder_.convert(units.data(), static_cast<std::size_t>(got), pending_);
        }
        const std::size_t given = std::min(count, pending_.size() - taken_);
        pending_.copy(data, given, taken_);
        taken_ += given;
        return static_cast<std::ptrdiff_t>(given);
    }

    /// Discards typed-ahead input that was read from the console but not yet returned.
    void discard() {
        pending_.clear();
        taken_ = 0;
        decoder_.reset();
    }

private:
    static constexpr char16_t kSub = 0x1a;
    Utf16ToUtf8 decoder_;
    std::string pending_;    ///< UTF-8 read from the console
    std::size_t taken_ = 0;  ///< how much of it was returned
};

#endif
