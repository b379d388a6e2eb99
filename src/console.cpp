// Everything that differs by platform is here, and only here: whether
// standard output is a terminal that takes escape sequences, and the raw
// writes to standard output and standard error.

#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // windows.h would otherwise define min and max
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// Room for a few lines: every line is flushed as it ends.
constexpr std::size_t kBufferSize = 4096;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

#ifdef _WIN32

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004  // older SDK headers lack it
#endif

// Writes some of `count` bytes to `fd`; returns how many, or -1 with errno set.
// In text mode the runtime writes each line break as CR LF.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    return _write(fd, data, static_cast<unsigned>(count));  // count is at most a buffer's size
}

bool isCapableTerminal() {
    // _isatty() is true for any character device, NUL included; only a
    // console has a console mode. A console older than Windows 10 refuses
    // escape sequences, and then gets plain text.
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return _isatty(_fileno(stdout)) != 0 && console != INVALID_HANDLE_VALUE &&
           GetConsoleMode(console, &mode) != 0 &&
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

#else

// Writes some of `count` bytes to `fd`; returns how many, or -1 with errno set.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    return write(fd, data, static_cast<std::size_t>(count));
}

bool isCapableTerminal() {
    // As terminal programs do, a "dumb" terminal, or none named, gets plain text.
    const char* const term = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
    return isatty(kStandardOutput) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

#endif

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
struct ConsoleOutput::Buffer final : std::streambuf {
    Buffer() { setp(buffer.data(), buffer.data() + buffer.size()); }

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
        // Emptied at once: after a failure the stream writes nothing more.
        setp(buffer.data(), buffer.data() + buffer.size());
        while (next < end) {
            const std::ptrdiff_t written = writeOut(kStandardOutput, next, end - next);
            if (written <= 0) {
                reason = written < 0 ? errno : 0;
                return -1;
            }
            next += written;
        }
        return 0;
    }

    std::array<char, kBufferSize> buffer{};
    int reason = 0;  ///< errno of the write that failed; 0 while none has
};

ConsoleOutput::ConsoleOutput() : buffer_(std::make_unique<Buffer>()), own_(std::cout.rdbuf(buffer_.get())) {}

ConsoleOutput::~ConsoleOutput() { std::cout.rdbuf(own_); }

int ConsoleOutput::finish() {
    std::cout.flush();
    if (std::cout.good()) {
        return 0;
    }
    std::string message = "war: write error";
    if (buffer_->reason != 0) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
        message.append(": ").append(std::strerror(buffer_->reason));
    }
    message += '\n';
    // If standard error fails too, it is too late to tell anyone.
    (void)writeOut(kStandardError, message.data(), static_cast<std::ptrdiff_t>(message.size()));
    return 1;
}
