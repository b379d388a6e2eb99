/*
 * Answers the console's raw calls from the script in scripted::platform and records their effects
 * there. Reads and writes to standard output each follow their own cursor through the script.
 * Reads use up the script's strings as they go, so a second run needs it set afresh.
 */
#include "scripted_platform.h"

#include <algorithm>
#include <cerrno>

#include "console_platform.h"

namespace scripted {
Platform platform;
}  // namespace scripted

namespace platform {

// Tests choose the text of each Console they make.
const LineEnds nativeLineEnds = LineEnds::lf;

using scripted::platform;

// A read larger than the room it is given leaves the rest for the next one.
std::ptrdiff_t readIn(char* data, std::size_t count) {
    if (platform.nextRead == platform.reads.size()) {
        // The cursor stays at the end, so every later read gives this same result.
        if (platform.readFailure != 0) {
            errno = platform.readFailure;
            return -1;
        }
        return 0;
    }
    std::string& next = platform.reads[platform.nextRead];
    const std::size_t got = std::min(count, next.size());
    next.copy(data, got);
    // With room for 3, "abcde" gives "abc", then "de", and only then moves on. An empty entry
    // returns 0 once, an end of input between reads.
    if (got == next.size()) {
        ++platform.nextRead;
    } else {
        next.erase(0, got);
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    platform.errors.append(data, static_cast<std::size_t>(count));
    return count;
}

std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    std::ptrdiff_t taken = count;
    if (platform.nextWrite < platform.writes.size()) {
        const scripted::Write write = platform.writes[platform.nextWrite];
        if (write.error != 0) {
            ++platform.nextWrite;
            errno = write.error;
            return -1;
        }
        // For 5 bytes and a most of 2, only 2 are recorded and returned; a most of 0 returns 0 and
        // leaves errno alone.
        taken = std::min(count, write.most);
    }
    ++platform.nextWrite;
    platform.written.append(data, static_cast<std::size_t>(taken));
    return taken;
}

int beginRawInput() { return 0; }
void endRawInput(int /*mode*/) {}

void giveBack(std::ptrdiff_t count) { platform.givenBack.push_back(count); }

void discardTypedAhead() { ++platform.discards; }

bool isTerminal() { return platform.terminal; }

bool turnOnEscapeSequences() { return platform.terminal; }

bool isAloneOnConsole() { return platform.alone; }

}  // namespace platform
