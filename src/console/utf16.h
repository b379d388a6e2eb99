#ifndef WAR_UTF16_H
#define WAR_UTF16_H

// UTF-16 for a Windows console, which is read and written in UTF-16 while the
// program keeps UTF-8. Text arrives in pieces, as reads and writes bring it.
// - Utf16ToUtf8 keeps a high surrogate that ends a piece for the next piece;
//   a surrogate without its partner becomes U+FFFD.
// - Utf8ToUtf16 keeps a UTF-8 sequence that ends a piece unfinished for the
//   next piece; each maximal subpart of an ill-formed sequence (the longest
//   start of a well-formed one, or else one byte) becomes one U+FFFD, as the
//   Unicode Standard recommends. Every line that the program writes ends in
//   a line break, which settles what was kept.
// - Utf16Input reads a console's UTF-16 as the UTF-8 bytes that a read of
//   standard input returns: what does not fit in the caller's count waits
//   for the next read. Ctrl+Z (SUB) ends the console's line: a read whose
//   text starts with it is the end of file, as ReadFile makes it, and one
//   that holds it later gives the text before it, then the end of file. The
//   rest of the line goes with it, however many reads it takes, and the read
//   after waits for a new line.
// - Utf16FileInput reads a file or a pipe as those bytes too: as they are,
//   or, when its first bytes are a UTF-16LE byte-order mark, as Windows
//   PowerShell 5.1 writes, as the UTF-8 of its UTF-16LE text, the mark
//   included. An odd last byte and a lone surrogate become U+FFFD. It says
//   how many of the file's own bytes lie behind what was not taken.
// No part of it knows the platform, so every platform's unit tests run it.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

#include "utf8.h"

class Utf16ToUtf8 {
public:
    /// Appends to `out` the UTF-8 of `count` code units, after a high surrogate kept from before.
    void convert(const char16_t* units, std::size_t count, std::string& out);
    /// Appends U+FFFD to `out` for a high surrogate kept from before, which has no partner.
    void finish(std::string& out);
    /// Forgets a high surrogate kept from before.
    void reset() { high_ = 0; }
    /// True while a high surrogate is kept.
    bool keeps() const { return high_ != 0; }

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
            if (endPending_) {
                endPending_ = false;
                return 0;
            }
            if (failure_ != 0) {
                errno = failure_;
                failure_ = 0;
                return -1;
            }
            std::array<char16_t, kUnits> units{};
            const std::ptrdiff_t got = readUnits(units.data(), units.size());
            if (got <= 0) {
                return got;
            }
            const auto text =
                static_cast<std::size_t>(std::find(units.data(), units.data() + got, kSub) - units.data());
            pending_.clear();
            taken_ = 0;
            // A high surrogate last before SUB has no partner: SUB settles it, and is then dropped.
            endPending_ = text < static_cast<std::size_t>(got);
            decoder_.convert(units.data(), text + (endPending_ ? 1 : 0), pending_);
            if (endPending_) {
                pending_.pop_back();
                // A line longer than one read comes in several: its rest goes
                // too. A read that fails on the way fails the read after the end.
                const char16_t* const lineStart = units.data() + text;
                const char16_t* const lineEnd = units.data() + got;
                for (bool ended = std::find(lineStart, lineEnd, u'\n') != lineEnd; !ended;) {
                    const std::ptrdiff_t rest = readUnits(units.data(), units.size());
                    failure_ = rest < 0 ? errno : 0;
                    ended = rest <= 0 ||
                            std::find(units.data(), units.data() + rest, u'\n') != units.data() + rest;
                }
            }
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
        endPending_ = false;
        decoder_.reset();
    }

private:
    static constexpr char16_t kSub = 0x1a;
    Utf16ToUtf8 decoder_;
    std::string pending_;      ///< UTF-8 read from the console
    std::size_t taken_ = 0;    ///< how much of it was returned
    bool endPending_ = false;  ///< true when a SUB ended the text read: an end of file follows it
    int failure_ = 0;          ///< errno of a read that failed after a SUB: the next read fails with it
};

class Utf16FileInput {
public:
    /// Bytes asked of the file at once until its first two bytes are known, and in UTF-16.
    static constexpr std::size_t kBytes = 4096;
    /// Of what read() returned, the most that fileBytesBehind() can count back.
    static constexpr std::size_t kKept = 2 * kBytes;

    /// Reads at most `count` bytes into `data`, as read() of standard input
    /// does: those kept from before, or what `readBytes(bytes, most)` reads,
    /// which returns how many (0 at the end of file), or -1 with errno set.
    template <typename ReadBytes>
    std::ptrdiff_t read(char* data, std::size_t count, ReadBytes&& readBytes) {
        while (taken_ == text_.size()) {
            if (mode_ == Mode::bytes) {
                return readBytes(data, count);
            }
            std::array<char, kBytes> bytes{};
            const std::ptrdiff_t got = readBytes(bytes.data(), bytes.size());
            if (got < 0) {
                return got;
            }
            take(bytes.data(), static_cast<std::size_t>(got));
            if (got == 0 && taken_ == text_.size()) {
                return 0;
            }
        }
        const std::size_t given = std::min(count, text_.size() - taken_);
        text_.copy(data, given, taken_);
        taken_ += given;
        return static_cast<std::ptrdiff_t>(given);
    }

    /// The bytes of the file behind the last `unread` bytes that read()
    /// returned and behind all that it keeps: what to give back to a file.
    /// A character that was taken in part counts as taken.
    std::ptrdiff_t fileBytesBehind(std::size_t unread) const;

private:
    enum class Mode { undecided, bytes, utf16 };
    /// Takes `count` bytes of the file, 0 at its end.
    void take(const char* bytes, std::size_t count);

    Mode mode_ = Mode::undecided;  ///< until the first two bytes are known
    std::string raw_;              ///< bytes of the file not yet in text_: an odd one, or a first byte alone
    Utf16ToUtf8 decoder_;
    std::string text_;                        ///< what read() returns, and some of what it returned before
    std::size_t taken_ = 0;                   ///< how much of text_ was returned
    std::size_t oddEnd_ = std::string::npos;  ///< where in text_ the U+FFFD of an odd last byte starts
};

#endif
