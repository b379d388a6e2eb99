#ifndef WAR_CONSOLE_H
#define WAR_CONSOLE_H

// Console: while it lives, std::cin and std::cout read and write the standard
// descriptors themselves. It guarantees:
// - only the end of file ends input; a read or a write that fails is kept
//   with its own errno, and a failed read marks std::cin bad;
// - once output is lost, nothing more is read, so nobody types blind;
// - finish() never reports a run that lost input or output as a success;
// - standard input is read as this platform's text: on Windows, CR LF is a
//   line break, Ctrl+Z (SUB) ends the input, and a UTF-8 byte-order mark
//   (BOM) first in the input is skipped;
// - discarding typed-ahead input also discards the rest of a line that is
//   still arriving in pieces;
// - read-ahead that was not taken is given back to a seekable file, to the
//   byte, when the Console ends;
// - readCharacter() takes one key: it reads on only while the bytes read so
//   far may still become a whole UTF-8 character, and takes the rest of a
//   key only from what the reads so far brought, never waiting for more;
// - each read asks for at most bufferSize bytes, less the few bytes kept
//   while a CR, a BOM or a character is undecided, and output goes out in
//   pieces of at most bufferSize bytes, each written whole through short
//   writes.
// Beside it: escape sequences reach only a terminal that takes them, and a
// window that would close with the program waits for Enter first.

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>

#include "consolePlatform.h"

/// Clears the screen when standard output is a terminal that takes escape
/// sequences; writes nothing otherwise.
void clearConsole();

/// When this program alone holds its console, whose window closes as soon as
/// it exits (as after a double-click), asks for Enter and waits for one line,
/// or for the end of file; otherwise does nothing.
void holdWindowOpen();

/// Takes one key from std::cin, with the states that std::cin.get() leaves,
/// and returns its bytes; none at the end of file or after a failed read:
/// - a character's maximal subpart that is not UTF-8 (which becomes one
///   U+FFFD), or a byte that starts no sequence, is a key of its own;
/// - ESC starts an escape sequence, as ECMA-48 writes them: ESC "[", its
///   parameter and intermediate bytes and its final byte; ESC "O" and a
///   final byte; or ESC and one character, as Alt and a key give;
/// - any other character starts an extended grapheme cluster (UAX #29): a
///   character with its marks, an emoji with its modifiers and joins, a flag;
/// - the sequence or cluster goes as far as what the reads so far brought,
///   so an ESC that ends it is the Escape key alone.
std::string readCharacter();

class Console {
public:
    /// The bytes that standard input's buffer holds, and standard output's: room
    /// for a few lines, since every line written is flushed as it ends.
    static constexpr std::size_t bufferSize = 4096;

    /// Gives std::cin and std::cout buffers that read and write the descriptors,
    /// reading standard input as text with `lineEnds`.
    explicit Console(LineEnds lineEnds = platform::nativeLineEnds);
    /// Flushes standard output, as finish() does, gives read-ahead back to a
    /// seekable file, and gives both streams back their buffers.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Flushes standard output and returns the exit status: 0, or 1 after
    /// telling standard error, a line for each, why input or output was lost.
    /// Before it returns, holdWindowOpen() keeps a window that would close open.
    [[nodiscard]] int finish();

private:
    friend std::string readCharacter();
    struct Input;
    struct Output;
    std::unique_ptr<Input> input_;    ///< std::cin's buffer while the Console lives
    std::unique_ptr<Output> output_;  ///< std::cout's buffer while the Console lives
    std::streambuf* oldIn_;           ///< the one std::cin had before
    std::streambuf* oldOut_;          ///< the one std::cout had before
    int oldInputMode_;                ///< standard input's mode before, for the platform
};

#endif
