#ifndef WAR_TESTS_CONSOLE_SESSION_H
#define WAR_TESTS_CONSOLE_SESSION_H

// A session: the game's kinds of read, made in turn on a Console over the
// scripted platform, with a line written before each.
// - play() runs it on the real Console.
// - model() says what it must give, from the rules of the text and the sizes
//   that the Console's contract states, holding no buffer.
// The two must agree.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "scriptedPlatform.h"

/// One of the game's reads, or a discard of typed-ahead input.
enum class Step { character, word, line, discard };

struct Session {
    LineEnds ends = LineEnds::lf;         ///< the text that standard input holds
    scripted::Reads reads;                ///< what each read returns in turn
    int readFailure = 0;                  ///< errno of the reads after those; 0: they find the end
    std::vector<scripted::Write> writes;  ///< what each write to standard output does in turn
    std::vector<Step> steps;              ///< made in turn, each after a line of output
    std::vector<std::string> lines;       ///< the line written before each step; lineBefore()'s after those
};

/// The stream's state after a step.
enum class State {
    good,        ///< no flag
    eof,         ///< eofbit: the step met the end of file after taking something
    eofAndFail,  ///< eofbit and failbit: the step met the end of file and took nothing
    fail,        ///< failbit alone
    bad,         ///< badbit: a read failed, and the step took nothing
};

/// What one step took, and the stream's state after it.
struct Took {
    std::string text;
    State state = State::good;

    bool operator==(const Took& other) const { return text == other.text && state == other.state; }
};

/// What a session gave.
struct Outcome {
    std::vector<Took> taken;    ///< what each step took
    std::string written;        ///< what standard output took
    std::string report;         ///< what standard error took
    int status = 0;             ///< what finish() returned
    std::ptrdiff_t leftAt = 0;  ///< where standard input is left for the next reader: the bytes
                                ///< that the reads brought less those given back; -1 if not given once
    int discards = 0;           ///< how often the console's own typed-ahead input was discarded
    std::size_t reads = 0;      ///< how many reads of standard input were made

    bool operator==(const Outcome& other) const;
};

/// The line written before step `step` of `session`, the same for play() and model().
const std::string& lineBefore(const Session& session, std::size_t step);
/// The session on the real Console; the scripted platform is left empty.
Outcome play(const Session& session);
/// What the session must give.
Outcome model(const Session& session);
/// Both, readable, for a failure's message.
std::string describe(const Session& session);
std::string describe(const Outcome& outcome);
/// GoogleTest's printers for both: describe()'s text, not a dump of bytes.
void PrintTo(const Session& session, std::ostream* out);
void PrintTo(const Outcome& outcome, std::ostream* out);

#endif
