// The console over the platform's own file: standard input is a real file,
// or a non-blocking pipe, read as either platform's text.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#ifdef _WIN32
#include <io.h>
#else
#include <chrono>
#include <thread>
#endif
#include <iostream>
#include <iterator>
#include <string>

#include "support/utf16le.h"

// Standard input, for a scope, is a file that holds `bytes`, as after `war < file`.
class InputFile {
public:
    explicit InputFile(const std::string& bytes) : saved_(dup(STDIN_FILENO)) {
        std::FILE* const file = std::tmpfile();
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        EXPECT_EQ(std::fflush(file), 0);
        EXPECT_EQ(dup2(fileno(file), STDIN_FILENO), STDIN_FILENO);
        EXPECT_EQ(lseek(STDIN_FILENO, 0, SEEK_SET), 0);
        EXPECT_EQ(std::fclose(file), 0);  // the file lives on as standard input
    }
    ~InputFile() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// What the next reader of the file gets.
    static std::string rest() {
        std::string bytes;
        char chunk[512];
        for (ssize_t got; (got = read(STDIN_FILENO, chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

private:
    int saved_;  ///< standard input before
};

// The game's reads, the key prompt's character and then the name, from a file
// of either kind of text; then what is left in the file for the next reader.
TEST(ConsoleInput, TakesTheTextOfItsPlatformAndLeavesTheRestInTheFile) {
    const std::string longName(4093, 'x');  // puts the CR of its line break last in the buffer
    const struct {
        const char* what;
        LineEnds ends;
        std::string input;
        std::string key;  // what the key prompt's character read takes
        std::string name;
        std::string rest;
    } cases[] = {
        {"Windows: CR LF is a line break", LineEnds::crLf, "\r\nBob rest\r\nmore\r\n", "\n", "Bob",
         " rest\r\nmore\r\n"},
        {"Windows: the CR of a line break not taken stays", LineEnds::crLf, "\r\nBob\r\nmore\r\n", "\n",
         "Bob", "\r\nmore\r\n"},
        {"Windows: an LF alone is a line break too", LineEnds::crLf, "\nBob\nmore\n", "\n", "Bob",
         "\nmore\n"},
        {"Windows: a CR alone is white space", LineEnds::crLf, "\r\nB\rob\r\n", "\n", "B", "\rob\r\n"},
        {"Windows: Ctrl+Z ends a name, and stays", LineEnds::crLf,
         "\r\nBo\x1a"
         "b rest\r\n",
         "\n", "Bo",
         "\x1a"
         "b rest\r\n"},
        {"Windows: Ctrl+Z at the key prompt", LineEnds::crLf, "\x1a\r\nBob\r\n", "", "", "\x1a\r\nBob\r\n"},
        {"Windows: a CR LF split between two reads", LineEnds::crLf, "\r\n" + longName + "\r\nmore", "\n",
         longName, "\r\nmore"},
        {"Windows: a file longer than the buffer", LineEnds::crLf, "\r\nBob " + std::string(5000, 'y'), "\n",
         "Bob", " " + std::string(5000, 'y')},
        {"Windows: a byte-order mark first is no input", LineEnds::crLf, "\xef\xbb\xbf\r\nBob rest\r\n", "\n",
         "Bob", " rest\r\n"},
        {"Windows: a byte-order mark later is input", LineEnds::crLf,
         "\r\n\xef\xbb\xbf"
         "Bob\r\n",
         "\n",
         "\xef\xbb\xbf"
         "Bob",
         "\r\n"},
        {"Windows: the start of a mark cut short is input, one key", LineEnds::crLf, "\xef\xbbx\r\nBob\r\n",
         "\xef\xbb", "x", "\r\nBob\r\n"},
        {"POSIX: every byte as it is, CR LF one key", LineEnds::lf,
         "\r\nBo\x1a"
         "b\r\nmore\n",
         "\r\n",
         "Bo\x1a"
         "b",
         "\r\nmore\n"},
        {"POSIX: a byte-order mark is input, a whole character", LineEnds::lf, "\xef\xbb\xbf\nBob\n",
         "\xef\xbb\xbf", "Bob", "\n"},
        {"POSIX: a character of two bytes at the key prompt", LineEnds::lf, "\xc3\xa9\nBob\n", "\xc3\xa9",
         "Bob", "\n"},
        {"POSIX: a file longer than the buffer", LineEnds::lf, "\nBob " + std::string(5000, 'y'), "\n", "Bob",
         " " + std::string(5000, 'y')},
    };
    for (const auto& c : cases) {
        const InputFile file(c.input);
        std::string key;
        std::string name;
        {
            const Console console(c.ends);
            key = readCharacter();
            std::cin >> name;
        }
        std::cin.clear();
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(InputFile::rest(), c.rest) << c.what;
    }
}

#ifdef _WIN32
// A file of UTF-16 with its byte-order mark is read as text; the rest is left
// in the file, counted in its own bytes.
TEST(ConsoleInput, ReadsAFileOfUtf16AsTextAndLeavesTheRestInIt) {
    const InputFile file(utf16le(u"\ufeff\u00e9Zo\u00eb \U0001F600\r\nmore\r\n"));
    std::string key;
    std::string name;
    {
        const Console console;
        key = readCharacter();
        std::cin >> name;
    }
    std::cin.clear();
    EXPECT_EQ(key, "\xc3\xa9");
    EXPECT_EQ(name, "Zo\xc3\xab");
    EXPECT_EQ(InputFile::rest(), utf16le(u" \U0001F600\r\nmore\r\n"));
}
#endif

TEST(ConsoleInput, ReadsWindowsTextToItsEnd) {
    const std::string longLine(4095, 'x');  // puts the CR of its line break last in the buffer
    const struct {
        const char* what;
        std::string input;
        std::string text;
    } cases[] = {
        {"CR CR LF, and a CR last of all, which no LF can follow", "a\r\nb\rc\r\r\nd\r", "a\nb\rc\r\nd\r"},
        {"a line", "Ann\r\n", "Ann\n"},
        {"an LF, then a CR last of all", "a\nb\r", "a\nb\r"},
        {"a CR LF split between two reads", longLine + "\r\ny", longLine + "\ny"},
        {"a CR LF split between two reads, then a full buffer", longLine + "\r\n" + std::string(5000, 'y'),
         longLine + "\n" + std::string(5000, 'y')},
    };
    for (const auto& c : cases) {
        const InputFile file(c.input);
        std::string text;
        {
            const Console console(LineEnds::crLf);
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        }
        std::cin.clear();
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(InputFile::rest(), "") << c.what;
    }
}

#ifndef _WIN32
// A non-blocking pipe answers "not yet" (EAGAIN) until a byte comes, and the
// console waits each time, however few bytes come at once.
TEST(ConsoleInput, WaitsOnANonBlockingPipeThatBringsOneByteAtATime) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    const int saved = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
    close(ends[0]);
    std::thread typist([end = ends[1]] {
        for (const char c : std::string("\nBob\n")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(write(end, &c, 1), 1);
        }
        close(end);
    });
    std::string key;
    std::string name;
    {
        const Console console(LineEnds::lf);
        key = readCharacter();
        std::cin >> name;
    }
    typist.join();
    std::cin.clear();
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_EQ(key, "\n");
    EXPECT_EQ(name, "Bob");
}
#endif

#ifdef _WIN32
// The console reads Windows text itself, as bytes, and gives standard input
// back the mode it had.
TEST(ConsoleInput, GivesStandardInputBackItsTextMode) {
    const InputFile file("\r\nBob\r\n");
    ASSERT_NE(_setmode(_fileno(stdin), _O_TEXT), -1);
    {
        const Console console;
        std::string name;
        std::cin >> name;
        EXPECT_EQ(name, "Bob");
    }
    std::cin.clear();
    EXPECT_EQ(_setmode(_fileno(stdin), _O_BINARY), _O_TEXT);
}
#endif

TEST(ConsoleInput, ASyncDiscardsTypedAheadInput) {
    const struct {
        const char* what;
        std::string input;
    } cases[] = {
        {"what was read ahead", "Ann\r\nmore\r\n"},
        {"the rest of a line longer than the buffer, not yet read", "Ann " + std::string(5000, 'x') + "\r\n"},
    };
    for (const auto& c : cases) {
        const InputFile file(c.input);
        std::string name;
        std::string line;
        {
            const Console console(LineEnds::crLf);
            std::cin >> name;
            EXPECT_EQ(std::cin.rdbuf()->pubsync(), 0) << c.what;
            std::getline(std::cin, line);
            EXPECT_TRUE(std::cin.eof()) << c.what;
        }
        std::cin.clear();
        EXPECT_EQ(name, "Ann") << c.what;
        EXPECT_EQ(line, "") << c.what;
        EXPECT_EQ(InputFile::rest(), "") << c.what;
    }
}
