#include "console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

void clearConsole() {
    // Cursor home, then erase the display; a pipe or file gets none of it.
    if (isatty(STDOUT_FILENO) == 1) {
        std::cout << "\x1b[H\x1b[2J" << std::flush;
    }
}

int finishOutput() {
    errno = 0;
    std::cout.flush();
    // A failed write leaves its mark on the stream or the C buffer under it,
    // and the retry in fflush reports the reason again.
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (flushed && std::cout.good() && std::ferror(stdout) == 0) {
        return 0;
    }
    if (reason != 0) {
        std::fprintf(stderr, "war: write error: %s\n", std::strerror(reason));
    } else {
        std::fprintf(stderr, "war: write error\n");
    }
    return 1;
}
