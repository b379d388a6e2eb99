// The UTF-16 of a Windows console and the UTF-8 that the program keeps, at
// every split of the text into pieces, on every platform.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/utf16.h"
#include "support/utf16le.h"

namespace {

// Names in several scripts, as UTF-16 and as UTF-8.
// NOLINTBEGIN(cert-err58-cpp): a test that cannot allocate at start has nothing to report
const struct {
    const char* what;
    std::u16string utf16;
    std::string utf8;
} kNames[] = {
    {"Latin-1", u"Jos\u00e9", "Jos\xc3\xa9"},
    {"a diaeresis", u"Zo\u00eb", "Zo\xc3\xab"},
    {"Latin Extended-A", u"\u0141ukasz", "\xc5\x81ukasz"},
    {"CJK", u"\u65e5\u672c\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    {"outside the Basic Multilingual Plane", u"A\U0001F600b",
     "A\xf0\x9f\x98\x80"
     "b"},
    {"the last code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
    {"the first and last code points of each length", u"\x7f\x80\u07ff\u0800\uffff\U00010000",
     "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80"},
    {"the code points beside the surrogates", u"\ud7ff\ue000", "\xed\x9f\xbf\xee\x80\x80"},
    {"a code point for each first byte of its own range", u"\u1000\U00040000\U000FFFFF\U00100000",
     "\xe1\x80\x80\xf1\x80\x80\x80\xf3\xbf\xbf\xbf\xf4\x80\x80\x80"},
};
// NOLINTEND(cert-err58-cpp)

// `text` converted by a new Converter in two pieces, cut at `split`.
template <typename Converter, typename Output, typename Input>
Output inTwoPieces(const Input& text, std::size_t split) {
    Converter converter;
    Output out;
    converter.convert(text.data(), split, out);
    converter.convert(text.data() + split, text.size() - split, out);
    return out;
}

std::string utf8Of(const std::u16string& units, std::size_t split) {
    return inTwoPieces<Utf16ToUtf8, std::string>(units, split);
}

std::u16string utf16Of(const std::string& bytes, std::size_t split) {
    return inTwoPieces<Utf8ToUtf16, std::u16string>(bytes, split);
}

TEST(Utf16, EveryNameConvertsBothWaysAtEverySplit) {
    for (const auto& name : kNames) {
        for (std::size_t split = 0; split <= name.utf16.size(); ++split) {
            EXPECT_EQ(utf8Of(name.utf16, split), name.utf8) << name.what << ", split at " << split;
        }
        for (std::size_t split = 0; split <= name.utf8.size(); ++split) {
            EXPECT_EQ(utf16Of(name.utf8, split), name.utf16) << name.what << ", split at " << split;
        }
        // A byte at a time.
        Utf8ToUtf16 encoder;
        std::u16string out;
        for (const char byte : name.utf8) {
            encoder.convert(&byte, 1, out);
        }
        EXPECT_EQ(out, name.utf16) << name.what << ", a byte at a time";
    }
}

TEST(Utf16, WhatIsNotWellFormedBecomesTheReplacementCharacter) {
    const std::u16string r = u"\ufffd";
    const struct {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } bytes[] = {
        {"a byte of code page 1252, then the line break after it", "Jos\xe9\n", u"Jos" + r + u"\n"},
        {"a byte that cannot start a sequence",
         "\xff"
         "a",
         r + u"a"},
        {"a continuation byte alone",
         "\x80"
         "a",
         r + u"a"},
        {"a whole sequence, then a continuation byte alone",
         "\xc3\xa9\x80"
         "a",
         u"\u00e9" + r + u"a"},
        // The Unicode Standard's recommended practice: one for each maximal subpart.
        {"a sequence of three cut short by a letter",
         "\xe6\x97"
         "a",
         r + u"a"},
        {"a sequence of four cut short by a letter",
         "\xf0\x9f\x98"
         "a",
         r + u"a"},
        {"a sequence cut short by the start of another", "\xe6\x97\xc3\xa9", r + u"\u00e9"},
        {"a sequence cut short by a byte that starts none", "\xe6\x97\xff", r + r},
        {"an overlong form", "\xc0\xaf", r + r},
        {"an overlong form of three bytes", "\xe0\x80\xaf", r + r + r},
        {"a surrogate", "\xed\xa0\x80", r + r + r},
        {"past U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
    };
    for (const auto& c : bytes) {
        for (std::size_t split = 0; split <= c.utf8.size(); ++split) {
            EXPECT_EQ(utf16Of(c.utf8, split), c.utf16) << c.what << ", split at " << split;
        }
    }
    const struct {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } units[] = {
        {"a low surrogate alone",
         u"a\xdc00"
         u"b",
         "a\xef\xbf\xbd"
         "b"},
        {"a high surrogate before a letter",
         u"a\xd83d"
         u"b",
         "a\xef\xbf\xbd"
         "b"},
        {"two high surrogates, then a low one", u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
    };
    for (const auto& c : units) {
        for (std::size_t split = 0; split <= c.utf16.size(); ++split) {
            EXPECT_EQ(utf8Of(c.utf16, split), c.utf8) << c.what << ", split at " << split;
        }
    }
}

// A console that returns the pieces of UTF-16 in turn, then the end of file;
// or fails instead of its last piece when that is null.
class ScriptedConsole {
public:
    explicit ScriptedConsole(std::vector<std::u16string> pieces, bool failsLast = false)
        : pieces_(std::move(pieces)), failsLast_(failsLast) {}

    std::ptrdiff_t operator()(char16_t* units, std::size_t most) {
        if (next_ == pieces_.size()) {
            return 0;
        }
        if (failsLast_ && next_ + 1 == pieces_.size()) {
            errno = EIO;
            return -1;
        }
        const std::u16string& piece = pieces_[next_++];
        EXPECT_LE(piece.size(), most);
        piece.copy(units, piece.size());
        return static_cast<std::ptrdiff_t>(piece.size());
    }

private:
    std::vector<std::u16string> pieces_;
    bool failsLast_;
    std::size_t next_ = 0;
};

// Reads `count` bytes at a time until the end of file or a failure; returns
// what was read, then "|end" or "|failed".
std::string readAll(Utf16Input& input, ScriptedConsole& console, std::size_t count) {
    std::string text;
    std::string chunk(count, '\0');
    for (;;) {
        const std::ptrdiff_t got = input.read(chunk.data(), count, console);
        if (got <= 0) {
            return text + (got == 0 ? "|end" : "|failed");
        }
        text.append(chunk, 0, static_cast<std::size_t>(got));
    }
}

TEST(Utf16Input, KeepsWhatDoesNotFitForTheNextRead) {
    for (const auto& name : kNames) {
        const std::u16string line = name.utf16 + u"\r\n";
        // The console's line in two reads, split at every unit; read a byte, or more, at a time.
        for (std::size_t split = 1; split < line.size(); ++split) {
            for (std::size_t count = 1; count <= name.utf8.size() + 2; ++count) {
                Utf16Input input;
                ScriptedConsole console({line.substr(0, split), line.substr(split)});
                EXPECT_EQ(readAll(input, console, count), name.utf8 + "\r\n|end")
                    << name.what << ", split at " << split << ", " << count << " at a time";
            }
        }
    }
}

TEST(Utf16Input, EndsWhereReadFileWouldAndFailsWithTheReadsReason) {
    const struct {
        const char* what;
        std::vector<std::u16string> pieces;
        bool failsLast;
        std::string read;
    } cases[] = {
        {"Ctrl+Z first in a read ends the input, and the rest of it goes",
         {u"\x1a"
          u"ab\r\n",
          u"cd\r\n"},
         false,
         "|end"},
        {"Ctrl+Z later in a read ends the text before it, and the rest of it goes",
         {u"a\x1a"
          u"b\r\n",
          u"cd\r\n"},
         false,
         "a|end"},
        {"a high surrogate before Ctrl+Z has no partner",
         {u"a\xd83d\x1a"
          u"b\r\n"},
         false,
         "a\xef\xbf\xbd|end"},
        {"a read that fails", {u"ab\r\n", u""}, true, "ab\r\n|failed"},
        {"a high surrogate alone in a read waits for its partner",
         {u"a\xd83d", u"\xde00\r\n"},
         false,
         "a\xf0\x9f\x98\x80\r\n|end"},
    };
    for (const auto& c : cases) {
        Utf16Input input;
        ScriptedConsole console(c.pieces, c.failsLast);
        EXPECT_EQ(readAll(input, console, 4096), c.read) << c.what;
    }
    // After Ctrl+Z the next read waits for a new line, as a console can still
    // give one: the rest of Ctrl+Z's line goes, however many reads of the
    // console it takes, and wherever in them Ctrl+Z is.
    const std::u16string blanks(Utf16Input::kUnits - 1, u' ');
    const std::u16string letters(Utf16Input::kUnits - 2, u'x');
    const struct {
        const char* what;
        std::vector<std::u16string> line;  // the reads of Ctrl+Z's line
        std::string before;                // what is read of it
    } lines[] = {
        {"first, in a line of one read", {u"\x1a\r\n"}, ""},
        {"after a blank, in a line of one read", {u" \x1a\r\n"}, " "},
        {"last in a full read, its line's end in the next",
         {blanks + u"\x1a", u"Bob\r\n"},
         std::string(blanks.size(), ' ')},
        {"second in a full read, its line's rest in two more",
         {u"a\x1a" + letters, letters, u"Bob\r\n"},
         "a"},
        {"second in a full read, its line's rest in reads of one unit",
         {u"a\x1a" + letters, u"x", u"\r\n"},
         "a"},
    };
    for (const auto& c : lines) {
        Utf16Input input;
        std::vector<std::u16string> pieces = c.line;
        pieces.emplace_back(u"Ann\r\n");
        ScriptedConsole console(pieces);
        EXPECT_EQ(readAll(input, console, 4096), c.before + "|end") << c.what;
        EXPECT_EQ(readAll(input, console, 4096), "Ann\r\n|end") << c.what;
    }
    // A read that fails while the rest of the line goes fails the read after
    // the end with its errno, and the reads after that ask the console again.
    {
        Utf16Input input;
        ScriptedConsole console({u"a\x1a" + letters, u""}, true);
        EXPECT_EQ(readAll(input, console, 4096), "a|end");
        for (int read = 0; read < 2; ++read) {
            char byte = 0;
            errno = 0;
            EXPECT_EQ(input.read(&byte, 1, console), -1);
            EXPECT_EQ(errno, EIO);
        }
    }
    // The console's end while the rest goes is an end, whatever errno held.
    {
        Utf16Input input;
        ScriptedConsole console({u"a\x1a" + letters});
        errno = EIO;
        EXPECT_EQ(readAll(input, console, 4096), "a|end");
        EXPECT_EQ(readAll(input, console, 4096), "|end");
    }
}

TEST(Utf16Input, DiscardsWhatWasReadButNotReturned) {
    // The first read ends in a high surrogate, which a discard forgets too:
    // the low one that comes next is alone.
    Utf16Input input;
    ScriptedConsole console({u"ab\xd83d", u"\xde00x\r\n"});
    char data[16];
    ASSERT_EQ(input.read(data, 1, console), 1);
    EXPECT_EQ(data[0], 'a');
    input.discard();
    std::string rest;
    for (std::ptrdiff_t got; (got = input.read(data, sizeof data, console)) > 0;) {
        rest.append(data, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(rest,
              "\xef\xbf\xbd"
              "x\r\n");
}

}  // namespace

// A file or a pipe that returns the pieces in turn, each in reads of at most
// what is asked, then the end of file, or a failure with errno `failure`.
class ScriptedFile {
public:
    explicit ScriptedFile(std::vector<std::string> pieces, int failure = 0)
        : pieces_(std::move(pieces)), failure_(failure) {}

    std::ptrdiff_t operator()(char* bytes, std::size_t most) {
        ++calls_;
        while (next_ < pieces_.size() && pieces_[next_].empty()) {
            ++next_;
        }
        if (next_ == pieces_.size()) {
            errno = failure_;
            return failure_ != 0 ? -1 : 0;
        }
        std::string& piece = pieces_[next_];
        const std::size_t given = std::min(most, piece.size());
        piece.copy(bytes, given);
        piece.erase(0, given);
        return static_cast<std::ptrdiff_t>(given);
    }

    /// How many reads were made.
    int calls() const { return calls_; }

private:
    std::vector<std::string> pieces_;
    int failure_;
    std::size_t next_ = 0;
    int calls_ = 0;
};

// All that `input` reads of `file`, `count` bytes at a time, then "|end".
std::string readAll(Utf16FileInput& input, ScriptedFile file, std::size_t count) {
    std::string text;
    std::string chunk(count, '\0');
    for (std::ptrdiff_t got; (got = input.read(chunk.data(), count, file)) > 0;) {
        text.append(chunk, 0, static_cast<std::size_t>(got));
    }
    return text + "|end";
}

TEST(Utf16FileInput, ReadsUtf16AfterItsByteOrderMarkAndAnyOtherFileAsBytes) {
    const std::string bom = "\xef\xbb\xbf";  // U+FEFF in UTF-8, which the console skips first in Windows text
    const std::string r = "\xef\xbf\xbd";
    std::vector<std::pair<std::string, std::string>> cases;  // the file, and what is read
    for (const auto& name : kNames) {
        cases.emplace_back(utf16le(u"\ufeff" + name.utf16 + u"\r\n"), bom + name.utf8 + "\r\n");
    }
    const std::pair<std::string, std::string> others[] = {
        {utf16le(u"\ufeffAnn") + "x", bom + "Ann" + r},  // an odd last byte
        {utf16le(u"\ufeffA\xd83d"), bom + "A" + r},      // a high surrogate last
        {utf16le(u"\ufeff\xde00z"), bom + r + "z"},      // a low surrogate alone
        {utf16le(u"\ufeff\r\n\x1a"), bom + "\r\n\x1a"},  // Ctrl+Z is text, for the console to end
        {"\xff", "\xff"},                                // the mark's first byte alone
        {"\xff"
         "ab",
         "\xff"
         "ab"},                                      // the mark's first byte, then another
        {utf16le(u"\ufffeA"), utf16le(u"\ufffeA")},  // the mark of UTF-16BE: bytes
        {"\xef\xbb\xbf"
         "Ann\r\n",
         "\xef\xbb\xbf"
         "Ann\r\n"},        // UTF-8 with its mark: bytes
        {"\xff\xfe", bom},  // the mark alone
        {"", ""},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    for (const auto& [file, text] : cases) {
        // The file in two pieces, split at every byte; read a byte, or more, at a time.
        for (std::size_t split = 0; split <= file.size(); ++split) {
            for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
                Utf16FileInput input;
                EXPECT_EQ(readAll(input, ScriptedFile({file.substr(0, split), file.substr(split)}), count),
                          text + "|end")
                    << "file " << testing::PrintToString(file) << ", split at " << split << ", " << count
                    << " at a time";
            }
        }
    }
}

TEST(Utf16FileInput, CountsWhatWasNotTakenInTheFilesOwnBytes) {
    // 16 code units, 32 bytes; the emoji takes two units, and four bytes of UTF-8.
    const std::string utf16 = utf16le(u"\ufeff\r\nZo\u00eb \U0001F600 rest\r\n");
    const std::string odd = utf16le(u"\ufeffa") + "b";
    // Longer than what is kept of what was returned: 30,007 bytes of UTF-8
    // from 20,005 of the file, an odd byte last.
    const std::string longer = utf16le(u"\ufeff" + std::u16string(10000, u'\u65e5') + u"x") + "y";
    const std::string bytes = "ab\ncd";
    const struct {
        const char* what;
        std::string file;
        std::size_t count;  // bytes read() returns at once
        std::size_t reads;  // reads made, each returning `count` or fewer
        std::size_t taken;  // bytes taken of those returned
        std::ptrdiff_t behind;
    } cases[] = {
        {"nothing read", utf16, 4096, 0, 0, 0},
        {"all read, nothing taken", utf16, 4096, 1, 0, 32},
        {"the mark taken", utf16, 4096, 1, 3, 30},
        {"a letter of two bytes taken", utf16, 4096, 1, 9, 20},
        {"an emoji taken", utf16, 4096, 1, 14, 14},
        {"an emoji taken in part counts as taken", utf16, 4096, 1, 12, 14},
        {"all taken", utf16, 4096, 1, 21, 0},
        {"what read() keeps counts too", utf16, 5, 1, 5, 26},
        {"an odd last byte, once the end of file is known, is one byte", odd, 4096, 2, 4, 1},
        {"what was returned long ago is no longer kept", longer, 4096, 12, 30000, 5},
        {"a file of bytes", bytes, 4096, 1, 2, 3},
        {"a file of bytes, some kept", bytes, 1, 1, 1, 4},
    };
    for (const auto& c : cases) {
        Utf16FileInput input;
        ScriptedFile file({c.file});
        std::string chunk(c.count, '\0');
        std::size_t returned = 0;
        for (std::size_t read = 0; read < c.reads; ++read) {
            returned += static_cast<std::size_t>(input.read(chunk.data(), c.count, file));
        }
        EXPECT_EQ(input.fileBytesBehind(returned - c.taken), c.behind) << c.what;
    }
    // A high surrogate last in a read is kept, and counted, until its partner comes.
    char data[16];
    {
        Utf16FileInput input;
        ScriptedFile file({utf16le(u"\ufeffa\xd83d"), utf16le(u"\xde00")});
        ASSERT_EQ(input.read(data, sizeof data, file), 4);
        EXPECT_EQ(input.fileBytesBehind(0), 2);
    }
    // A first byte that may start the mark is kept, and counted, through a read that fails.
    {
        Utf16FileInput input;
        ScriptedFile file({"\xff"}, EIO);
        EXPECT_EQ(input.read(data, sizeof data, file), -1);
        EXPECT_EQ(input.fileBytesBehind(0), 1);
    }
    // The mark alone in a read is known at once: the file is asked for nothing more.
    {
        Utf16FileInput input;
        ScriptedFile file({"\xff\xfe", utf16le(u"a")});
        EXPECT_EQ(input.read(data, sizeof data, file), 3);
        EXPECT_EQ(file.calls(), 1);
    }
}
