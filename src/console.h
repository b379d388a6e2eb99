#ifndef WAR_CONSOLE_H
#define WAR_CONSOLE_H

// ConsoleOutput: while it lives, a write to standard output that fails is
// remembered with its own reason, and finish() never reports such a run as a
// success. Beside it, the console's other habit: escape sequences reach only
// a terminal that understands them.

#include <memory>
#include <streambuf>

/// Answers whether standard output is a terminal that takes escape sequences.
/// Tests that capture the console put their own answer here.
extern bool (*outputIsTerminal)();

/// Clears the screen when standard output is such a terminal; writes nothing otherwise.
void clearConsole();

class ConsoleOutput {
public:
    /// Gives std::cout a buffer that writes straight to standard output.
    ConsoleOutput();
    /// Gives std::cout back the buffer it had; call finish() first.
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    /// Flushes standard output and returns the exit status: 0, or 1 after
    /// telling standard error why some output was lost.
    int finish();

private:
    struct Buffer;
    std::unique_ptr<Buffer> buffer_;  ///< std::cout's buffer while the guard lives
    std::streambuf* own_;             ///< the one std::cout had before
};

#endif
