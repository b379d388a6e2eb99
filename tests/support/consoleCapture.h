#ifndef WAR_TESTS_CONSOLE_CAPTURE_H
#define WAR_TESTS_CONSOLE_CAPTURE_H

// ConsoleCapture: for its lifetime the game's real Console runs over the
// scripted platform, reading POSIX text.
// - The console has already read what was typed ahead; what is typed later
//   comes at its next read. Or that read fails instead (EIO), as a failed
//   read of the console does, marking std::cin bad.
// - output() is all that std::cout wrote so far.
// - Standard output is a terminal that takes escape sequences, or not, and
//   the program is alone on its console, or not, as asked.
// Afterwards both streams are as before, their states included, however the
// scope is left.

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>

#include "console/console.h"
#include "scriptedPlatform.h"

class ConsoleCapture {
public:
    /// Whether standard output is a terminal that takes escape sequences.
    enum class Screen { text, terminal };
    /// Whether the read after what was typed ahead gets what is typed later, or fails.
    enum class Next { types, fails };
    /// Whether the program alone holds its console, whose window closes with it.
    enum class Window { shared, ownedAlone };

    explicit ConsoleCapture(const std::string& typed = "", Screen screen = Screen::text)
        : ConsoleCapture(typed, "", Next::types, screen) {}
    ConsoleCapture(const std::string& typed, const std::string& later, Next next,
                   Screen screen = Screen::text, Window window = Window::shared)
        : oldInState_(std::cin.rdstate()), oldOutState_(std::cout.rdstate()) {
        scripted::platform = scripted::Platform{};
        for (const std::string* read : {&typed, &later}) {
            if (!read->empty() && !(read == &later && next == Next::fails)) {
                scripted::platform.reads.add(*read);  // an empty read would be the end of file
            }
        }
        scripted::platform.readFailure = next == Next::fails ? EIO : 0;
        scripted::platform.terminal = screen == Screen::terminal;
        scripted::platform.alone = window == Window::ownedAlone;
        neverRead_ = next == Next::fails ? later : "";
        typedAndRead_ = next == Next::fails ? typed : typed + later;
        console_.emplace(LineEnds::lf);
        if (!typed.empty()) {
            (void)std::cin.rdbuf()->sgetc();  // read ahead, taking nothing
        }
    }
    ~ConsoleCapture() {
        console_.reset();
        std::cin.clear(oldInState_);
        std::cout.clear(oldOutState_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    /// Everything written to std::cout so far.
    std::string output() const {
        if (console_) {
            std::cout.flush();
        }
        return scripted::platform.written;
    }

    /// What the code under test left unread. Ends the console first, as the
    /// program's end does, which gives its read-ahead back.
    std::string unread() {
        if (console_) {
            console_.reset();
            std::cin.clear();
        }
        // Standard input is left where the reads brought it, less what was given back.
        const auto leftAt =
            static_cast<std::size_t>(scripted::platform.brought - scripted::platform.givenBack.back());
        return typedAndRead_.substr(leftAt) + neverRead_;
    }

private:
    // Saved before the Console swaps the buffers, which clears the states.
    std::ios_base::iostate oldInState_;
    std::ios_base::iostate oldOutState_;
    std::string typedAndRead_;  ///< all that the script's reads bring
    std::string neverRead_;     ///< typed after a read that fails
    std::optional<Console> console_;
};

#endif
