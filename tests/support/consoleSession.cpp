// play() and the texts of a session: the real Console over the scripted
// platform. The model that it is checked against is consoleModel.cpp.

#include "consoleSession.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The stream's state after a step: a failed read alone, or the end met and a step that took nothing.
State stateOf(std::ios_base::iostate state) {
    if ((state & std::ios_base::badbit) != 0) {
        return State::bad;
    }
    const bool eof = (state & std::ios_base::eofbit) != 0;
    if ((state & std::ios_base::failbit) != 0) {
        return eof ? State::eofAndFail : State::fail;
    }
    return eof ? State::eof : State::good;
}

}  // namespace

const std::string& lineBefore(const Session& session, std::size_t step) {
    if (step < session.lines.size()) {
        return session.lines[step];
    }
    // The step's number and a line break, each made once: a string made for
    // each step cost more than the rest of a session's support code.
    static std::vector<std::string> numbered;
    while (numbered.size() <= step) {
        numbered.push_back(std::to_string(numbered.size()) + "\n");
    }
    return numbered[step];
}

bool Outcome::operator==(const Outcome& other) const {
    return taken == other.taken && written == other.written && report == other.report &&
           status == other.status && leftAt == other.leftAt && discards == other.discards &&
           reads == other.reads;
}

Outcome play(const Session& session) {
    scripted::platform = scripted::Platform{};
    scripted::platform.reads = session.reads;
    scripted::platform.readFailure = session.readFailure;
    scripted::platform.writes = session.writes;
    Outcome outcome;
    outcome.taken.reserve(session.steps.size());
    {
        Console console(session.ends);
        for (std::size_t i = 0; i < session.steps.size(); ++i) {
            std::cout << lineBefore(session, i) << std::flush;
            // As the game does, each read starts afresh after the end of input, but not after a failure.
            if (!std::cin.bad()) {
                std::cin.clear();
            }
            std::string taken;
            switch (session.steps[i]) {
                case Step::character:
                    taken = readCharacter();
                    break;
                case Step::word:
                    std::cin >> taken;
                    break;
                case Step::line:
                    std::getline(std::cin, taken);
                    break;
                case Step::discard:
                    (void)std::cin.rdbuf()->pubsync();
                    break;
            }
            if (std::cin.bad()) {
                taken.clear();  // the game takes nothing that a failure cut short
            }
            outcome.taken.push_back({taken, stateOf(std::cin.rdstate())});
        }
        outcome.status = console.finish();
    }
    std::cin.clear();
    std::cout.clear();
    outcome.written = std::move(scripted::platform.written);
    outcome.report = std::move(scripted::platform.errors);
    const auto& givenBack = scripted::platform.givenBack;
    outcome.leftAt = givenBack.size() == 1 ? scripted::platform.brought - givenBack[0] : -1;
    outcome.discards = scripted::platform.discards;
    outcome.reads = scripted::platform.readsMade;
    // Nothing of the session stays allocated after it, or a fuzzer's count
    // of mallocs and frees would take each input for one that leaks.
    scripted::platform = scripted::Platform{};
    return outcome;
}

namespace {

// The bytes as text, escaped; a run of the same byte is shown once with its
// count, as in a{5000}, so that a long read stays readable.
std::string visible(std::string_view bytes) {
    constexpr std::size_t kShortestRun = 8;
    std::ostringstream out;
    for (std::size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        const std::size_t run = std::min(bytes.find_first_not_of(c, at), bytes.size()) - at;
        const std::size_t shown = run >= kShortestRun ? 1 : run;
        for (std::size_t i = 0; i < shown; ++i) {
            const auto code = static_cast<unsigned char>(c);
            if (c == '\\' || c == '{') {
                out << '\\' << c;
            } else if (code >= 0x20 && code < 0x7f) {
                out << c;
            } else {
                const char* const digits = "0123456789abcdef";
                out << "\\x" << digits[code >> 4] << digits[code & 0xf];
            }
        }
        if (shown != run) {
            out << "{" << run << "}";
        }
        at += run;
    }
    return out.str();
}

}  // namespace

std::string describe(const Session& session) {
    std::ostringstream out;
    out << (session.ends == LineEnds::crLf ? "Windows" : "POSIX") << " text, reads:";
    for (std::size_t read = 0; read < session.reads.size(); ++read) {
        out << " [" << visible(session.reads[read]) << "]";
    }
    if (session.readFailure != 0) {
        out << " then errno " << session.readFailure;
    }
    out << "\nwrites:";
    for (const auto& write : session.writes) {
        out << " "
            << (write.error != 0 ? "errno " + std::to_string(write.error) : std::to_string(write.most));
    }
    out << "\nsteps:";
    const char* const names[] = {"character", "word", "line", "discard"};
    for (const Step step : session.steps) {
        out << " " << names[static_cast<int>(step)];
    }
    if (!session.lines.empty()) {
        out << "\nlines:";
        for (const auto& line : session.lines) {
            out << " [" << visible(line) << "]";
        }
    }
    return out.str();
}

std::string describe(const Outcome& outcome) {
    std::ostringstream out;
    out << "  taken:";
    const char* const states[] = {"", "eof", "eof fail", "fail", "bad"};
    for (const auto& taken : outcome.taken) {
        out << " [" << visible(taken.text) << "|" << states[static_cast<int>(taken.state)] << "]";
    }
    out << "\n  written: [" << visible(outcome.written) << "]\n  report: [" << visible(outcome.report)
        << "]\n  status " << outcome.status << ", left at " << outcome.leftAt << ", discards "
        << outcome.discards << ", reads " << outcome.reads;
    return out.str();
}

void PrintTo(const Session& session, std::ostream* out) { *out << "\n" << describe(session); }

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << "\n" << describe(outcome); }
