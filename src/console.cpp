// Everything here that differs by platform: whether standard output is a
// terminal, and the raw write of the error line.

#include "console.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// Room for a few lines: every line is flushed as it ends.
constexpr std::size_t kBufferSize = 4096;

// Writes some of `count` bytes to `fd`; returns how many, or -1 with errno set.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    return write(fd, data, static_cast<std::size_t>(count));
}

bool isCapableTerminal() {
    // As terminal programs do, a "dumb" terminal, or none named, gets plain text.
    const char* const term = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
    return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

bool (*outputIsTerminal)() = isCapableTerminal;

void clearConsole() {
    if (outputIsTerminal()) {
        std::cout << "\x1b[H\x1b[2J" << std::flush;  // cursor home, then erase the display
    }
}

// Standard output's buffer: it writes straight to the file descriptor, so
// that a write that fails keeps its own errno, before reads and other calls
// made later overwrite it.
struct ConsoleOutput::Watch final : std::streambuf {
    Watch() { setp(buffer.data(), buffer.data() + buffer.size()); }

    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            sputc(traits_type::to_char_type(c));  // the buffer is empty now
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const char* next = pbase();
        const char* const end = pptr();
        setp(buffer.data(), buffer.data() + buffer.size());  // a failed stream writes no more
        while (next < end) {
            const std::ptrdiff_t written = writeOut(STDOUT_FILENO, next, end - next);
            if (written > 0) {
                next += written;
            } else if (written < 0 && errno == EINTR) {
                continue;  // a signal came before anything was written
            } else {
                reason = written < 0 ? errno : 0;
                return -1;
            }
        }
        return 0;
    }

    std::array<char, kBufferSize> buffer{};
    int reason = 0;  ///< errno of the write that failed; 0 while none has
};

ConsoleOutput::ConsoleOutput() : watch_(std::make_unique<Watch>()), own_(std::cout.rdbuf(watch_.get())) {}

ConsoleOutput::~ConsoleOutput() {
    std::cout.flush();
    std::cout.rdbuf(own_);
}

int ConsoleOutput::finish() {
    std::cout.flush();
    if (std::cout.good()) {
        return 0;
    }
    std::string message = "war: write error";
    if (watch_->reason != 0) {
        message.append(": ").append(
            std::strerror(watch_->reason));  // NOLINT(concurrency-mt-unsafe): one thread
    }
    message += '\n';
    // If standard error fails too, it is too late to tell anyone.
    (void)writeOut(STDERR_FILENO, message.data(), static_cast<std::ptrdiff_t>(message.size()));
    return 1;
}
