#ifndef WAR_TESTS_CONSOLE_CAPTURE_H
#define WAR_TESTS_CONSOLE_CAPTURE_H

// ConsoleCapture: for its lifetime std::cin reads a given text, std::cout
// writes to a string, and the console counts as a terminal or not as asked;
// afterwards both streams, their states and the terminal check are as before,
// however the scope is left.

#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "console.h"

class ConsoleCapture {
public:
    /// Whether the captured console counts as a terminal.
    enum class Screen { text, terminal };

    explicit ConsoleCapture(const std::string& input = "", Screen screen = Screen::text)
        : oldInState_(std::cin.rdstate()),
          oldOutState_(std::cout.rdstate()),
          oldIsTerminal_(outputIsTerminal),
          input_(input),
          oldIn_(std::cin.rdbuf(input_.rdbuf())),  // rdbuf() also clears the state
          oldOut_(std::cout.rdbuf(output_.rdbuf())) {
        outputIsTerminal = screen == Screen::terminal ? isTerminal : isNotTerminal;
    }
    ~ConsoleCapture() {
        outputIsTerminal = oldIsTerminal_;
        std::cin.rdbuf(oldIn_);
        std::cout.rdbuf(oldOut_);
        std::cin.clear(oldInState_);
        std::cout.clear(oldOutState_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    /// Everything written to std::cout so far.
    std::string output() const { return output_.str(); }
    /// What the code under test left unread.
    std::string unread() {
        return {std::istreambuf_iterator<char>(input_), std::istreambuf_iterator<char>()};
    }

private:
    static bool isTerminal() { return true; }
    static bool isNotTerminal() { return false; }

    // Saved before anything is swapped, so they are declared first.
    std::ios_base::iostate oldInState_;
    std::ios_base::iostate oldOutState_;
    bool (*oldIsTerminal_)();
    std::istringstream input_;
    std::ostringstream output_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
};

#endif
