// The console's raw calls in a web browser, where the page is the console:
// - its text is POSIX text, taken byte for byte, and UTF-8 both ways;
// - a read waits for a line that the player sends, and takes at most that
//   line, as a terminal's read does;
// - the page is no terminal: no escape sequences, no window that closes;
// - consoleWeb.js, linked into the page, is the page's side of each call.

#include <climits>
#include <cstddef>

#include "consolePlatform.h"

// The page's side, in consoleWeb.js.
extern "C" {
// Waits until the player has sent a line that the program has not read
// (at once when one is there), and copies up to `count` bytes of it to
// `data`, its "\n" included; the rest of the line waits for the next read.
// Returns how many it copied: at least one.
int warReadLine(char* data, int count);
// Shows `count` bytes of `stream`, 1 for standard output or 2 for standard error.
void warWrite(int stream, const char* data, int count);
// Drops the lines that the player sent and the program has not read.
void warDropSentLines();
}

namespace {

// A count that the page's calls take: at most INT_MAX, as a short read or write.
int pageCount(std::size_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

}  // namespace

namespace platform {

const LineEnds nativeLineEnds = LineEnds::lf;

// While the page lives a line can still come, so input never ends; a page
// that is closed takes the program with it.
std::ptrdiff_t readIn(char* data, std::size_t count) {
    if (count == 0) {
        return 0;
    }
    return warReadLine(data, pageCount(count));
}

std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    const int shown = pageCount(static_cast<std::size_t>(count));
    warWrite(1, data, shown);
    return shown;
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    const int shown = pageCount(static_cast<std::size_t>(count));
    warWrite(2, data, shown);
    return shown;
}

// The page has no text mode.
int setBinaryInput() { return 0; }
void restoreInputMode(int /*mode*/) {}

// Nothing to seek: a line sent is the page's, as a terminal's line is.
void giveBack(std::ptrdiff_t /*count*/) {}

// As a terminal flushes its input: the lines typed and not yet read go.
void discardTypedAhead() { warDropSentLines(); }

bool isTerminal() { return false; }

// The page shows text, and no escape sequence means anything to it.
bool turnOnEscapeSequences() { return false; }

// The page stays when the program ends, and says so itself.
bool isAloneOnConsole() { return false; }

}  // namespace platform
