// model(): what a session must give, from the rules of the text alone. It is
// kept apart from play() and describe(), so that a fault planted here is a
// fault of the model.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console_session.h"

namespace {

std::string reasonOf(int error) {
    return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): one thread
}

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
