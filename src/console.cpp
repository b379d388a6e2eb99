// Everything that differs by platform is here, and only here: whether
// standard output is a terminal that takes escape sequences, whether the
// console's window closes when the program ends, and the raw reads and
// writes of the standard descriptors.

#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // windows.h would otherwise define min and max
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include <algorithm>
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

// Room for a few lines each way: every line written is flushed as it ends.
constexpr std::size_t kBufferSize = 4096;
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

#ifdef _WIN32

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004  // older SDK headers lack it
#endif

// Reads at most `count` bytes from `fd`; returns how many (0 at the end of
// input), or -1 with errno set. In text mode the runtime reads CR LF as a line
// break, and Ctrl+Z typed at a console as the end of input.
std::ptrdiff_t readIn(int fd, char* data, std::size_t count) {
    return _read(fd, data, static_cast<unsigned>(count));  // count is at most a buffer's size
}

// Writes some of `count` bytes to `fd`; returns how many, or -1 with errno set.
// In text mode the runtime writes each line break as CR LF.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    return _write(fd, data, static_cast<unsigned>(count));  // count is at most a buffer's size
}

// Text mode changes how many bytes a line break takes, so what was read ahead
// cannot be counted back in the file: it stays read.
void giveBack(int /*fd*/, std::ptrdiff_t /*count*/) {}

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

bool isAloneOnConsole() {
    // Started from Explorer, the Run dialog or a shortcut, a console program
    // gets a console of its own, which closes the moment it exits; a shell
    // that started it holds the console too. A redirected stream is read or
    // written by someone else, and nobody waits at that window.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) {
        return false;
    }
    for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        DWORD mode = 0;
        if (GetConsoleMode(GetStdHandle(stream), &mode) == 0) {
            return false;
        }
    }
    return true;
}

#else

// After a call on `fd` failed: true when it may be made again, because a signal
// interrupted it, or because `fd` is non-blocking and was not ready, in which
// case this first waits until it is. The descriptor's flags are left alone:
// other programs share them. errno stays the failed call's own otherwise.
bool mayRetry(int fd, short events) {
    const int failure = errno;
    if (failure == EINTR) {
        return true;
    }
    if (failure != EAGAIN && failure != EWOULDBLOCK) {
        return false;
    }
    pollfd ready{fd, events, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            errno = failure;
            return false;
        }
    }
    return true;
}

// Reads at most `count` bytes from `fd`; returns how many (0 at the end of
// input), or -1 with errno set.
std::ptrdiff_t readIn(int fd, char* data, std::size_t count) {
    for (;;) {
        const std::ptrdiff_t got = read(fd, data, count);
        if (got >= 0 || !mayRetry(fd, POLLIN)) {
            return got;
        }
    }
}

// Writes some of `count` bytes to `fd`; returns how many, or -1 with errno set.
std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    for (;;) {
        const std::ptrdiff_t written = write(fd, data, static_cast<std::size_t>(count));
        if (written >= 0 || !mayRetry(fd, POLLOUT)) {
            return written;
        }
    }
}

// Moves a file that can seek back by `count` bytes read ahead but not taken,
// so that whoever reads it next starts where this program stopped. A pipe or
// a terminal cannot seek, and keeps nothing to give back.
void giveBack(int fd, std::ptrdiff_t count) {
    if (count > 0) {
        (void)lseek(fd, -static_cast<off_t>(count), SEEK_CUR);
    }
}

bool isCapableTerminal() {
    // As terminal programs do, a "dumb" terminal, or none named, gets plain text.
    const char* const term = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
    return isatty(kStandardOutput) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// A terminal's window belongs to the terminal, not to the programs in it.
bool isAloneOnConsole() { return false; }

#endif

// The message for errno `reason`.
std::string describe(int reason) {
    return std::strerror(reason);  // NOLINT(concurrency-mt-unsafe): one thread
}

}  // namespace

bool (*outputIsTerminal)() = isCapableTerminal;

void clearConsole() {
    if (outputIsTerminal()) {
        std::cout << "\x1b[H\x1b[2J" << std::flush;  // cursor home, then erase the display
    }
}

bool (*aloneOnConsole)() = isAloneOnConsole;

void holdWindowOpen() {
    // After a failed read no line can come.
    if (!aloneOnConsole() || std::cin.bad()) {
        return;
    }
    std::cout << "Press Enter to close this window." << std::endl;
    // The end of input ended only the reads before: a console can still give a
    // line. What was typed before the question is no answer to it.
    std::cin.clear();
    std::cin.ignore(std::max<std::streamsize>(std::cin.rdbuf()->in_avail(), 0));
    std::string line;
    std::getline(std::cin, line);
}

// Standard input's buffer. Only a read that returns no bytes is the end of
// input; one that fails marks the stream bad, so that a word it cut short is
// not taken for a whole one, and nothing more is read.
struct Console::Input final : std::streambuf {
    explicit Input(std::istream& owner) : stream(owner) { setg(buffer.data(), buffer.data(), buffer.data()); }

    int_type underflow() override {
        if (stopped || reason != 0) {
            return traits_type::eof();
        }
        const std::ptrdiff_t got = readIn(kStandardInput, buffer.data(), buffer.size());
        if (got < 0) {
            reason = errno;
            stream.setstate(std::ios_base::badbit);
            return traits_type::eof();
        }
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

    /// Reads nothing more, not even what is read ahead: nobody sees the prompts.
    void stop() {
        if (!stopped) {
            readAhead = egptr() - gptr();
            stopped = true;
            setg(buffer.data(), buffer.data(), buffer.data());
        }
    }

    /// Bytes read ahead of what the stream took, a stop's included.
    std::ptrdiff_t unread() const { return stopped ? readAhead : egptr() - gptr(); }

    std::istream& stream;  ///< the stream that reads through this buffer
    std::array<char, kBufferSize> buffer{};
    std::ptrdiff_t readAhead = 0;  ///< what was read ahead when input stopped
    bool stopped = false;          ///< true once output is lost
    int reason = 0;                ///< errno of the read that failed; 0 while none has
};

// Standard output's buffer: it writes straight to the descriptor, so that a
// write that fails keeps its own errno, before reads and other calls made
// later overwrite it. Once a write fails, input stops.
struct Console::Output final : std::streambuf {
    explicit Output(Input& source) : input(source) { setp(buffer.data(), buffer.data() + buffer.size()); }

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
                input.stop();
                return -1;
            }
            next += written;
        }
        return 0;
    }

    Input& input;  ///< stopped when a write fails
    std::array<char, kBufferSize> buffer{};
    int reason = 0;  ///< errno of the write that failed; 0 while none has
};

Console::Console()
    : input_(std::make_unique<Input>(std::cin)),
      output_(std::make_unique<Output>(*input_)),
      oldIn_(std::cin.rdbuf(input_.get())),
      oldOut_(std::cout.rdbuf(output_.get())) {}

Console::~Console() {
    giveBack(kStandardInput, input_->unread());
    std::cin.rdbuf(oldIn_);
    std::cout.rdbuf(oldOut_);
}

int Console::finish() {
    std::cout.flush();
    // Input cannot fail after output has: once output is lost nothing more is
    // read. So the input's line, when there is one, comes first.
    std::string report;
    if (input_->reason != 0) {
        report += "war: read error: " + describe(input_->reason) + "\n";
    } else if (std::cin.bad()) {
        // The stream itself marks it bad when memory for a word runs out.
        report += "war: out of memory for the input\n";
    }
    if (!std::cout.good()) {
        report += "war: write error";
        if (output_->reason != 0) {
            report += ": " + describe(output_->reason);
        }
        report += "\n";
    }
    if (!report.empty()) {
        // If standard error fails too, it is too late to tell anyone.
        (void)writeOut(kStandardError, report.data(), static_cast<std::ptrdiff_t>(report.size()));
    }
    holdWindowOpen();
    return report.empty() ? 0 : 1;
}
