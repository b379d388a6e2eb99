// The console's raw calls on POSIX: a terminal's window belongs to the
// terminal, and its text is taken byte for byte.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "consolePlatform.h"

namespace {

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

// Writes some of `count` bytes to `fd`, as writeOut() does.
std::ptrdiff_t writeTo(int fd, const char* data, std::ptrdiff_t count) {
    for (;;) {
        const std::ptrdiff_t written = write(fd, data, static_cast<std::size_t>(count));
        if (written >= 0 || !mayRetry(fd, POLLOUT)) {
            return written;
        }
    }
}

}  // namespace

namespace platform {

const LineEnds nativeLineEnds = LineEnds::lf;

std::ptrdiff_t readIn(char* data, std::size_t count) {
    for (;;) {
        const std::ptrdiff_t got = read(STDIN_FILENO, data, count);
        if (got >= 0 || !mayRetry(STDIN_FILENO, POLLIN)) {
            return got;
        }
    }
}

std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    return writeTo(STDOUT_FILENO, data, count);
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    return writeTo(STDERR_FILENO, data, count);
}

// A descriptor has no text mode here.
int setBinaryInput() { return 0; }
void restoreInputMode(int /*mode*/) {}

// A pipe or a terminal cannot seek, and keeps nothing to give back.
void giveBack(std::ptrdiff_t count) {
    if (count > 0) {
        (void)lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
    }
}

// A window that waits is Windows' alone, and so is its question: nothing
// here ever needs a terminal's typed-ahead input discarded.
void discardTypedAhead() {}

bool isTerminal() {
    // As terminal programs do, a "dumb" terminal, or none named, gets plain text.
    const char* const term = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
    return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// A terminal takes them as it is.
bool turnOnEscapeSequences() { return true; }

bool isAloneOnConsole() { return false; }

}  // namespace platform
