#ifndef WAR_TESTS_SCRIPTED_PLATFORM_H
#define WAR_TESTS_SCRIPTED_PLATFORM_H

// The console's raw calls as a script says, for the tests and the fuzzer,
// which link scripted_platform.cpp instead of the platform's own file: each
// read returns the bytes the script gives it, or fails; each write takes as
// many bytes as the script lets it, or fails; and every call is recorded.
// Never part of the game.

#include <cstddef>
#include <string>
#include <vector>

namespace scripted {

/// What one write to standard output does.
struct Write {
    std::ptrdiff_t most = 0;  ///< bytes it takes at most; 0 takes none
    int error = 0;            ///< errno it fails with, taking nothing; 0 for none
};

/// What the raw calls do, and what they were asked.
struct Platform {
    std::vector<std::string> reads;  ///< what each read returns in turn ("" is the end of input)
    int readFailure = 0;             ///< errno of every read after those; 0: they find the end of input
    std::vector<Write> writes;       ///< each write to standard output in turn; those after take everything
    bool terminal = false;           ///< whether standard output takes escape sequences
    bool alone = false;              ///< whether the program is alone on its console

    std::size_t nextRead = 0;               ///< how many reads were made
    std::size_t nextWrite = 0;              ///< how many writes to standard output were made
    std::string written;                    ///< what standard output took
    std::string errors;                     ///< what standard error took
    std::vector<std::ptrdiff_t> givenBack;  ///< each count given back to standard input
    int discards = 0;                       ///< how often typed-ahead input was dropped
};

/// The script and record of the calls; a test sets it afresh before it makes a Console.
extern Platform platform;

}  // namespace scripted

#endif
