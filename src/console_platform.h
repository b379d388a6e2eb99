#ifndef WAR_CONSOLE_PLATFORM_H
#define WAR_CONSOLE_PLATFORM_H

// The console's raw calls, which differ by platform: console_posix.cpp and
// console_windows.cpp each define all of them, and only console.cpp calls them.
// The reads and writes return as the calls they wrap do, with errno set on a
// failure.

#include <cstddef>

namespace platform {

/// Reads at most `count` bytes from `fd`; returns how many (0 at the end of input), or -1.
std::ptrdiff_t readIn(int fd, char* data, std::size_t count);

/// Writes some of `count` bytes to `fd`; returns how many, or -1.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count);

/// Takes standard input's bytes as they are, and returns what to give back to endRawInput().
int beginRawInput();

/// Gives standard input back the mode that beginRawInput() found.
void endRawInput(int mode);

/// Moves `fd`, when it is a file that can seek, back by `count` bytes.
void giveBack(int fd, std::ptrdiff_t count);

/// Drops what was typed at the console but not yet read from it.
void discardTypedAhead();

/// True when standard output is a terminal that takes escape sequences.
bool isCapableTerminal();

/// True when this program alone holds its console, whose window closes when it exits.
bool isAloneOnConsole();

}  // namespace platform

#endif
