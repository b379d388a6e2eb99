#ifndef WAR_CONSOLE_PLATFORM_H
#define WAR_CONSOLE_PLATFORM_H

// The console's raw calls, which differ by platform.
// - consolePosix.cpp, consoleWindows.cpp and consoleWeb.cpp (a browser's
//   page) each define all of them, and the tests' scripted platform defines
//   them too; CMake links one of them.
// - Only console.cpp calls them.
// - The reads and writes return as the calls they wrap do, with errno set on
//   a failure.

#include <cstddef>

/// How standard input's text breaks its lines.
enum class LineEnds {
    lf,    ///< POSIX text: every byte is taken as it is
    crLf,  ///< Windows text: CR LF is read as a line break, and Ctrl+Z (SUB, 0x1A) ends the input
};

namespace platform {

/// The line ends of this platform's text.
extern const LineEnds nativeLineEnds;

/// Reads at most `count` bytes of standard input; returns how many (0 at the end of file), or -1.
std::ptrdiff_t readIn(char* data, std::size_t count);

/// Writes some of `count` bytes to standard output (a short write may take fewer); returns how many, or -1.
std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count);

/// Writes some of `count` bytes to standard error; returns how many, or -1.
std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count);

/// Puts standard input in binary mode where it has a text mode (Windows; on
/// POSIX it does nothing), and returns its mode before, for restoreInputMode().
int setBinaryInput();

/// Gives standard input back the mode that setBinaryInput() found.
void restoreInputMode(int mode);

/// Moves standard input, when it is seekable, back by `count` bytes: the
/// read-ahead not taken. What the platform kept of the input goes too.
void giveBack(std::ptrdiff_t count);

/// Discards typed-ahead input: what was typed at the console but not yet read from it.
void discardTypedAhead();

/// True when standard output is a terminal that may take escape sequences.
bool isTerminal();

/// Asks standard output's terminal to take escape sequences; true when it then does.
bool turnOnEscapeSequences();

/// True when this program alone holds its console, whose window closes when it exits.
bool isAloneOnConsole();

}  // namespace platform

#endif
