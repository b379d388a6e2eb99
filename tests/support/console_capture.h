#ifndef WAR_TESTS_CONSOLE_CAPTURE_H
#define WAR_TESTS_CONSOLE_CAPTURE_H

// ConsoleCapture: for its lifetime std::cin reads as from a console, what was
// typed ahead at once and what is typed later on the next read, or meets a
// read that fails instead; std::cout writes to a string; and the console
// counts as a terminal or not, as asked. Afterwards both streams, their
// states and the terminal check are as before, however the scope is left.

#include <cstddef>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "console.h"

class ConsoleCapture {
public:
    /// Whether the captured console counts as a terminal.
    enum class Screen { text, terminal };
    /// Whether the read after what was typed ahead gets what is typed later,
    /// or fails, as a failed read of the console does, marking std::cin bad.
    enum class Next { types, fails };

    explicit ConsoleCapture(const std::string& typed = "", Screen screen = Screen::text)
        : ConsoleCapture(typed, "", Next::types, screen) {}
    ConsoleCapture(const std::string& typed, const std::string& later, Next next,
                   Screen screen = Screen::text)
        : oldInState_(std::cin.rdstate()),
          oldOutState_(std::cout.rdstate()),
          oldIsTerminal_(outputIsTerminal),
          input_(typed, later, next),
          oldIn_(std::cin.rdbuf(&input_)),  // rdbuf() also clears the state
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
    std::string unread() const { return input_.unread(); }

private:
    // Standard input as a console gives it.
    class Input final : public std::streambuf {
    public:
        Input(const std::string& typed, const std::string& later, Next next)
            : text_(typed + later), fails_(next == Next::fails) {
            setg(text_.data(), text_.data(), text_.data() + typed.size());
        }

        std::string unread() const { return text_.substr(static_cast<std::size_t>(gptr() - text_.data())); }

    protected:
        int_type underflow() override {
            if (fails_) {
                fails_ = false;
                std::cin.setstate(std::ios_base::badbit);
                return traits_type::eof();
            }
            char* const end = text_.data() + text_.size();
            if (gptr() == end) {
                return traits_type::eof();
            }
            setg(gptr(), gptr(), end);
            return traits_type::to_int_type(*gptr());
        }

        // What was typed ahead is dropped, as a console drops it.
        int sync() override {
            setg(egptr(), egptr(), egptr());
            return 0;
        }

    private:
        std::string text_;  ///< typed ahead, then later
        bool fails_;        ///< true until the failed read has happened
    };

    static bool isTerminal() { return true; }
    static bool isNotTerminal() { return false; }

    // Saved before anything is swapped, so they are declared first.
    std::ios_base::iostate oldInState_;
    std::ios_base::iostate oldOutState_;
    bool (*oldIsTerminal_)();
    Input input_;
    std::ostringstream output_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
};

#endif
