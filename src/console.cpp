#include "console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

void clearConsole() {
    // Cursor home, then erase the display; a pipe or file gets none of it.
    if (isatty(STDOUT_FILENO) == 1) {
        std::cout << "\x1b[H\x1b[2J" << std::flush;
    }
}

int finishOutput() {
    // Every write and flush goes through std::cout, so its state tells
    // whether some output was lost.
    std::cout.flush();
    if (std::cout.good()) {
        return 0;
    }
    // A failed stream writes nothing more, so errno still holds the reason
    // from the write that failed.
    const int reason = errno;
    std::string message = "war: write error";
    if (reason != 0) {
        message.append(": ").append(std::strerror(reason));
    }
    message += '\n';
    // If standard error fails too, it is too late to tell anyone.
    (void)!write(STDERR_FILENO, message.data(), message.size());
    return 1;
}
