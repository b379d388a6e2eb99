// The console's raw calls on POSIX: a terminal's window belongs to the
// terminal, and its text is taken byte for byte.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console.h"
#include "console_platform.h"

const LineEnds nativeLineEnds = LineEnds::lf;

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

}  // namespace

namespace platform {

std::ptrdiff_t readIn(int fd, char* data, std::size_t count) {
    for (;;) {
        const std::ptrdiff_t got = read(fd, data, count);
        if (got >= 0 || !mayRetry(fd, POLLIN)) {
            return got;
        }
    }
}

std::ptrdiff_t writeOut(int fd, const char* data, std::ptrdiff_t count) {
    for (;;) {
        const std::ptrdiff_t written = write(fd, data, static_cast<std::size_t>(count));
        if (written >= 0 || !mayRetry(fd, POLLOUT)) {
            return written;
        }
    }
}

// A descriptor has no text mode here.
int beginRawInput() { return 0; }
void endRawInput(int /*mode*/) {}

// A pipe or a terminal cannot seek, and keeps nothing to give back.
void giveBack(int fd, std::ptrdiff_t count) {
    if (count > 0) {
        (void)lseek(fd, -static_cast<off_t>(count), SEEK_CUR);
    }
}

// Never asked: no window here waits for Enter.
void discardTypedAhead() {}

bool isCapableTerminal() {
    // As terminal programs do, a "dumb" terminal, or none named, gets plain text.
    const char* const term = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
    return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool isAloneOnConsole() { return false; }

}  // namespace platform
