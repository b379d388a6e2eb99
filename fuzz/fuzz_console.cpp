// libFuzzer entry: each input is a session of the console alone, over the
// scripted platform, and what it gives must be what the model gives. The
// input's first bytes choose the text, the steps, the writes and where reads
// fail; the sizes of the reads follow, then the bytes that they bring.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_session.h"

namespace {

// The largest read that leaves room for what the console keeps of the last
// one: each read then brings all that the script gives it.
constexpr std::size_t kLargestRead = 4094;
constexpr int kErrors[] = {EIO, EINTR, EAGAIN, EBADF, EISDIR, EPIPE, ENOSPC, ENOMEM};

// Takes the input's bytes one by one; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned next() { return at_ < size_ ? data_[at_++] : 0U; }
    int error() { return kErrors[next() % (sizeof kErrors / sizeof kErrors[0])]; }
    std::string rest() const { return std::string(reinterpret_cast<const char*>(data_) + at_, size_ - at_); }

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
        session.steps.push_back(static_cast<Step>(bytes.next() % 4));
    }
    // A write takes up to 127 bytes, or none, or fails.
    for (unsigned writes = bytes.next() % 5; writes > 0; --writes) {
        const unsigned write = bytes.next();
        session.writes.push_back((write & 0x80U) != 0
                                     ? scripted::Write{0, bytes.error()}
                                     : scripted::Write{static_cast<std::ptrdiff_t>(write), 0});
    }
    // Sizes of 0 are ends of input; the sizes are used in turn until the
    // bytes run out. A byte below 0x80 is a small size, of at most 15, and
    // one above it starts a size of two bytes more.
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
        sizes.push_back(kLargestRead);
    }
    const std::string typed = bytes.rest();
    for (std::size_t at = 0, turn = 0; at < typed.size(); ++turn) {
        const std::size_t read = sizes[turn % sizes.size()];
        session.reads.push_back(typed.substr(at, read));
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
