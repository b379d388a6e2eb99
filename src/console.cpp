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
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    // A stream that failed writes nothing more, so errno still holds the
    // reason from the write that failed, or from this last flush.
    const int reason = errno;
    if (flushed && std::cout.good() && std::ferror(stdout) == 0) {
        return 0;
    }
    // If standard error fails too, it is too late to tell anyone.
    if (reason != 0) {
        (void)std::fprintf(stderr, "war: write error: %s\n", std::strerror(reason));
    } else {
        (void)std::fprintf(stderr, "war: write error\n");
    }
    return 1;
}
