// The console's portable part: the buffers of the standard streams, the
// reports of what was lost, and the rule of the window that waits. The raw
// calls that differ by platform are behind consolePlatform.h.

#include "console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include "consolePlatform.h"
#include "graphemeBreak.h"
#include "utf8.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kSub = '\x1a';       // SUB, typed as Ctrl+Z: the end of Windows text
constexpr char32_t kEscape = 0x1b;  // ESC, which starts a terminal's key sequence
// The UTF-8 byte-order mark (BOM), which Windows editors write first.
constexpr std::array<char, 3> kUtf8Bom{'\xef', '\xbb', '\xbf'};
constexpr auto kUtf8BomSize = static_cast<std::ptrdiff_t>(kUtf8Bom.size());

// A character of the text in standard input's buffer. cppcheck does not
// see its members read through the std::optional that holds it.
struct Brought {
    // cppcheck-suppress unusedStructMember
    char32_t code;
    // cppcheck-suppress unusedStructMember
    std::size_t width;  ///< the buffer's bytes that it takes
    // cppcheck-suppress unusedStructMember
    std::size_t given;  ///< the bytes that the stream gives for it
};

// The message for errno `reason`.
std::string describe(int reason) {
    return std::strerror(reason);  // NOLINT(concurrency-mt-unsafe): one thread
}

// A terminal that refuses escape sequences, as an old Windows console does, gets plain text.
bool takesEscapeSequences() { return platform::isTerminal() && platform::turnOnEscapeSequences(); }

}  // namespace

void clearConsole() {
    if (takesEscapeSequences()) {
        std::cout << "\x1b[H\x1b[2J" << std::flush;  // cursor home, then erase the display
    }
}

void holdWindowOpen() {
    // After a failed read no line can come.
    if (!platform::isAloneOnConsole() || std::cin.bad()) {
        return;
    }
    // Input typed before the question is no answer to it: discard it.
    (void)std::cin.rdbuf()->pubsync();
    std::cout << "Press Enter to close this window." << std::endl;
    // The end of file ended only the reads before: a console can still give a line.
    std::cin.clear();
    std::string line;
    std::getline(std::cin, line);
}

// Standard input's buffer.
// - Only a read that returns no bytes is the end of file.
// - A read that fails marks the stream bad, so that a word it cut short is not
//   taken for a whole one, and nothing more is read.
// - The get area is always a stretch of the bytes as read, so that read-ahead
//   is counted in bytes of the file.
// - For Windows text the get area stops before each CR and before SUB, and
//   moving on skips a CR that an LF follows. SUB is left unread, and so ends
//   every read after it. A UTF-8 BOM first in the input is skipped.
struct Console::Input final : std::streambuf {
    Input(std::istream& owner, LineEnds ends)
        : stream(owner), crLf(ends == LineEnds::crLf), markMayFollow(crLf) {
        setg(buffer.data(), buffer.data(), buffer.data());
    }

    int_type underflow() override {
        while (!stopped && reason == 0) {
            char* next = gptr();
            if (next == end && endPending) {
                endPending = false;
                return traits_type::eof();
            }
            if (next == end || (!endPending && isUndecided(next))) {
                if (!readOn(next)) {
                    return traits_type::eof();
                }
                continue;
            }
            if (markMayFollow) {
                markMayFollow = false;
                if (end - next >= kUtf8BomSize && std::equal(kUtf8Bom.begin(), kUtf8Bom.end(), next)) {
                    setg(next + kUtf8BomSize, next + kUtf8BomSize, next + kUtf8BomSize);
                    continue;
                }
            }
            if (crLf && *next == kSub) {
                return traits_type::eof();  // and it stays next
            }
            if (crLf && *next == kCarriageReturn && next + 1 < end && next[1] == '\n') {
                ++next;
            }
            char* const stretchEnd =
                crLf ? std::find_if(next + 1, end, [](char c) { return c == kCarriageReturn || c == kSub; })
                     : end;
            setg(next, next, stretchEnd);
            return traits_type::to_int_type(*next);
        }
        return traits_type::eof();
    }

    /// The bytes after `lead`, just taken, that make one character with it:
    /// those that finish the well-formed UTF-8 sequence it starts, when they
    /// all come; else the rest of its maximal subpart, which becomes one
    /// U+FFFD. Reads on while the bytes read so far leave that open, and keeps
    /// an end of file met on the way for the next read. It looks at the bytes
    /// as read: a CR or SUB, where Windows text differs, belongs to no sequence.
    Utf8Sequence characterOf(char lead) {
        constexpr std::size_t kLongest = 4;  // the bytes of the longest sequence
        std::array<char, kLongest> sequence{lead};
        for (;;) {
            const char* const next = gptr();
            const auto there = std::min<std::size_t>(static_cast<std::size_t>(end - next), kLongest - 1);
            std::copy_n(next, there, sequence.begin() + 1);
            const Utf8Sequence found = utf8SequenceAt(sequence.data(), there + 1);
            // Undecided only while every byte there may belong to it and more
            // can come; after a failed read nothing more can.
            if (found.isWhole() || found.length == 0 || found.valid <= there || endPending || reason != 0) {
                return found;
            }
            if (!readOn(next)) {
                endPending = reason == 0;
                return found;
            }
        }
    }

    /// The next character of the text at `at`, in the buffer, as the stream
    /// gives it; none where the stream could not give one without a read: at
    /// the end of what was read, at SUB, and at a CR last in it that may
    /// start a CR LF.
    std::optional<Brought> broughtAt(const char* at) const {
        const std::ptrdiff_t left = end - at;
        if (left == 0 || (crLf && *at == kSub)) {
            return std::nullopt;
        }
        if (crLf && *at == kCarriageReturn && left == 1 && !endPending) {
            return std::nullopt;
        }
        if (crLf && *at == kCarriageReturn && left > 1 && at[1] == '\n') {
            return Brought{'\n', 2, 1};
        }
        const Utf8Sequence found = utf8SequenceAt(at, static_cast<std::size_t>(left));
        if (!found.isWhole()) {
            return std::nullopt;
        }
        return Brought{utf8CodeOf(at, found.length), found.length, found.length};
    }

    /// How many bytes the stream gives, after the character `first` just
    /// taken, for the rest of its key, from what the reads so far brought:
    /// the rest of an escape sequence after ESC, or else the characters of
    /// its grapheme cluster.
    std::size_t restOfKey(char32_t first) const {
        const char* at = gptr();
        if (first == kEscape) {
            return restOfEscapeSequence(at);
        }
        std::size_t given = 0;
        GraphemeCluster cluster(first);
        for (auto next = broughtAt(at); next && cluster.joins(next->code); next = broughtAt(at)) {
            at += next->width;
            given += next->given;
        }
        return given;
    }

    /// The bytes after ESC at `at` that make one key with it, as ECMA-48
    /// writes a control sequence (CSI: "[", parameter bytes, intermediate
    /// bytes, a final byte) or a single shift (SS3: "O" and a final byte),
    /// or one character, as Alt and a key give; as far as they are there.
    std::size_t restOfEscapeSequence(const char* at) const {
        const auto byteAt = [this](const char* place) -> int {
            const auto next = broughtAt(place);
            return next && next->width == 1 ? static_cast<int>(next->code) : -1;
        };
        const auto within = [](int byte, int low, int high) { return byte >= low && byte <= high; };
        const char* const start = at;
        const int introducer = byteAt(at);
        if (introducer == '[') {
            ++at;
            while (within(byteAt(at), 0x30, 0x3F)) {  // parameter bytes
                ++at;
            }
            while (within(byteAt(at), 0x20, 0x2F)) {  // intermediate bytes
                ++at;
            }
            at += within(byteAt(at), 0x40, 0x7E) ? 1 : 0;  // the final byte
            return static_cast<std::size_t>(at - start);
        }
        if (introducer == 'O') {
            return within(byteAt(at + 1), 0x40, 0x7E) ? 2 : 1;
        }
        const auto character = broughtAt(at);
        return character ? character->given : 0;
    }

    /// Discards typed-ahead input: the read-ahead, the rest of the line being
    /// read, and what the console itself still holds.
    int sync() override {
        // A line longer than the buffer arrives in pieces; its rest was typed ahead too.
        while (lineOpen && !stopped) {
            (void)readOn(end);  // a read that ends or fails closes the line
        }
        endPending = false;
        setg(end, end, end);
        platform::discardTypedAhead();
        return 0;
    }

    /// True when the bytes from `next` on cannot be taken until more is read.
    /// A CR last in the buffer may start a CR LF, and the first bytes of the
    /// input may start a BOM.
    bool isUndecided(const char* next) const {
        const char* const last = end;
        const std::ptrdiff_t left = last - next;
        return (crLf && left == 1 && *next == kCarriageReturn) ||
               (markMayFollow && left < kUtf8BomSize && std::equal(next, last, kUtf8Bom.begin()));
    }

    /// Keeps the bytes from `next` on at the buffer's start and reads more
    /// after them. False when the read met the end of file, or failed, with
    /// nothing kept.
    bool readOn(const char* next) {
        const std::ptrdiff_t kept = end - next;
        std::memmove(buffer.data(), next, static_cast<std::size_t>(kept));
        const std::ptrdiff_t got =
            platform::readIn(buffer.data() + kept, buffer.size() - static_cast<std::size_t>(kept));
        end = buffer.data() + kept + std::max<std::ptrdiff_t>(got, 0);
        setg(buffer.data(), buffer.data(), buffer.data());
        endPending = got == 0 && kept > 0;
        lineOpen = got > 0 && end[-1] != '\n';
        if (got < 0) {
            reason = errno;  // and nothing more is read
            stream.setstate(std::ios_base::badbit);
        }
        return got > 0 || kept > 0;
    }

    /// Reads nothing more, not even the read-ahead: nobody sees the prompts.
    void stop() {
        if (!stopped) {
            readAhead = untaken();
            stopped = true;
            setg(end, end, end);
        }
    }

    /// Read-ahead: bytes read but not taken by the stream, a stop's included.
    std::ptrdiff_t unread() const { return stopped ? readAhead : untaken(); }

    /// Bytes in the buffer from the stream's next one on. A CR skipped on the
    /// way to its LF is not taken until that LF is.
    std::ptrdiff_t untaken() const {
        const char* const next = gptr();
        const bool skippedCarriageReturn =
            crLf && next != end && next != buffer.data() && *next == '\n' && next[-1] == kCarriageReturn;
        return end - next + (skippedCarriageReturn ? 1 : 0);
    }

    std::istream& stream;  ///< the stream that reads through this buffer
    /// Not cleared, since no byte is looked at before a read fills it.
    std::array<char, bufferSize> buffer;
    char* end = buffer.data();     ///< just past the bytes read into the buffer
    std::ptrdiff_t readAhead = 0;  ///< the read-ahead when input stopped
    int reason = 0;                ///< errno of the read that failed; 0 while none has
    const bool crLf;               ///< true for Windows text
    bool markMayFollow;            ///< true until it is known whether Windows text starts with a BOM
    bool endPending = false;       ///< true when a read met the end of file behind bytes not yet taken
    bool lineOpen = false;         ///< true when the last read stopped inside a line
    bool stopped = false;          ///< true once output is lost
};

// Standard output's buffer: it writes straight to the descriptor, so that a
// write that fails keeps its own errno, before reads and other calls made
// later overwrite it. Once a write fails, input stops.
struct Console::Output final : std::streambuf {
    explicit Output(Input& source) : input(source) { setp(buffer.data(), buffer.data() + buffer.size()); }

    int_type overflow(int_type c) override {
        if (sync() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            sputc(traits_type::to_char_type(c));  // the buffer is empty now
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const char* next = pbase();
        const char* const last = pptr();
        // Emptied at once: after a failure the stream writes nothing more.
        setp(buffer.data(), buffer.data() + buffer.size());
        while (next < last) {
            const std::ptrdiff_t written = platform::writeOut(next, last - next);
            if (written <= 0) {
                reason = written < 0 ? errno : 0;
                input.stop();
                return -1;
            }
            next += written;
        }
        return 0;
    }

    Input& input;  ///< stopped when a write fails
    /// Not cleared, since only what the stream put there is written.
    std::array<char, bufferSize> buffer;
    int reason = 0;  ///< errno of the write that failed; 0 while none has
};

std::string readCharacter() {
    std::string taken;
    const int first = std::cin.get();
    if (first == std::char_traits<char>::eof()) {
        return taken;
    }
    taken.push_back(std::char_traits<char>::to_char_type(first));
    // Only the console's own buffer can look past the next byte.
    auto* const input = dynamic_cast<Console::Input*>(std::cin.rdbuf());
    if (input == nullptr) {
        return taken;
    }
    const Utf8Sequence character = input->characterOf(taken[0]);
    for (std::size_t more = character.valid; more > 1; --more) {
        taken.push_back(std::char_traits<char>::to_char_type(std::cin.get()));
    }
    // A byte that becomes U+FFFD is a key of its own.
    if (character.isWhole() && !std::cin.bad()) {
        for (std::size_t more = input->restOfKey(utf8CodeOf(taken.data(), taken.size())); more > 0; --more) {
            taken.push_back(std::char_traits<char>::to_char_type(std::cin.get()));
        }
    }
    return taken;
}

Console::Console(LineEnds lineEnds)
    : input_(std::make_unique<Input>(std::cin, lineEnds)),
      output_(std::make_unique<Output>(*input_)),
      oldIn_(std::cin.rdbuf(input_.get())),
      oldOut_(std::cout.rdbuf(output_.get())),
      oldInputMode_(platform::setBinaryInput()) {}

Console::~Console() {
    std::cout.flush();  // a forgotten finish() loses no output
    platform::giveBack(input_->unread());
    platform::restoreInputMode(oldInputMode_);
    std::cin.rdbuf(oldIn_);
    std::cout.rdbuf(oldOut_);
}

int Console::finish() {
    std::cout.flush();
    // Input cannot fail after output has: once output is lost nothing more is
    // read. So the input's line, when there is one, comes first.
    std::string report;
    if (input_->reason != 0) {
        report += "war: read error: " + describe(input_->reason) + "\n";
    } else if (std::cin.bad()) {
        // The stream itself marks it bad when memory for a word runs out.
        report += "war: out of memory for the input\n";
    }
    if (!std::cout.good()) {
        report += "war: write error";
        if (output_->reason != 0) {
            report += ": " + describe(output_->reason);
        }
        report += "\n";
    }
    // Written whole through short writes. If standard error fails too, it is
    // too late to tell anyone.
    for (const char *next = report.data(), *const last = next + report.size(); next < last;) {
        const std::ptrdiff_t written = platform::writeError(next, last - next);
        if (written <= 0) {
            break;
        }
        next += written;
    }
    holdWindowOpen();
    return report.empty() ? 0 : 1;
}
