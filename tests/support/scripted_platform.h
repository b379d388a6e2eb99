#ifndef WAR_TESTS_SCRIPTED_PLATFORM_H
#define WAR_TESTS_SCRIPTED_PLATFORM_H

// The scripted platform: the console's raw calls as a script says. The tests
// and the fuzzer link scripted_platform.cpp instead of the platform's own file;
// the game never does.
// - Each read returns the bytes that the script gives it, or fails.
// - Each write takes as many bytes as the script lets it (a short write), or
//   none, or fails.
// - Standard output is a terminal, and the program alone on its console, as
//   the script says.
// - Every call is recorded.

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
    std::vector<Write> errorWrites;  ///< each write to standard error in turn; those after take everything
    bool terminal = false;           ///< whether standard output takes escape sequences
    bool alone = false;              ///< whether the program is alone on its console

    std::size_t nextRead = 0;               ///< how many of the script's reads were made whole
    std::size_t readsMade = 0;              ///< how many reads were made, those past the script included
    std::ptrdiff_t brought = 0;             ///< how many bytes the reads returned, in all
    std::size_t nextWrite = 0;              ///< how many writes to standard output were made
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
