#include "scriptedPlatform.h"

#include <algorithm>
#include <cerrno>

#include "console/consolePlatform.h"

namespace scripted {
Platform platform;
}  // namespace scripted

namespace platform {

// Tests choose the text of each Console they make.
const LineEnds nativeLineEnds = LineEnds::lf;

using scripted::platform;

// A read larger than the room it is given leaves the rest for the next one.
std::ptrdiff_t readIn(char* data, std::size_t count) {
    ++platform.readsMade;
    if (platform.nextRead == platform.reads.size()) {
        if (platform.readFailure != 0) {
            errno = platform.readFailure;
            return -1;
        }
        return 0;
    }
    const std::string_view next = platform.reads[platform.nextRead].substr(
        static_cast<std::size_t>(platform.brought) - platform.reads.startOf(platform.nextRead));
    const std::size_t got = std::min(count, next.size());
    next.copy(data, got);
    platform.brought += static_cast<std::ptrdiff_t>(got);
    if (got == next.size()) {
        ++platform.nextRead;
    }
    return static_cast<std::ptrdiff_t>(got);
}

namespace {

// One write, as the script's next entry in `script` says; `taken` records it.
std::ptrdiff_t scriptedWrite(const std::vector<scripted::Write>& script, std::size_t& next,
                             std::string& taken, const char* data, std::ptrdiff_t count) {
    std::ptrdiff_t most = count;
    if (next < script.size()) {
        const scripted::Write write = script[next];
        if (write.error != 0) {
            ++next;
            errno = write.error;
            return -1;
        }
        most = std::min(count, write.most);
    }
    ++next;
    taken.append(data, static_cast<std::size_t>(most));
    return most;
}

}  // namespace

std::ptrdiff_t writeOut(const char* data, std::ptrdiff_t count) {
    return scriptedWrite(platform.writes, platform.nextWrite, platform.written, data, count);
}

std::ptrdiff_t writeError(const char* data, std::ptrdiff_t count) {
    return scriptedWrite(platform.errorWrites, platform.nextErrorWrite, platform.errors, data, count);
}

int setBinaryInput() { return 0; }
void restoreInputMode(int /*mode*/) {}

void giveBack(std::ptrdiff_t count) { platform.givenBack.push_back(count); }

void discardTypedAhead() { ++platform.discards; }

bool isTerminal() { return platform.terminal; }

bool turnOnEscapeSequences() { return platform.terminal; }

bool isAloneOnConsole() { return platform.alone; }

}  // namespace platform
