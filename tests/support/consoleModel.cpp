// model(): what a session must give, from the rules of the text and the sizes
// that the console's contract states. It is kept apart from play() and
// describe(), so that a fault planted here is a fault of the model.

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/graphemeBreak.h"
#include "consoleSession.h"

namespace {

// The message for errno `error`, looked up once: strerror() costs more than a session.
const std::string& reasonOf(int error) {
    static std::map<int, std::string> reasons;
    auto found = reasons.find(error);
    if (found == reasons.end()) {
        found =
            reasons.emplace(error, std::strerror(error)).first;  // NOLINT(concurrency-mt-unsafe): one thread
    }
    return found->second;
}

// The model makes its reads as a file gives them, and reads the input as the
// row of events that they brought: bytes, ends of input and a failure. The
// bytes are the script's own, which the reads bring in turn, so the row keeps
// only where its ends and its failure stand among them. Text is taken from
// that row by the rules alone. What it knows of the console is
// its contract: the most that a read asks for, and the pieces that output
// goes out in; it holds no buffer.
class Model {
public:
    explicit Model(const Session& session) : session_(session) {}

    Outcome run() {
        Outcome outcome;
        outcome.taken.reserve(session_.steps.size());
        for (std::size_t i = 0; i < session_.steps.size(); ++i) {
            write(lineBefore(session_, i), outcome.written);
            outcome.taken.push_back(step(session_.steps[i]));
            // Each discard also discards what the console itself holds, output lost or not.
            outcome.discards += session_.steps[i] == Step::discard ? 1 : 0;
        }
        if (readError_ != 0) {
            outcome.report += "war: read error: " + reasonOf(readError_) + "\n";
        }
        if (outputLostBy_) {
            outcome.report +=
                "war: write error" + (*outputLostBy_ != 0 ? ": " + reasonOf(*outputLostBy_) : "") + "\n";
        }
        outcome.status = outcome.report.empty() ? 0 : 1;
        // Nothing is taken once output is lost, so the input is left where it stopped.
        outcome.leftAt = offsetOf(at_);
        outcome.reads = reads_;
        return outcome;
    }

private:
    enum class Kind { byte, end, failure };
    struct Event {
        Kind kind;
        char byte;
        std::ptrdiff_t offset;  ///< the bytes of the input before it
    };
    /// An event that is not a byte, and its place in the row.
    struct Mark {
        std::size_t at;
        Kind kind;
    };
    /// What the text holds next, and how many events taking it takes: a
    /// byte, or an end that the step that meets it takes; or what no step
    /// takes, an end that stays, or a failure.
    struct Next {
        Kind kind;
        char c;
        std::size_t width;
    };

    // Writes `line` as standard output's buffer does: in pieces of at most
    // its size, each through as many writes as it takes, until one takes
    // nothing or fails.
    void write(const std::string& line, std::string& written) {
        for (std::size_t piece = 0; !outputLostBy_ && piece < line.size(); piece += Console::bufferSize) {
            const std::size_t end = std::min(line.size(), piece + Console::bufferSize);
            for (std::size_t at = piece; !outputLostBy_ && at < end;) {
                const auto size = static_cast<std::ptrdiff_t>(end - at);
                // A write past the script takes everything.
                const scripted::Write next =
                    write_ < session_.writes.size() ? session_.writes[write_] : scripted::Write{size, 0};
                ++write_;
                const std::ptrdiff_t most = next.error != 0 ? 0 : std::min(size, next.most);
                if (most == 0) {
                    outputLostBy_ = next.error;
                }
                written.append(line, at, static_cast<std::size_t>(most));
                at += static_cast<std::size_t>(most);
            }
        }
    }

    // Makes one read, as a file answers it: the script's next read, or as
    // much of it as the room that the console asks for holds, the rest left
    // for the next read. The room is the buffer less what the console keeps:
    // the bytes brought and not yet taken.
    void bring() {
        ++reads_;
        lastReadOpen_ = false;
        if (script_ == session_.reads.size()) {
            marks_.push_back({events(), session_.readFailure != 0 ? Kind::failure : Kind::end});
            return;
        }
        const std::size_t read = session_.reads[script_].size();
        const auto room = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(Console::bufferSize) -
                                                   (brought_ - offsetOf(at_)));
        const std::size_t got = std::min(room, read - readFrom_);
        if (got == 0) {
            marks_.push_back({events(), Kind::end});
        }
        brought_ += static_cast<std::ptrdiff_t>(got);
        readFrom_ += got;
        if (readFrom_ == read) {
            ++script_;
            readFrom_ = 0;
        }
        lastReadOpen_ = got > 0 && byteAt(brought_ - 1) != '\n';
    }

    // How many events the reads made so far brought.
    std::size_t events() const { return static_cast<std::size_t>(brought_) + marks_.size(); }

    // The byte of the input that `offset` bytes come before.
    char byteAt(std::ptrdiff_t offset) const {
        return session_.reads.bytes()[static_cast<std::size_t>(offset)];
    }

    // The event at `at`, the reads that bring it made.
    Event look(std::size_t at) {
        while (at >= events()) {
            bring();
        }
        const auto mark = firstMarkFrom(at);
        const auto offset = static_cast<std::ptrdiff_t>(at) - (mark - marks_.begin());
        if (mark != marks_.end() && mark->at == at) {
            return {mark->kind, '\0', offset};
        }
        return {Kind::byte, byteAt(offset), offset};
    }

    std::vector<Mark>::const_iterator firstMarkFrom(std::size_t at) const {
        return std::lower_bound(marks_.begin(), marks_.end(), at,
                                [](const Mark& mark, std::size_t place) { return mark.at < place; });
    }

    // The bytes of the input before event `at`, which may be the next to come.
    std::ptrdiff_t offsetOf(std::size_t at) const {
        return static_cast<std::ptrdiff_t>(at) - (firstMarkFrom(at) - marks_.begin());
    }

    Next next() {
        if (outputLostBy_) {
            return {Kind::end, '\0', 0};  // nothing more is read
        }
        const Event event = look(at_);
        if (event.kind == Kind::end) {
            return {Kind::end, '\0', 1};  // taken by the step that meets it
        }
        if (event.kind == Kind::failure) {
            return fail();
        }
        const bool windows = session_.ends == LineEnds::crLf;
        if (windows && markMayFollow_) {
            markMayFollow_ = false;
            const std::string mark = "\xef\xbb\xbf";
            std::size_t matched = 0;
            for (const char byte : mark) {
                const Event e = look(at_ + matched);
                if (e.kind == Kind::failure) {
                    return fail();
                }
                if (e.kind != Kind::byte || e.byte != byte) {
                    break;
                }
                ++matched;
            }
            if (matched == mark.size()) {
                at_ += matched;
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
        readError_ = session_.readFailure;
        return {Kind::failure, '\0', 0};
    }

    static bool isBlank(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }

    Took step(Step kind) {
        if (kind == Step::discard) {
            discard();
            return {"", readError_ != 0 ? State::bad : State::good};
        }
        if (readError_ != 0) {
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
                at_ += n.width;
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
                return character(taken);
            }
        }
    }

    // The length of the sequence that a UTF-8 first byte announces by its
    // high bits: two to four bytes, or 1 for a byte that stands alone (ASCII,
    // a continuation byte, a byte past 11110xxx).
    static std::size_t announced(unsigned char first) {
        std::size_t ones = 0;
        while ((first << ones & 0x80) != 0) {  // the eighth shift at the latest finds a 0
            ++ones;
        }
        return ones >= 2 && ones <= 4 ? ones : 1;
    }

    // True when the bytes of `start` can still become a UTF-8 sequence of
    // `length` bytes that encodes a Unicode scalar value in the shortest form:
    // some code point between the least and the most that they can become,
    // each byte still to come being a continuation byte, is one.
    static bool mayBecome(const std::string& start, std::size_t length) {
        const auto first = static_cast<unsigned char>(start[0]);
        char32_t least = first & (0xFFU >> (length + 1));
        char32_t most = least;
        for (std::size_t at = 1; at < length; ++at) {
            if (at < start.size()) {
                const auto byte = static_cast<unsigned char>(start[at]);
                if ((byte & 0xC0) != 0x80) {
                    return false;
                }
                least = least << 6 | (byte & 0x3FU);
                most = most << 6 | (byte & 0x3FU);
            } else {
                least <<= 6;
                most = most << 6 | 0x3FU;
            }
        }
        // The code points that need exactly `length` bytes, and the surrogates, which are none.
        const char32_t fewest[] = {0x80, 0x800, 0x10000, 0x110000};  // for two bytes, three, four, five
        least = std::max(least, fewest[length - 2]);
        most = std::min<char32_t>(most, fewest[length - 1] - 1);
        return least <= most && !(least >= 0xD800 && most <= 0xDFFF);
    }

    // The code point of the whole UTF-8 sequence `bytes`: its first byte's
    // bits below the ones that announce its length, then six bits a byte.
    static char32_t codeOf(const std::string& bytes) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        char32_t code = bytes.size() == 1 ? first : first & (0xFFU >> (bytes.size() + 1));
        for (std::size_t at = 1; at < bytes.size(); ++at) {
            code = code << 6 | (static_cast<unsigned char>(bytes[at]) & 0x3FU);
        }
        return code;
    }

    /// A character of the text that the reads already brought: its code
    /// point, the bytes that the step takes for it, and the events it takes.
    struct Character {
        char32_t code;
        std::string bytes;
        std::size_t width;
    };

    // The character of the text that starts at event `at`, when the reads
    // made so far brought it whole; none at an end or a failure, at SUB and
    // at a CR that the next read may join to an LF in Windows text, and at a
    // sequence that is not yet, or never, well formed. It makes no read.
    std::optional<Character> brought(std::size_t at) const {
        const auto byte = [this](std::size_t place) -> std::optional<char> {
            if (place >= events()) {
                return std::nullopt;
            }
            const auto mark = firstMarkFrom(place);
            if (mark != marks_.end() && mark->at == place) {
                return std::nullopt;
            }
            return byteAt(offsetOf(place));
        };
        const std::optional<char> first = byte(at);
        const bool windows = session_.ends == LineEnds::crLf;
        if (!first || (windows && *first == '\x1a')) {
            return std::nullopt;
        }
        if (windows && *first == '\r') {
            if (at + 1 == events()) {
                return std::nullopt;  // the next read may bring its LF
            }
            if (byte(at + 1) == '\n') {
                return Character{'\n', "\n", 2};
            }
        }
        const auto firstByte = static_cast<unsigned char>(*first);
        const std::size_t length = announced(firstByte);
        std::string bytes(1, *first);
        for (std::size_t next = 1; next < length; ++next) {
            const std::optional<char> more = byte(at + next);
            if (!more) {
                return std::nullopt;
            }
            bytes.push_back(*more);
        }
        // ASCII stands alone; any other byte must start a well-formed sequence.
        if (firstByte >= 0x80 && (length == 1 || !mayBecome(bytes, length))) {
            return std::nullopt;
        }
        return Character{codeOf(bytes), bytes, length};
    }

    // A character step that took `taken`, a byte that `width` events gave.
    // A key is, in turn:
    // - a byte that starts no well-formed UTF-8 sequence, or the longest
    //   start of one that the bytes after it do not finish, alone; those
    //   bytes are looked at as the reads bring them, while they may still
    //   finish it;
    // - else a whole character, and after it, from what the reads so far
    //   brought and no more: when it is ESC, "[" and the parameter bytes
    //   (0x30 to 0x3F), the intermediate bytes (0x20 to 0x2F) and the final
    //   byte (0x40 to 0x7E) that follow; or "O" and a final byte; or "O"
    //   alone, or any one character; otherwise every character that
    //   Unicode's rules of grapheme clusters keep in its cluster.
    // A CR LF of Windows text is an LF, of one byte.
    Took character(std::string taken) {
        const auto lead = static_cast<unsigned char>(taken[0]);
        const std::size_t length = announced(lead);
        if (length > 1 && mayBecome(taken, length)) {
            while (taken.size() < length) {
                const Event e = look(at_ + taken.size() - 1);
                if (e.kind == Kind::failure) {
                    (void)fail();
                    return {"", State::bad};
                }
                if (e.kind != Kind::byte || !mayBecome(taken + e.byte, length)) {
                    break;
                }
                taken.push_back(e.byte);
            }
            at_ += taken.size() - 1;
        }
        if (lead >= 0x80 && (length == 1 || taken.size() < length)) {
            return {taken, State::good};  // what becomes one U+FFFD
        }
        const auto take = [this, &taken](const std::optional<Character>& c) {
            taken += c->bytes;
            at_ += c->width;
        };
        const auto within = [](const std::optional<Character>& c, char32_t low, char32_t high) {
            return c && c->code >= low && c->code <= high;
        };
        if (taken == "\x1b") {
            const std::optional<Character> introducer = brought(at_);
            if (!introducer) {
                return {taken, State::good};  // the Escape key
            }
            take(introducer);
            if (introducer->code == '[') {
                for (const auto& [low, high] :
                     {std::pair<char32_t, char32_t>{0x30, 0x3F}, std::pair<char32_t, char32_t>{0x20, 0x2F}}) {
                    while (within(brought(at_), low, high)) {
                        take(brought(at_));
                    }
                }
                if (within(brought(at_), 0x40, 0x7E)) {
                    take(brought(at_));
                }
            } else if (introducer->code == 'O' && within(brought(at_), 0x40, 0x7E)) {
                take(brought(at_));
            }
            return {taken, State::good};
        }
        GraphemeCluster cluster(codeOf(taken));
        for (auto next = brought(at_); next && cluster.joins(next->code); next = brought(at_)) {
            take(next);
        }
        return {taken, State::good};
    }

    // Discards all that the reads made so far brought, and then, while the
    // last read stopped inside a line, all that the next one brings.
    void discard() {
        if (outputLostBy_) {
            return;
        }
        at_ = events();
        while (lastReadOpen_) {
            bring();
            at_ = events();
            if (!marks_.empty() && marks_.back().at + 1 == at_ && marks_.back().kind == Kind::failure) {
                (void)fail();
            }
        }
    }

    const Session& session_;
    std::vector<Mark> marks_;     ///< the ends and the failure that the reads made so far brought, in turn
    std::size_t at_ = 0;          ///< the first event not taken
    std::size_t reads_ = 0;       ///< how many reads were made
    std::size_t script_ = 0;      ///< the script's read that the next read starts in
    std::size_t readFrom_ = 0;    ///< the bytes of that read that earlier reads brought
    std::ptrdiff_t brought_ = 0;  ///< the bytes that the reads brought, in all
    bool lastReadOpen_ = false;   ///< true when the last read brought bytes, the last not a line break
    std::size_t write_ = 0;       ///< the script's next write
    /// Once a write took nothing or failed, and so nothing more is read: its errno, or 0.
    std::optional<int> outputLostBy_;
    int readError_ = 0;          ///< the errno of the read that failed; 0 while none has
    bool markMayFollow_ = true;  ///< true until the model has looked for a BOM
};

}  // namespace

Outcome model(const Session& session) { return Model(session).run(); }
