// The console's edges that only a scripted platform reaches in-process:
// reads that fail after others, writes cut short before one fails, output
// left for finish(), and a CR LF split across reads of every size. Each
// expected outcome is written out.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "console_session.h"

namespace {

TEST(ScriptedConsole, GivesEachOutcomeItsOwnReason) {
    // A row plays its steps in turn, and the console prints the step's number and a line break
    // before it. With writes {1, 0}, {1, 0}, {0, ENOSPC} the first two carry "0" and "\n", so step
    // 0 still reads its character; the third loses "1\n", and step 1 gets nothing.
    const struct {
        const char* what;
        // In order: line ends, the reads, the errno met once the reads run out (0 for a plain end
        // of input), the writes as {most bytes taken, errno}, and the steps. An empty string among
        // the reads is an end of input with more behind it, and writes beyond the list take
        // everything.
        Session session;
        // What a step took stands before the bar and the stream's state after it: nothing for
        // good, "b" for a failed read, "ef" for an end met with nothing taken. The first number is
        // the exit status, the next the bytes read but handed back, such as the 9 of "Bob rest\n",
        // and the last, where given, counts the discards.
        Outcome outcome;
    } cases[] = {
        {"a read that fails second: the word it cut short is not taken",
         {LineEnds::lf, {"\nBo"}, EIO, {}, {Step::character, Step::word, Step::word}},
         {{"\n|", "|b", "|b"}, "0\n1\n2\n", "war: read error: Input/output error\n", 1, 0}},
        {"a read that fails third, after a whole word",
         {LineEnds::crLf, {"\r\n", "Bob "}, EIO, {}, {Step::character, Step::word, Step::line}},
         {{"\n|", "Bob|", "|b"}, "0\n1\n2\n", "war: read error: Input/output error\n", 1, 0}},
        {"a short write, then one that fails: nothing more is read, and the rest is given back",
         {LineEnds::lf, {"\nBob rest\n"}, 0, {{1, 0}, {1, 0}, {0, ENOSPC}}, {Step::character, Step::word}},
         {{"\n|", "|ef"}, "0\n", "war: write error: No space left on device\n", 1, 9}},
        {"a write that takes nothing",
         {LineEnds::lf, {"\nBob\n"}, 0, {{0, 0}}, {Step::word}},
         {{"|ef"}, "", "war: write error\n", 1, 0}},
        {"a drop of what was typed ahead drops an end of input already read behind a CR",
         {LineEnds::crLf, {"a\r", "", "b\n"}, 0, {}, {Step::word, Step::discard, Step::character}},
         {{"a|", "|", "b|"}, "0\n1\n2\n", "", 0, 1, 1}},
        {"a drop reads on to the end of a line that comes in pieces, of one byte too",
         {LineEnds::lf, {"Ann", " ", "x", "\n", "ok\n"}, 0, {}, {Step::word, Step::discard, Step::line}},
         {{"Ann|", "|", "ok|"}, "0\n1\n2\n", "", 0, 0, 1}},
        {"an end of input behind a CR ends one read, and the next goes on",
         {LineEnds::crLf,
          {"a\r", "", "b\n"},
          0,
          {},
          {Step::word, Step::character, Step::character, Step::character}},
         {{"a|", "\r|", "|ef", "b|"}, "0\n1\n2\n3\n", "", 0, 1}},
        {"an end of input with nothing kept ends one read, and the next reads on",
         {LineEnds::crLf, {"\r\n", "", "Bob\r\n"}, 0, {}, {Step::character, Step::word, Step::word}},
         {{"\n|", "|ef", "Bob|"}, "0\n1\n2\n", "", 0, 2}},
        {"a byte-order mark that a read brings alone is no input",
         {LineEnds::crLf, {"\xef\xbb\xbf", "\r\nBob\r\n"}, 0, {}, {Step::character, Step::word}},
         {{"\n|", "Bob|"}, "0\n1\n", "", 0, 2}},
        {"a byte-order mark that a later read brings first is input",
         {LineEnds::crLf,
          {"\r\n",
           "\xef\xbb\xbf"
           "Bob\r\n"},
          0,
          {},
          {Step::character, Step::word}},
         {{"\n|",
           "\xef\xbb\xbf"
           "Bob|"},
          "0\n1\n",
          "",
          0,
          2}},
        {"a drop before any read reads nothing",
         {LineEnds::lf, {"Bob\n"}, 0, {}, {Step::discard, Step::word}},
         {{"|", "Bob|"}, "0\n1\n", "", 0, 1, 1}},
        {"a read that fails after a mark that came alone: the mark was taken",
         {LineEnds::crLf, {"\xef\xbb\xbf"}, EIO, {}, {Step::character}},
         {{"|b"}, "0\n", "war: read error: Input/output error\n", 1, 0}},
        {"a read that fails after output is lost is never made",
         {LineEnds::lf, {}, EIO, {{0, EPIPE}}, {Step::word}},
         {{"|ef"}, "", "war: write error: Broken pipe\n", 1, 0}},
    };
    for (const auto& c : cases) {
        // The session is played again for the message only when the comparison fails, since the
        // streamed operands are not evaluated otherwise. A session must therefore give the same
        // outcome on a second run.
        EXPECT_EQ(play(c.session), c.outcome) << c.what << "\ngot:\n" << describe(play(c.session));
    }
}

TEST(HoldWindowOpen, WaitsForALineOnlyWhenAloneOnTheConsole) {
    const char* const question = "Press Enter to close this window.\n";
    // The state that a read leaves on std::cin when it meets the end of input before taking
    // anything.
    constexpr std::ios_base::iostate atEnd = std::ios_base::eofbit | std::ios_base::failbit;
    const auto types = ConsoleCapture::Next::types;
    const auto shared = ConsoleCapture::Window::shared;
    const auto alone = ConsoleCapture::Window::ownedAlone;
    const struct {
        const char* what;
        ConsoleCapture::Window window;
        std::ios_base::iostate before;  // what the reads before the question met
        const char* typed;              // typed ahead, before the question
        const char* later;              // typed after it
        // With fails, the read after what was typed ahead gives EIO, so `later` is never brought
        // and must come back whole in `unread`.
        ConsoleCapture::Next next;
        const char* output;
        // For " Lee\n" ahead and "ok\nmore\n" later, the reads bring 13 bytes, the wait drops the
        // first 5 and takes "ok\n", and the 5 bytes of "more\n" are given back.
        const char* unread;
    } cases[] = {
        {"sharing the console: nothing asked, nothing read",
         shared,
         {},
         " Lee\n",
         "\nmore\n",
         types,
         "",
         " Lee\n\nmore\n"},
        {"alone: what was typed ahead is no answer; one line is",
         alone,
         {},
         " Lee\n",
         "ok\nmore\n",
         types,
         question,
         "more\n"},
        {"alone, after the end of input: a console can still give a line", alone, atEnd, "", "\nmore\n",
         types, question, "more\n"},
        {"alone, and input ends", alone, {}, "", "", types, question, ""},
        {"alone, and the read fails: the window goes at once",
         alone,
         {},
         "",
         "\nmore\n",
         ConsoleCapture::Next::fails,
         question,
         "\nmore\n"},
        {"alone, after a failed read: nothing asked, nothing read", alone, std::ios_base::badbit, "",
         "\nmore\n", types, "", "\nmore\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.typed, c.later, c.next, ConsoleCapture::Screen::text, c.window);
        // This must follow the construction of the capture, because installing the console's
        // buffers clears the stream states. The capture's destructor puts the old state back, so
        // the bits do not reach the next row.
        std::cin.setstate(c.before);
        holdWindowOpen();
        // Asked before unread(), which ends the console; after that, output() no longer flushes
        // std::cout.
        EXPECT_EQ(console.output(), c.output) << c.what;
        EXPECT_EQ(console.unread(), c.unread) << c.what;
    }
}

TEST(ScriptedConsole, FinishWritesWhatWasNotFlushedAndGivesTheStreamsBack) {
    const struct {
        const char* what;
        bool finishes;  // false: finish() is never called, and the Console ends without it
        bool alone;     // on a console of its own, whose window waits for Enter
        std::vector<scripted::Write> writes;
        const char* written;
        const char* report;
        // A value of -1 means that finish() was not called, as `status` starts there.
        int status;
    } cases[] = {
        {"written at the end", true, false, {}, "last words", "", 0},
        {"written at the end without finish()", false, false, {}, "last words", "", -1},
        {"lost at the end", true, false, {{0, ENOSPC}}, "", "war: write error: No space left on device\n", 1},
        {"written, then the window's question",
         true,
         true,
         {},
         "last wordsPress Enter to close this window.\n",
         "",
         0},
    };
    for (const auto& c : cases) {
        // The platform is shared by the tests, so without a fresh one the text and errors of the
        // row before would add to this row's.
        scripted::platform = scripted::Platform{};
        scripted::platform.writes = c.writes;
        scripted::platform.alone = c.alone;
        // The one line that answers the window's question in the row that is alone; the other rows
        // ask for no input.
        scripted::platform.reads = {"\n"};
        // Buffers of the test's own, so that the streams' are known afterwards.
        std::istringstream before("");
        std::ostringstream after;
        std::streambuf* const in = std::cin.rdbuf(before.rdbuf());
        std::streambuf* const out = std::cout.rdbuf(after.rdbuf());
        int status = -1;
        {
            Console console(LineEnds::lf);
            // Left unflushed on purpose: the text must still be in the console's buffer when
            // finish() or the destructor runs.
            std::cout << "last words";
            if (c.finishes) {
                status = console.finish();
            }
        }
        // rdbuf(in) puts the real buffer back and returns the one it replaces, so one call both
        // restores the stream and shows that the Console had returned `before`'s buffer. It has to
        // happen before `before` and `after` are destroyed, or the streams would point at dead
        // buffers.
        EXPECT_EQ(std::cin.rdbuf(in), before.rdbuf()) << c.what;
        EXPECT_EQ(std::cout.rdbuf(out), after.rdbuf()) << c.what;
        std::cout.clear();
        EXPECT_EQ(scripted::platform.written, c.written) << c.what;
        // Compared once the Console is gone, so a loss that finish() reported and the destructor
        // reported again would show up here as a doubled message.
        EXPECT_EQ(scripted::platform.errors, c.report) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

TEST(ScriptedConsole, JoinsACrLfSplitAcrossReadsOfEverySize) {
    const std::string typed = "\r\nBob\r\nrest\r\n";
    // The text has 13 bytes. Size 1 parts all three CR LF pairs, size 3 gives "\r\nB", "ob\r",
    // "\nre", "st\r", "\n" and parts the last two, and size 13 brings everything at once.
    for (std::size_t size = 1; size <= typed.size(); ++size) {
        Session session;
        session.ends = LineEnds::crLf;
        for (std::size_t at = 0; at < typed.size(); at += size) {
            // substr() shortens the last piece to what is left. No piece is empty, which matters
            // because an empty read would end the input early.
            session.reads.push_back(typed.substr(at, size));
        }
        session.steps = {Step::character, Step::word, Step::line, Step::line, Step::character};
        // The word stops before its line end, so the first line step takes only that and gives an
        // empty line; the second gives "rest", and the last step meets the end. A CR left unjoined
        // would appear in one of these texts.
        const Outcome outcome{{"\n|", "Bob|", "|", "rest|", "|ef"}, "0\n1\n2\n3\n4\n", "", 0, 0};
        EXPECT_EQ(play(session), outcome) << "reads of " << size << "\ngot:\n" << describe(play(session));
    }
}

}  // namespace
