// libFuzzer entry: each input is a session of the console alone, over the
// scripted platform, and what it gives must be what the model gives. The
// input, in turn:
// - flags: bit 0 Windows text, bit 1 reads fail after the script (an errno
//   byte follows);
// - the steps: a count, then a byte each: its kind, and in bit 7 a line of
//   its own written before it (a run, as below);
// - the writes: a count, then a byte each: bit 7 fails (an errno byte
//   follows); else bit 6 takes at most 512 times the low six bits, or else
//   at most the low six bits, 0 taking nothing;
// - the sizes of the reads: a count, then a byte each: below 0x80 a size of
//   at most 15; else two more bytes, a size of up to four buffers;
// - the bytes that the reads bring, used in turn by those sizes.
// A run is cheap to write: 0xff, a byte and a count n stand for 1 + 64 n of
// that byte, so that a short input fills the buffers several times over.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "consoleSession.h"

namespace {

constexpr int kErrors[] = {EIO, EINTR, EAGAIN, EBADF, EISDIR, EPIPE, ENOSPC, ENOMEM};
constexpr unsigned kRun = 0xff;
constexpr std::size_t kRunStep = 64;
// The largest read, and the most that the reads bring: enough for every edge
// of the buffers, and small enough to keep each run fast.
constexpr std::size_t kLargestRead = 4 * Console::bufferSize;
constexpr std::size_t kMostTyped = 4 * Console::bufferSize;

// Takes the input's bytes one by one; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ == size_; }
    unsigned next() { return at_ < size_ ? data_[at_++] : 0U; }
    int error() { return kErrors[next() % (sizeof kErrors / sizeof kErrors[0])]; }
    // A byte and a count: 1 + 64 times the count of the byte, added to `to`.
    void run(std::string& to) {
        const auto byte = static_cast<char>(next());
        to.append(1 + kRunStep * next(), byte);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

Session sessionOf(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    Session session;
    const unsigned flags = bytes.next();
    session.ends = (flags & 1U) != 0 ? LineEnds::crLf : LineEnds::lf;
    session.readFailure = (flags & 2U) != 0 ? bytes.error() : 0;
    for (unsigned steps = bytes.next() % 9; steps > 0; --steps) {
        const unsigned step = bytes.next();
        session.steps.push_back(static_cast<Step>(step % 4));
        if ((step & 0x80U) != 0) {
            while (session.lines.size() + 1 < session.steps.size()) {
                session.lines.push_back(lineBefore(session, session.lines.size()));
            }
            bytes.run(session.lines.emplace_back());
        }
    }
    for (unsigned writes = bytes.next() % 9; writes > 0; --writes) {
        const unsigned write = bytes.next();
        const auto most =
            static_cast<std::ptrdiff_t>((write & 0x40U) != 0 ? (write & 0x3fU) * 512 : write & 0x3fU);
        session.writes.push_back((write & 0x80U) != 0 ? scripted::Write{0, bytes.error()}
                                                      : scripted::Write{most, 0});
    }
    // Sizes of 0 are ends of input; the sizes are used in turn until the bytes run out.
    std::vector<std::size_t> sizes;
    for (unsigned count = bytes.next() % 16; count > 0; --count) {
        const unsigned first = bytes.next();
        if (first < 0x80) {
            sizes.push_back(first % 16);
        } else {
            const unsigned low = bytes.next();
            sizes.push_back((low | bytes.next() << 8) % (kLargestRead + 1));
        }
    }
    if (sizes.empty() || sizes == std::vector<std::size_t>(sizes.size(), 0)) {
        sizes.push_back(Console::bufferSize);
    }
    std::string typed;
    while (!bytes.done() && typed.size() < kMostTyped) {
        const unsigned byte = bytes.next();
        if (byte == kRun) {
            bytes.run(typed);
        } else {
            typed.push_back(static_cast<char>(byte));
        }
    }
    typed.resize(std::min(typed.size(), kMostTyped));
    for (std::size_t at = 0, turn = 0; at < typed.size(); ++turn) {
        const std::size_t read = sizes[turn % sizes.size()];
        session.reads.add(std::string_view(typed).substr(at, read));
        at += read;
    }
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Session session = sessionOf(data, size);
    const Outcome expected = model(session);
    const Outcome got = play(session);
    if (!(got == expected)) {
        (void)std::fprintf(stderr, "%s\ngot:\n%s\nexpected:\n%s\n", describe(session).c_str(),
                           describe(got).c_str(), describe(expected).c_str());
        std::abort();
    }
    return 0;
}
