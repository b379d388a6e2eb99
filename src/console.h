#ifndef WAR_CONSOLE_H
#define WAR_CONSOLE_H

// Console: while it lives, std::cin and std::cout read and write the standard
// descriptors themselves; only the end of input ends input, a read or write
// that fails is remembered with its own reason, nothing is read once output is
// lost, and finish() never reports such a run as a success. Beside it, the
// console's other habits: escape sequences reach only a terminal that takes
// them, and a window that closes when the program ends waits for Enter first.
// Standard input is read as this platform's text (Windows text with no
// byte-order mark that leads it), a drop of what was typed ahead takes the
// rest of a line that came in pieces with it, and what was read ahead but not
// taken is given back to a file that can seek, to the byte.

#include <memory>
#include <streambuf>

#include "console_platform.h"

/// Answers whether standard output is a terminal that takes escape sequences.
/// Tests that capture the console put their own answer here.
extern bool (*outputIsTerminal)();

/// Clears the screen when standard output is such a terminal; writes nothing otherwise.
void clearConsole();

/// Answers whether this program alone holds its console, which then closes as
/// soon as it exits, as after a double-click. Tests put their own answer here.
extern bool (*aloneOnConsole)();

/// When alone on the console, asks for Enter and waits for one line, or for
/// the end of input, so that the window stays open; otherwise does nothing.
void holdWindowOpen();

class Console {
public:
    /// Gives std::cin and std::cout buffers that read and write the descriptors,
    /// reading standard input as text with `lineEnds`.
    explicit Console(LineEnds lineEnds = platform::nativeLineEnds);
    /// Gives input read ahead but not taken back to a file that can seek, and
    /// gives both streams back the buffers they had; call finish() first.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Flushes standard output and returns the exit status: 0, or 1 after
    /// telling standard error, a line for each, why input or output was lost.
    /// Before it returns, holdWindowOpen() keeps a window that would close open.
    int finish();

private:
    struct Input;
    struct Output;
    std::unique_ptr<Input> input_;    ///< std::cin's buffer while the guard lives
    std::unique_ptr<Output> output_;  ///< std::cout's buffer while the guard lives
    std::streambuf* oldIn_;           ///< the one std::cin had before
    std::streambuf* oldOut_;          ///< the one std::cout had before
    int oldInputMode_;                ///< standard input's mode before, for the platform
};

#endif
