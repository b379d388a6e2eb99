// The console's edges over the scripted platform, each outcome written out by
// hand and, where the model can say it, given by the model too: reads that
// fail after others, short writes before one fails, the rules at the
// buffers' edges, output left for finish(), the window that waits for Enter,
// and a CR LF split across reads of every size.

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "consoleCapture.h"
#include "consoleSession.h"

namespace {

// The steps and states of the rows below, by their short names.
constexpr Step character = Step::character;
constexpr Step word = Step::word;
constexpr Step line = Step::line;
constexpr Step discard = Step::discard;
constexpr State eof = State::eof;
constexpr State eofAndFail = State::eofAndFail;
constexpr State bad = State::bad;
const char* const kEio = "war: read error: Input/output error\n";

TEST(ScriptedConsole, GivesEachOutcomeItsOwnReason) {
    const struct {
        const char* what;
        Session session;
        Outcome outcome;
    } cases[] = {
        {"a read that fails second: the word it cut short is not taken",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\nBo"}, /*readFailure=*/EIO, /*writes=*/{},
          /*steps=*/{character, word, word}, /*lines=*/{}},
         {/*taken=*/{{"\n"}, {"", bad}, {"", bad}}, /*written=*/"0\n1\n2\n", /*report=*/kEio, /*status=*/1,
          /*leftAt=*/3, /*discards=*/0, /*reads=*/2}},
        {"a read that fails third, after a whole word",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\r\n", "Bob "}, /*readFailure=*/EIO, /*writes=*/{},
          /*steps=*/{character, word, line}, /*lines=*/{}},
         {/*taken=*/{{"\n"}, {"Bob"}, {"", bad}}, /*written=*/"0\n1\n2\n", /*report=*/kEio, /*status=*/1,
          /*leftAt=*/6, /*discards=*/0, /*reads=*/3}},
        {"a short write, then one that fails: nothing more is read, and the rest is given back",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\nBob rest\n"}, /*readFailure=*/0,
          /*writes=*/{{/*most=*/1, /*error=*/0}, {/*most=*/1, /*error=*/0}, {/*most=*/0, /*error=*/ENOSPC}},
          /*steps=*/{character, word}, /*lines=*/{}},
         {/*taken=*/{{"\n"}, {"", eofAndFail}}, /*written=*/"0\n",
          /*report=*/"war: write error: No space left on device\n", /*status=*/1, /*leftAt=*/1,
          /*discards=*/0, /*reads=*/1}},
        {"a write that takes nothing",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\nBob\n"}, /*readFailure=*/0,
          /*writes=*/{{/*most=*/0, /*error=*/0}}, /*steps=*/{word}, /*lines=*/{}},
         {/*taken=*/{{"", eofAndFail}}, /*written=*/"", /*report=*/"war: write error\n", /*status=*/1,
          /*leftAt=*/0, /*discards=*/0, /*reads=*/0}},
        {"a discard of typed-ahead input discards an end of file already read behind a CR",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"a\r", "", "b\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{word, discard, character}, /*lines=*/{}},
         {/*taken=*/{{"a"}, {""}, {"b"}}, /*written=*/"0\n1\n2\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/3,
          /*discards=*/1, /*reads=*/3}},
        {"a discard reads on to the end of a line that arrives in pieces, of one byte too",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann", " ", "x", "\n", "ok\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{word, discard, line}, /*lines=*/{}},
         {/*taken=*/{{"Ann"}, {""}, {"ok"}}, /*written=*/"0\n1\n2\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/9, /*discards=*/1, /*reads=*/5}},
        {"an end of file behind a CR ends one read, and the next goes on",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"a\r", "", "b\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{word, character, character, character}, /*lines=*/{}},
         {/*taken=*/{{"a"}, {"\r"}, {"", eofAndFail}, {"b"}}, /*written=*/"0\n1\n2\n3\n", /*report=*/"",
          /*status=*/0, /*leftAt=*/3, /*discards=*/0, /*reads=*/3}},
        {"an end of file with nothing kept ends one read, and the next reads on",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\r\n", "", "Bob\r\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{character, word, word}, /*lines=*/{}},
         {/*taken=*/{{"\n"}, {"", eofAndFail}, {"Bob"}}, /*written=*/"0\n1\n2\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/5, /*discards=*/0, /*reads=*/3}},
        {"a BOM that a read brings alone is no input",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\xef\xbb\xbf", "\r\nBob\r\n"}, /*readFailure=*/0,
          /*writes=*/{},
          /*steps=*/{character, word}, /*lines=*/{}},
         {/*taken=*/{{"\n"}, {"Bob"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0, /*leftAt=*/8,
          /*discards=*/0, /*reads=*/2}},
        {"a BOM that a later read brings first is input",
         {/*ends=*/LineEnds::crLf, /*reads=*/
          {"\r\n",
           "\xef\xbb\xbf"
           "Bob\r\n"},
          /*readFailure=*/0,
          /*writes=*/{},
          /*steps=*/{character, word},
          /*lines=*/{}},
         {/*taken=*/{{"\n"},
                     {"\xef\xbb\xbf"
                      "Bob"}},
          /*written=*/"0\n1\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/8, /*discards=*/0, /*reads=*/2}},
        {"a discard before any read reads nothing",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Bob\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{discard, word}, /*lines=*/{}},
         {/*taken=*/{{""}, {"Bob"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0, /*leftAt=*/3,
          /*discards=*/1, /*reads=*/1}},
        {"a read that fails after a BOM that came alone: the BOM was taken",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\xef\xbb\xbf"}, /*readFailure=*/EIO, /*writes=*/{},
          /*steps=*/{character}, /*lines=*/{}},
         {/*taken=*/{{"", bad}}, /*written=*/"0\n", /*report=*/kEio, /*status=*/1, /*leftAt=*/3,
          /*discards=*/0, /*reads=*/2}},
        {"a character that two reads bring is taken whole",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\xc3", "\xa9\nAnn\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{character, word}, /*lines=*/{}},
         {/*taken=*/{{"\xc3\xa9"}, {"Ann"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0, /*leftAt=*/6,
          /*discards=*/0, /*reads=*/2}},
        {"a character of four bytes that two reads bring is taken whole",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\xf0\x9f", "\x98\x80\nAnn\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{character, word}, /*lines=*/{}},
         {/*taken=*/{{"\xf0\x9f\x98\x80"}, {"Ann"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/8, /*discards=*/0, /*reads=*/2}},
        {"a character cut short by the end of file is one key, and the end ends the next read",
         {/*ends=*/LineEnds::lf, /*reads=*/{"\xe6\x97", "", "x\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{character, word, word}, /*lines=*/{}},
         {/*taken=*/{{"\xe6\x97"}, {"", eofAndFail}, {"x"}}, /*written=*/"0\n1\n2\n", /*report=*/"",
          /*status=*/0,
          /*leftAt=*/3, /*discards=*/0, /*reads=*/3}},
        {"a read that fails while a character is undecided: nothing is taken",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\xc3"}, /*readFailure=*/EIO, /*writes=*/{},
          /*steps=*/{character, word}, /*lines=*/{}},
         {/*taken=*/{{"", bad}, {"", bad}}, /*written=*/"0\n1\n", /*report=*/kEio, /*status=*/1, /*leftAt=*/1,
          /*discards=*/0, /*reads=*/2}},
        {"a read that fails after output is lost is never made",
         {/*ends=*/LineEnds::lf, /*reads=*/{}, /*readFailure=*/EIO,
          /*writes=*/{{/*most=*/0, /*error=*/EPIPE}},
          /*steps=*/{word}, /*lines=*/{}},
         {/*taken=*/{{"", eofAndFail}}, /*written=*/"", /*report=*/"war: write error: Broken pipe\n",
          /*status=*/1, /*leftAt=*/0, /*discards=*/0, /*reads=*/0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(play(c.session), c.outcome) << c.what;
        EXPECT_EQ(model(c.session), c.outcome) << c.what << ", by the model";
    }
}

// One key, as a person presses it, followed by a name: the key read takes
// the whole key and leaves the name whole, from what the reads brought.
TEST(ScriptedConsole, TakesOneKeyWhole) {
    const std::string thumbsUpWithTone = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";  // U+1F44D U+1F3FD
    const std::string womanAtAComputer =
        "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb";  // U+1F469 ZWJ U+1F4BB
    const std::string indicatorF = "\xf0\x9f\x87\xab";
    const std::string indicatorR = "\xf0\x9f\x87\xb7";
    const std::string acute = "\xcc\x81";  // U+0301, a combining mark
    const struct {
        const char* what;
        LineEnds ends;
        scripted::Reads reads;
        std::vector<Took> taken;  // by the key read, then by the word read
    } cases[] = {
        {"an emoji with a skin tone",
         LineEnds::lf,
         {thumbsUpWithTone + "\nBob\n"},
         {{thumbsUpWithTone}, {"Bob"}}},
        {"a ZWJ sequence", LineEnds::crLf, {womanAtAComputer + "\r\nBob\r\n"}, {{womanAtAComputer}, {"Bob"}}},
        {"a flag, and a regional indicator after it that starts the next pair",
         LineEnds::lf,
         {indicatorF + indicatorR + indicatorF + "\n"},
         {{indicatorF + indicatorR}, {indicatorF}}},
        {"e and a combining accent", LineEnds::crLf, {"e" + acute + "\r\nBob\r\n"}, {{"e" + acute}, {"Bob"}}},
        {"a Hangul syllable of three jamo",
         LineEnds::lf,
         {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8"
          "Bob\n"},
         {{"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8"}, {"Bob"}}},
        {"a letter ends before the next letter", LineEnds::lf, {"Alice\n"}, {{"A"}, {"lice"}}},
        {"a mark that the next read brings is not waited for",
         LineEnds::lf,
         {"e", acute + "\nBob\n"},
         {{"e"}, {acute}}},
        {"a Latin-1 byte is one key", LineEnds::crLf, {"\xe9x\r\n"}, {{"\xe9"}, {"x"}}},
        {"a character cut short before the line's end",
         LineEnds::lf,
         {"\xe6\x97\nBob\n"},
         {{"\xe6\x97"}, {"Bob"}}},
        {"a byte that becomes U+FFFD takes no mark after it",
         LineEnds::lf,
         {"\xe9" + acute + "\n"},
         {{"\xe9"}, {acute}}},
        {"an arrow: CSI and a final byte", LineEnds::lf, {"\x1b[A\nBob\n"}, {{"\x1b[A"}, {"Bob"}}},
        {"Ctrl and an arrow: CSI, parameters and a final byte",
         LineEnds::crLf,
         {"\x1b[1;5A\r\nBob\r\n"},
         {{"\x1b[1;5A"}, {"Bob"}}},
        {"CSI with an intermediate byte", LineEnds::lf, {"\x1b[2 qBob\n"}, {{"\x1b[2 q"}, {"Bob"}}},
        {"Delete: CSI, a parameter and the highest final byte",
         LineEnds::lf,
         {"\x1b[3~Bob\n"},
         {{"\x1b[3~"}, {"Bob"}}},
        {"the lowest and highest parameter and intermediate bytes, and the lowest final byte",
         LineEnds::lf,
         {"\x1b[0? /@Bob\n"},
         {{"\x1b[0? /@"}, {"Bob"}}},
        {"a byte below the final bytes after an intermediate byte ends the sequence",
         LineEnds::lf,
         {"\x1b[ 0\n"},
         {{"\x1b[ "}, {"0"}}},
        {"a byte past the final bytes ends the sequence",
         LineEnds::lf,
         {"\x1b[\x7f\n"},
         {{"\x1b["}, {"\x7f"}}},
        {"F1: SS3 and a final byte", LineEnds::lf, {"\x1bOP\nBob\n"}, {{"\x1bOP"}, {"Bob"}}},
        {"SS3 and the lowest and highest final bytes",
         LineEnds::lf,
         {"\x1bO@\x1bO~\n"},
         {{"\x1bO@"}, {"\x1bO~"}}},
        {"SS3 and a byte below the final bytes", LineEnds::lf, {"\x1bO?\n"}, {{"\x1bO"}, {"?"}}},
        {"SS3 and a byte past the final bytes", LineEnds::lf, {"\x1bO\x7f\n"}, {{"\x1bO"}, {"\x7f"}}},
        {"Alt and O, with no final byte after it", LineEnds::lf, {"\x1bO\nBob\n"}, {{"\x1bO"}, {"Bob"}}},
        {"Alt and a letter outside ASCII",
         LineEnds::lf,
         {"\x1b\xc3\xa9"
          "Bob\n"},
         {{"\x1b\xc3\xa9"}, {"Bob"}}},
        {"Alt and Enter, on Windows text", LineEnds::crLf, {"\x1b\r\nBob\r\n"}, {{"\x1b\n"}, {"Bob"}}},
        {"an escape that ends a read is the Escape key", LineEnds::lf, {"\x1b", "[A\n"}, {{"\x1b"}, {"[A"}}},
        {"a control sequence that the next read goes on with",
         LineEnds::lf,
         {"\x1b[1", ";5A\n"},
         {{"\x1b[1"}, {";5A"}}},
        {"an escape before a CR that the next read may join to an LF",
         LineEnds::crLf,
         {"\x1b\r", "\nBob\r\n"},
         {{"\x1b"}, {"Bob"}}},
        {"an escape before Ctrl+Z", LineEnds::crLf, {"\x1b\x1a"}, {{"\x1b"}, {"", eofAndFail}}},
        {"an escape before a character cut short", LineEnds::lf, {"\x1b\xc3"}, {{"\x1b"}, {"\xc3", eof}}},
        {"an escape before a continuation byte", LineEnds::lf, {"\x1b\x80x\n"}, {{"\x1b"}, {"\x80x"}}},
        {"an escape before an overlong sequence",
         LineEnds::lf,
         {"\x1b\xc0\x80x\n"},
         {{"\x1b"}, {"\xc0\x80x"}}},
    };
    for (const auto& c : cases) {
        const Session session{c.ends, c.reads, 0, {}, {character, word}, {}};
        EXPECT_EQ(play(session).taken, c.taken) << c.what;
        EXPECT_EQ(model(session).taken, c.taken) << c.what << ", by the model";
    }
}

// The rules that the console and its model state alike, pinned at the
// buffers' edges by outcomes worked out by hand.
TEST(ScriptedConsole, KeepsItsRulesAtTheBuffersEdges) {
    const std::string a4091(4091, 'a');
    const std::string a4095(4095, 'a');
    const std::string a5000(5000, 'a');
    const std::string x5000(5000, 'x');
    const std::string line5000(5000, '=');
    const std::string bom = "\xef\xbb\xbf";
    const struct {
        const char* what;
        Session session;
        Outcome outcome;
    } cases[] = {
        {"a discard reads on through a line longer than the buffer, to its end and no further",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann " + a5000 + "\n", "ok\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{word, discard, line}, /*lines=*/{}},
         {/*taken=*/{{"Ann"}, {""}, {"ok"}}, /*written=*/"0\n1\n2\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/5008, /*discards=*/1, /*reads=*/3}},
        {"a discard stops at a line's end that fills the buffer, though the same read brings more",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann " + a4091 + "\nok\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{word, discard, line}, /*lines=*/{}},
         {/*taken=*/{{"Ann"}, {""}, {"ok"}}, /*written=*/"0\n1\n2\n", /*report=*/"", /*status=*/0,
          /*leftAt=*/4099, /*discards=*/1, /*reads=*/2}},
        {"a CR last in a full buffer is held back until the next read brings its LF",
         {/*ends=*/LineEnds::crLf, /*reads=*/{a4095 + "\r\nBob\r\n"}, /*readFailure=*/0, /*writes=*/{},
          /*steps=*/{line, word}, /*lines=*/{}},
         {/*taken=*/{{a4095}, {"Bob"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0, /*leftAt=*/4100,
          /*discards=*/0, /*reads=*/2}},
        {"a BOM's first byte alone is held back, and the BOM skipped when the next read, larger than the "
         "room, completes it",
         {/*ends=*/LineEnds::crLf, /*reads=*/{"\xef", bom.substr(1) + x5000 + "\r\nok\r\n"},
          /*readFailure=*/0,
          /*writes=*/{}, /*steps=*/{line, word}, /*lines=*/{}},
         {/*taken=*/{{x5000}, {"ok"}}, /*written=*/"0\n1\n", /*report=*/"", /*status=*/0, /*leftAt=*/5007,
          /*discards=*/0, /*reads=*/3}},
        {"a line longer than the output buffer is written whole",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann\n"}, /*readFailure=*/0, /*writes=*/{}, /*steps=*/{word},
          /*lines=*/{line5000 + "\n"}},
         {/*taken=*/{{"Ann"}}, /*written=*/line5000 + "\n", /*report=*/"", /*status=*/0, /*leftAt=*/3,
          /*discards=*/0, /*reads=*/1}},
        {"a line longer than the output buffer goes out in pieces of its size, each through short writes",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann\n"}, /*readFailure=*/0,
          /*writes=*/{{/*most=*/4000, /*error=*/0}, {/*most=*/100, /*error=*/0}, {/*most=*/0, /*error=*/0}},
          /*steps=*/{word}, /*lines=*/{line5000 + "\n"}},
         {/*taken=*/{{"", eofAndFail}}, /*written=*/line5000.substr(0, 4096), /*report=*/"war: write error\n",
          /*status=*/1, /*leftAt=*/0, /*discards=*/0, /*reads=*/0}},
        {"a line longer than the output buffer whose first piece fails: nothing more of it is written",
         {/*ends=*/LineEnds::lf, /*reads=*/{"Ann\n"}, /*readFailure=*/0,
          /*writes=*/{{/*most=*/0, /*error=*/EPIPE}}, /*steps=*/{word}, /*lines=*/{line5000 + "\n"}},
         {/*taken=*/{{"", eofAndFail}}, /*written=*/"", /*report=*/"war: write error: Broken pipe\n",
          /*status=*/1, /*leftAt=*/0, /*discards=*/0, /*reads=*/0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(play(c.session), c.outcome) << c.what;
        EXPECT_EQ(model(c.session), c.outcome) << c.what << ", by the model";
    }
}

TEST(HoldWindowOpen, WaitsForALineOnlyWhenAloneOnTheConsole) {
    const char* const question = "Press Enter to close this window.\n";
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
        ConsoleCapture::Next next;
        const char* output;
        const char* unread;
    } cases[] = {
        {"sharing the console: nothing asked, nothing read", /*window=*/shared, /*before=*/{},
         /*typed=*/" Lee\n",
         /*later=*/"\nmore\n", /*next=*/types, /*output=*/"", /*unread=*/" Lee\n\nmore\n"},
        {"alone: what was typed ahead is no answer; one line is", /*window=*/alone, /*before=*/{},
         /*typed=*/" Lee\n", /*later=*/"ok\nmore\n", /*next=*/types, /*output=*/question,
         /*unread=*/"more\n"},
        {"alone, after the end of file: a console can still give a line", /*window=*/alone, /*before=*/atEnd,
         /*typed=*/"", /*later=*/"\nmore\n", /*next=*/types, /*output=*/question, /*unread=*/"more\n"},
        {"alone, and input ends", /*window=*/alone, /*before=*/{}, /*typed=*/"", /*later=*/"", /*next=*/types,
         /*output=*/question, /*unread=*/""},
        {"alone, and the read fails: the window goes at once", /*window=*/alone, /*before=*/{}, /*typed=*/"",
         /*later=*/"\nmore\n", /*next=*/ConsoleCapture::Next::fails, /*output=*/question,
         /*unread=*/"\nmore\n"},
        {"alone, after a failed read: nothing asked, nothing read", /*window=*/alone,
         /*before=*/std::ios_base::badbit, /*typed=*/"", /*later=*/"\nmore\n", /*next=*/types, /*output=*/"",
         /*unread=*/"\nmore\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.typed, c.later, c.next, ConsoleCapture::Screen::text, c.window);
        std::cin.setstate(c.before);
        holdWindowOpen();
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
        std::vector<scripted::Write> errorWrites;
        const char* written;
        const char* report;
        int status;
    } cases[] = {
        {"written at the end", /*finishes=*/true, /*alone=*/false, /*writes=*/{}, /*errorWrites=*/{},
         /*written=*/"last words", /*report=*/"", /*status=*/0},
        {"written at the end without finish()", /*finishes=*/false, /*alone=*/false, /*writes=*/{},
         /*errorWrites=*/{}, /*written=*/"last words", /*report=*/"", /*status=*/-1},
        {"lost at the end", /*finishes=*/true, /*alone=*/false, /*writes=*/{{/*most=*/0, /*error=*/ENOSPC}},
         /*errorWrites=*/{}, /*written=*/"", /*report=*/"war: write error: No space left on device\n",
         /*status=*/1},
        {"lost at the end, the report written whole through short writes", /*finishes=*/true, /*alone=*/false,
         /*writes=*/{{/*most=*/0, /*error=*/ENOSPC}},
         /*errorWrites=*/{{/*most=*/10, /*error=*/0}, {/*most=*/1, /*error=*/0}}, /*written=*/"",
         /*report=*/"war: write error: No space left on device\n", /*status=*/1},
        {"lost at the end, and standard error fails partway: the status says so all the same",
         /*finishes=*/true,
         /*alone=*/false, /*writes=*/{{/*most=*/0, /*error=*/ENOSPC}},
         /*errorWrites=*/{{/*most=*/10, /*error=*/0}, {/*most=*/0, /*error=*/EIO}}, /*written=*/"",
         /*report=*/"war: write", /*status=*/1},
        {"lost at the end, and standard error takes nothing: nothing more is tried", /*finishes=*/true,
         /*alone=*/false, /*writes=*/{{/*most=*/0, /*error=*/ENOSPC}},
         /*errorWrites=*/{{/*most=*/0, /*error=*/0}}, /*written=*/"", /*report=*/"", /*status=*/1},
        {"written, then the window's question", /*finishes=*/true, /*alone=*/true, /*writes=*/{},
         /*errorWrites=*/{}, /*written=*/"last wordsPress Enter to close this window.\n", /*report=*/"",
         /*status=*/0},
    };
    for (const auto& c : cases) {
        scripted::platform = scripted::Platform{};
        scripted::platform.writes = c.writes;
        scripted::platform.errorWrites = c.errorWrites;
        scripted::platform.alone = c.alone;
        scripted::platform.reads = {"\n"};
        // Buffers of the test's own, so that the streams' are known afterwards.
        std::istringstream before("");
        std::ostringstream after;
        std::streambuf* const in = std::cin.rdbuf(before.rdbuf());
        std::streambuf* const out = std::cout.rdbuf(after.rdbuf());
        int status = -1;
        {
            Console console(LineEnds::lf);
            std::cout << "last words";
            if (c.finishes) {
                status = console.finish();
            }
        }
        EXPECT_EQ(std::cin.rdbuf(in), before.rdbuf()) << c.what;
        EXPECT_EQ(std::cout.rdbuf(out), after.rdbuf()) << c.what;
        std::cout.clear();
        EXPECT_EQ(scripted::platform.written, c.written) << c.what;
        EXPECT_EQ(scripted::platform.errors, c.report) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
}

// When memory for a word runs out, the stream marks itself bad, with no read
// that failed: the report says so in a line of its own.
TEST(ScriptedConsole, ReportsInputLostForLackOfMemory) {
    scripted::platform = scripted::Platform{};
    scripted::platform.reads = {"\nBob\n"};
    int status = -1;
    {
        Console console(LineEnds::lf);
        std::cin.setstate(std::ios_base::badbit);
        status = console.finish();
    }
    std::cin.clear();
    EXPECT_EQ(scripted::platform.errors, "war: out of memory for the input\n");
    EXPECT_EQ(status, 1);
}

TEST(ScriptedConsole, JoinsACrLfSplitAcrossReadsOfEverySize) {
    const std::string typed = "\r\nBob\r\nrest\r\n";
    for (std::size_t size = 1; size <= typed.size(); ++size) {
        Session session;
        session.ends = LineEnds::crLf;
        for (std::size_t at = 0; at < typed.size(); at += size) {
            session.reads.add(std::string_view(typed).substr(at, size));
        }
        session.steps = {character, word, line, line, character};
        // Every piece is read, then one read meets the end of file.
        const std::size_t reads = (typed.size() + size - 1) / size + 1;
        const Outcome outcome{/*taken=*/{{"\n"}, {"Bob"}, {""}, {"rest"}, {"", eofAndFail}},
                              /*written=*/"0\n1\n2\n3\n4\n",
                              /*report=*/"",
                              /*status=*/0,
                              /*leftAt=*/static_cast<std::ptrdiff_t>(typed.size()),
                              /*discards=*/0,
                              /*reads=*/reads};
        EXPECT_EQ(play(session), outcome) << "reads of " << size;
        EXPECT_EQ(model(session), outcome) << "reads of " << size << ", by the model";
    }
}

}  // namespace
