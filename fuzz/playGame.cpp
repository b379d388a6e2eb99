#include "playGame.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "game/gameEngine.h"
#include "game/run.h"

namespace {

// A game of War can go on for ever: this many rounds at most.
constexpr int kMaxRounds = 1000;
constexpr std::size_t kClockBytes = 4;

// Stops the fuzzer when the game could not be set up: a finding would mean nothing.
void require(bool done, const char* what) {
    if (!done) {
        std::perror(what);
        std::abort();
    }
}

// For its lifetime, descriptor `fd` is `replacement`; then it is as before.
class Redirect {
public:
    Redirect(int fd, int replacement) : fd_(fd), saved_(dup(fd)) {
        require(saved_ >= 0 && dup2(replacement, fd) == fd, "dup2");
    }
    ~Redirect() {
        require(dup2(saved_, fd_) == fd_, "dup2");
        close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    int fd_;     ///< the descriptor redirected
    int saved_;  ///< a copy of what it was
};

// A file in memory that holds `bytes`, open for reading at its start.
int fileHolding(const char* bytes, std::size_t size) {
    const int fd = memfd_create("war-fuzz-input", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create");
    for (std::size_t written = 0; written < size;) {
        const ssize_t now = write(fd, bytes + written, size - written);
        require(now > 0, "write");
        written += static_cast<std::size_t>(now);
    }
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return fd;
}

}  // namespace

void playGame(const std::string& input) {
    // The tests' frozen clock, linked in: the shuffles seed from the input's second.
    unsigned long long second = 0;
    const std::size_t clockBytes = input.size() < kClockBytes ? input.size() : kClockBytes;
    for (std::size_t i = 0; i < clockBytes; ++i) {
        second |= static_cast<unsigned long long>(static_cast<unsigned char>(input[i])) << (8 * i);
    }
    require(setenv("WAR_FROZEN_SECOND", std::to_string(second).c_str(), 1) == 0, "setenv");
    const int typed = fileHolding(input.data() + clockBytes, input.size() - clockBytes);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    require(nowhere >= 0, "/dev/null");
    {
        const Redirect in(STDIN_FILENO, typed);
        const Redirect out(STDOUT_FILENO, nowhere);
        Console console;

        // The program's run, then the game as a caller that plays it out would.
        GameEngine engine = playWalkthroughAndRound();
        for (int round = 0; round < kMaxRounds && !engine.checkWinner(); ++round) {
            engine.playRound();
        }
        engine.offerReplay();
        (void)console.finish();
    }
    close(typed);
    close(nowhere);
}
