#include "console_session.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>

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

std::string lineBefore(std::size_t step) { return std::to_string(step) + "\n"; }

std::string reasonOf(int error) {
    return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): one thread
}

}  // namespace

bool Outcome::operator==(const Outcome& other) const {
    return taken == other.taken && written == other.written && report == other.report &&
           status == other.status && givenBack == other.givenBack && discards == other.discards &&
           reads == other.reads;
}

Outcome play(const Session& session) {
    scripted::platform = scripted::Platform{};
    scripted::platform.reads = session.reads;
    scripted::platform.readFailure = session.readFailure;
    scripted::platform.writes = session.writes;
    Outcome outcome;
    {
        Console console(session.ends);
        for (std::size_t i = 0; i < session.steps.size(); ++i) {
            std::cout << lineBefore(i) << std::flush;
            // As the game does, each read starts afresh after the end of input, but not after a failure.
            if (!std::cin.bad()) {
                std::cin.clear();
            }
            std::string taken;
            switch (session.steps[i]) {
                case Step::character: {
                    const int c = std::cin.get();
                    if (c != std::char_traits<char>::eof()) {
                        taken.push_back(std::char_traits<char>::to_char_type(c));
                    }
                    break;
                }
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
    outcome.written = scripted::platform.written;
    outcome.report = scripted::platform.errors;
    outcome.givenBack = scripted::platform.givenBack.size() == 1 ? scripted::platform.givenBack[0] : -1;
    outcome.discards = scripted::platform.discards;
    outcome.reads = scripted::platform.readsMade;
    return outcome;
}

namespace {

// The model reads the session's input as a row of events, each brought by one
// read: a byte, the end of input, or a failure. Text is taken from it by the
// rules alone: how many bytes a read returns matters only to what a discard of
// typed-ahead input discards and to what is left unread.
class Model {
public:
    explicit Model(const Session& session) : session_(session) {
        for (std::size_t read = 0; read < session.reads.size(); ++read) {
            if (session.reads[read].empty()) {
                events_.push_back({'\0', Kind::end, read});
            }
            for (const char byte : session.reads[read]) {
                events_.push_back({byte, Kind::byte, read});
            }
        }
    }

    Outcome run() {
        Outcome outcome;
        std::size_t write = 0;
        int writeReason = 0;
        bool writeLost = false;
        for (std::size_t i = 0; i < session_.steps.size(); ++i) {
            // The line before the step, through the writes the script allows.
            for (std::string line = lineBefore(i); !writeLost && !line.empty();) {
                std::ptrdiff_t most = static_cast<std::ptrdiff_t>(line.size());
                if (write < session_.writes.size()) {
                    const scripted::Write next = session_.writes[write++];
                    most = next.error != 0 ? 0 : std::min(most, next.most);
                    writeReason = next.error;
                }
                if (most == 0) {
                    writeLost = true;
                    stop();
                }
                outcome.written += line.substr(0, static_cast<std::size_t>(most));
                line.erase(0, static_cast<std::size_t>(most));
            }
            outcome.taken.push_back(step(session_.steps[i]));
            // Each discard also discards what the console itself holds, output lost or not.
            outcome.discards += session_.steps[i] == Step::discard ? 1 : 0;
        }
        if (readReason_ != 0) {
            outcome.report += "war: read error: " + reasonOf(readReason_) + "\n";
        }
        if (writeLost) {
            outcome.report +=
                "war: write error" + (writeReason != 0 ? ": " + reasonOf(writeReason) : "") + "\n";
        }
        outcome.status = outcome.report.empty() ? 0 : 1;
        outcome.givenBack = stopped_ ? givenBackAtStop_ : unread();
        outcome.reads = readsMade_;
        return outcome;
    }

private:
    enum class Kind { byte, end, failure };
    struct Event {
        char byte;
        Kind kind;
        std::size_t read;  ///< the read that brings it
    };
    /// What the text holds next, and how many events taking it takes.
    struct Next {
        Kind kind;
        char c;
        std::size_t width;
    };

    // The event at `at`, which the read that brings it has brought. After the
    // script's reads, each read brings an end, or the failure.
    Event look(std::size_t at) {
        Event event{'\0', session_.readFailure != 0 ? Kind::failure : Kind::end,
                    session_.reads.size() + (at - std::min(at, events_.size()))};
        if (at < events_.size()) {
            event = events_[at];
        }
        readsMade_ = std::max(readsMade_, event.read + 1);
        return event;
    }

    Next next() {
        if (stopped_) {
            return {Kind::end, '\0', 0};
        }
        const Event event = look(at_);
        if (event.kind == Kind::end) {
            ++at_;  // an end is taken by the read that meets it
            return {Kind::end, '\0', 0};
        }
        if (event.kind == Kind::failure) {
            return fail();
        }
        const bool windows = session_.ends == LineEnds::crLf;
        if (windows && markMayFollow_) {
            markMayFollow_ = false;
            const char mark[] = "\xef\xbb\xbf";
            std::size_t matched = 0;
            for (Event e = event; matched < 3 && e.kind == Kind::byte && e.byte == mark[matched];) {
                if (++matched < 3) {
                    e = look(at_ + matched);
                    if (e.kind == Kind::failure) {
                        return fail();
                    }
                }
            }
            if (matched == 3) {
                at_ += 3;
                return next();
            }
        }
        if (windows && event.byte == '\x1a') {
            return {Kind::end, '\0', 0};  // Ctrl+Z stays, and ends every read
        }
        if (windows && event.byte == '\r') {
            const Event after = look(at_ + 1);
            if (after.kind == Kind::failure) {
                return fail();
            }
            if (after.kind == Kind::byte && after.byte == '\n') {
                return {Kind::byte, '\n', 2};
            }
        }
        return {Kind::byte, event.byte, 1};
    }

    Next fail() {
        if (readReason_ == 0) {
            readReason_ = session_.readFailure;
        }
        bad_ = true;
        return {Kind::failure, '\0', 0};
    }

    static bool isBlank(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }

    Took step(Step kind) {
        if (kind == Step::discard) {
            discard();
            return {"", bad_ ? State::bad : State::good};
        }
        if (bad_) {
            return {"", State::bad};
        }
        std::string taken;
        bool started = kind != Step::word;
        for (;;) {
            const Next n = next();
            if (n.kind == Kind::failure) {
                return {"", State::bad};
            }
            if (n.kind == Kind::end) {
                return {taken, taken.empty() ? State::eofAndFail : State::eof};
            }
            if (kind == Step::word && isBlank(n.c)) {
                if (started) {
                    return {taken, State::good};
                }
                at_ += n.width;
                continue;
            }
            started = true;
            at_ += n.width;
            if (kind == Step::line && n.c == '\n') {
                return {taken, State::good};
            }
            taken.push_back(n.c);
            if (kind == Step::character) {
                return {taken, State::good};
            }
        }
    }

    // Discards what the reads made so far brought, and then, while the last
    // read stopped inside a line, what the next ones bring.
    void discard() {
        if (stopped_) {
            return;
        }
        for (;;) {
            at_ = firstOfRead(readsMade_);
            const Event last = readsMade_ == 0 ? Event{'\n', Kind::end, 0} : lastOfRead(readsMade_ - 1);
            if (last.kind != Kind::byte || last.byte == '\n') {
                return;
            }
            const Event event = look(firstOfRead(readsMade_));
            if (event.kind == Kind::failure) {
                (void)fail();
                return;
            }
            if (event.kind == Kind::end) {
                at_ = firstOfRead(readsMade_);
                return;
            }
            readsMade_ = event.read + 1;
        }
    }

    // The index of the first event that read `read` or a later one brings.
    std::size_t firstOfRead(std::size_t read) const {
        std::size_t at = 0;
        while (at < events_.size() && events_[at].read < read) {
            ++at;
        }
        return at + (read > session_.reads.size() ? read - session_.reads.size() : 0);
    }

    // What read `read` brought last: its last byte, or its end or failure.
    Event lastOfRead(std::size_t read) {
        if (read >= session_.reads.size()) {
            return {'\0', session_.readFailure != 0 ? Kind::failure : Kind::end, read};
        }
        const std::string& bytes = session_.reads[read];
        return bytes.empty() ? Event{'\0', Kind::end, read} : Event{bytes.back(), Kind::byte, read};
    }

    void stop() {
        if (!stopped_) {
            givenBackAtStop_ = unread();
            stopped_ = true;
        }
    }

    // The bytes that the reads made brought and no step took.
    std::ptrdiff_t unread() const {
        std::ptrdiff_t count = 0;
        for (std::size_t at = at_; at < events_.size() && events_[at].read < readsMade_; ++at) {
            count += events_[at].kind == Kind::byte ? 1 : 0;
        }
        return count;
    }

    const Session& session_;
    std::vector<Event> events_;
    std::size_t at_ = 0;         ///< the first event not taken
    std::size_t readsMade_ = 0;  ///< how many reads were made
    int readReason_ = 0;
    bool bad_ = false;
    bool stopped_ = false;
    bool markMayFollow_ = true;
    std::ptrdiff_t givenBackAtStop_ = 0;
};

}  // namespace

Outcome model(const Session& session) { return Model(session).run(); }

namespace {

std::string visible(const std::string& bytes) {
    std::ostringstream out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\') {
            out << "\\\\";
        } else if (code >= 0x20 && code < 0x7f) {
            out << c;
        } else {
            const char* const digits = "0123456789abcdef";
            out << "\\x" << digits[code >> 4] << digits[code & 0xf];
        }
    }
    return out.str();
}

}  // namespace

std::string describe(const Session& session) {
    std::ostringstream out;
    out << (session.ends == LineEnds::crLf ? "Windows" : "POSIX") << " text, reads:";
    for (const auto& read : session.reads) {
        out << " [" << visible(read) << "]";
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
        << "]\n  status " << outcome.status << ", given back " << outcome.givenBack << ", discards "
        << outcome.discards << ", reads " << outcome.reads;
    return out.str();
}

void PrintTo(const Session& session, std::ostream* out) { *out << "\n" << describe(session); }

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << "\n" << describe(outcome); }
