#ifndef WAR_UTF8_H
#define WAR_UTF8_H

// The rule of well-formed UTF-8, which every platform's console keeps.
// - utf8SequenceAt() tells a sequence's length from its first byte, and how
//   many of the bytes that follow keep it well formed, as Unicode's table of
//   well-formed byte sequences says.
// - An ill-formed sequence's maximal subpart (the longest start of a
//   well-formed one, or else one byte) is the unit that becomes one U+FFFD.
// - utf8CodeOf() decodes a whole sequence.

#include <cstddef>

/// The UTF-8 sequence that some bytes start.
struct Utf8Sequence {
    std::size_t length;  ///< the bytes of a well-formed sequence with that first byte; 0 if none has it
    std::size_t valid;   ///< how many bytes from the first could start such a sequence; at least 1

    /// True when the bytes start a whole well-formed sequence of `length` bytes.
    bool isWhole() const { return length != 0 && valid == length; }
};

/// The sequence that the `count` bytes from `bytes` start; `count` is at least 1.
Utf8Sequence utf8SequenceAt(const char* bytes, std::size_t count);

/// The code point of the whole well-formed sequence of `length` bytes at `bytes`.
char32_t utf8CodeOf(const char* bytes, std::size_t length);

#endif
