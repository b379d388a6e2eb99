/*
 * Runs holdWindowOpen() on scripted standard input with its output captured, once per row of a
 * table. The question whether the program is alone on its console goes through the global function
 * pointer aloneOnConsole, which each row replaces for its own scope. Each row also sets the state
 * that earlier reads left on std::cin, then compares both what was printed and what stayed unread.
 */
#include "console.h"

#include <gtest/gtest.h>

#include <iostream>

#include "test_support.h"

// Sets the answer to whether the program is alone on its console, for a scope.
class AloneOnConsole {
public:
    // The old pointer is saved in the initializer list, before the body overwrites it, so the
    // destructor can put it back and nested scopes unwind in order.
    explicit AloneOnConsole(bool alone) : old_(aloneOnConsole) { aloneOnConsole = alone ? yes : no; }
    ~AloneOnConsole() { aloneOnConsole = old_; }
    AloneOnConsole(const AloneOnConsole&) = delete;
    AloneOnConsole& operator=(const AloneOnConsole&) = delete;

private:
    static bool yes() { return true; }
    static bool no() { return false; }
    bool (*old_)();
};

TEST(HoldWindowOpen, WaitsForALineOnlyWhenAloneOnTheConsole) {
    const char* const question = "Press Enter to close this window.\n";
    // The two bits a read sets when it meets the end of input before taking anything.
    constexpr std::ios_base::iostate atEnd = std::ios_base::eofbit | std::ios_base::failbit;
    const auto types = ScriptedInput::Next::types;
    const struct {
        const char* what;
        bool alone;
        std::ios_base::iostate before;  // what the reads before the question met
        const char* typed;              // typed ahead, before the question
        const char* later;              // typed after it
        ScriptedInput::Next next;
        const char* output;
        const char* unread;
    } cases[] = {
        {"sharing the console: nothing asked, nothing read",
         false,
         {},
         " Lee\n",
         "\nmore\n",
         types,
         "",
         " Lee\n\nmore\n"},
        {"alone: what was typed ahead is no answer; one line is",
         true,
         {},
         " Lee\n",
         "ok\nmore\n",
         types,
         question,
         "more\n"},
        {"alone, after the end of input: a console can still give a line", true, atEnd, "", "\nmore\n", types,
         question, "more\n"},
        {"alone, and input ends", true, {}, "", "", types, question, ""},
        {"alone, and the read fails: the window goes at once",
         true,
         {},
         "",
         "\nmore\n",
         ScriptedInput::Next::fails,
         question,
         "\nmore\n"},
        {"alone, after a failed read: nothing asked, nothing read", true, std::ios_base::badbit, "",
         "\nmore\n", types, "", "\nmore\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        const AloneOnConsole seam(c.alone);
        ScriptedInput input(c.typed, c.later, c.next);
        std::cin.rdbuf(&input);
        // This must follow rdbuf(), which clears the stream's state and would wipe the bits set
        // here.
        std::cin.setstate(c.before);
        holdWindowOpen();
        EXPECT_EQ(console.output(), c.output) << c.what;
        EXPECT_EQ(input.unread(), c.unread) << c.what;
    }
}
