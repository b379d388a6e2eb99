#ifndef WAR_TESTS_SCRIPTED_PLATFORM_H
#define WAR_TESTS_SCRIPTED_PLATFORM_H

// The scripted platform: the console's raw calls as a script says. The tests
// and the fuzzer link scriptedPlatform.cpp instead of the platform's own file;
// the game never does.
// - Each read returns the bytes that the script gives it, or fails.
// - Each write takes as many bytes as the script lets it (a short write), or
//   none, or fails.
// - Standard output is a terminal, and the program alone on its console, as
//   the script says.
// - Every call is recorded.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace scripted {

/// What the reads of standard input return in turn: one string, and where
/// each read ends in it, so that a script of many reads costs what its bytes cost.
class Reads {
public:
    Reads() = default;
    Reads(std::initializer_list<std::string_view> reads) {
        for (const std::string_view read : reads) {
            add(read);
        }
    }

    /// Adds a read that returns `read`; a read of nothing is an end of file.
    void add(std::string_view read) {
        bytes_.append(read);
        ends_.push_back(bytes_.size());
    }
    /// How many reads there are.
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    /// What read `i` returns.
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = startOf(i);
        return std::string_view(bytes_).substr(start, ends_[i] - start);
    }
    /// Where read `i` starts in bytes().
    std::size_t startOf(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
    /// All that the reads return, in turn.
    const std::string& bytes() const { return bytes_; }

    bool operator==(const Reads& other) const { return bytes_ == other.bytes_ && ends_ == other.ends_; }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

/// What one write to standard output does.
struct Write {
    std::ptrdiff_t most = 0;  ///< bytes it takes at most; 0 takes none
    int error = 0;            ///< errno it fails with, taking nothing; 0 for none
};

/// What the raw calls do, and what they were asked.
struct Platform {
    Reads reads;                     ///< what each read returns in turn
    int readFailure = 0;             ///< errno of every read after those; 0: they find the end of input
    std::vector<Write> writes;       ///< each write to standard output in turn; those after take everything
    std::vector<Write> errorWrites;  ///< each write to standard error in turn; those after take everything
    bool terminal = false;           ///< whether standard output takes escape sequences
    bool alone = false;              ///< whether the program is alone on its console

    std::size_t nextRead = 0;    ///< how many of the script's reads were made whole
    std::size_t readsMade = 0;   ///< how many reads were made, those past the script included
    std::ptrdiff_t brought = 0;  ///< how many bytes the reads returned, in all: the
                                 ///< first of reads.bytes(), since each read goes on where the last stopped
    std::size_t nextWrite = 0;   ///< how many writes to standard output were made
    std::size_t nextErrorWrite = 0;         ///< how many writes to standard error were made
    std::string written;                    ///< what standard output took
    std::string errors;                     ///< what standard error took
    std::vector<std::ptrdiff_t> givenBack;  ///< each count given back to standard input
    int discards = 0;                       ///< how often typed-ahead input was discarded
};

/// The script and record of the calls; a test sets it afresh before it makes a Console.
extern Platform platform;

}  // namespace scripted

#endif
