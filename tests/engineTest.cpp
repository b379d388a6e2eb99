/*
 * Runs the game engine's steps one at a time, from asking the name to offering a replay, and pins
 * the exact text each prints, the input it leaves unread and the cards it moves. Most tests are
 * tables: a row sets up a ConsoleCapture with its input, then a new GameEngine, calls one step and
 * compares. The capture is built before the engine is called, so that the step reads and prints
 * through it. The peer puts decks and a name straight into the engine, so a round can be tested
 * without dealing or greeting first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameEngine.h"
#include "testSupport.h"

// The engine's one friend: gives the tests its decks and name.
struct GameEngineTestPeer {
    // Hands out the engine's own deck, not a copy, so a test can replace it before a step and look
    // at it afterwards.
    static Deck& player(GameEngine& engine) { return engine.playerDeck; }
    static Deck& computer(GameEngine& engine) { return engine.computerDeck; }
    static const std::string& name(const GameEngine& engine) { return engine.playerName; }
    static void setName(GameEngine& engine, const std::string& name) { engine.playerName = name; }
};

namespace {

using Peer = GameEngineTestPeer;

// Builds a deck that deals in the order of the list: the first card given is the first one played.
// Deck(0) starts without cards, so an empty list gives an empty deck.
Deck deckOf(const std::vector<Card>& cards) {
    Deck deck(0);
    for (const Card& card : cards) {
        deck.addCard(card);
    }
    return deck;
}

// NOLINTBEGIN(cert-err58-cpp): a test that cannot allocate at start has nothing to report
const Card kTwoOfHearts{"2", "hearts", 2};
// The two fives differ in suit but share the value 5, which is what makes a tie in the rounds
// below.
const Card kFiveOfClubs{"5", "clubs", 5};
const Card kFiveOfSpades{"5", "spades", 5};
const Card kNineOfDiamonds{"9", "diamonds", 9};
const Card kKingOfSpades{"K", "spades", 13};
const Card kAceOfHearts{"A", "hearts", 14};
// NOLINTEND(cert-err58-cpp)

TEST(GreetPlayer, ReadsOneWordAsTheName) {
    const struct {
        const char* input;
        const char* name;
        // What must still be in the input afterwards. It shows that the greeting takes the word
        // and nothing behind it, not even the line break.
        const char* unread;
        bool asksAgain;
    } cases[] = {
        {"Bob\n", "Bob", "\n", false},                      // the line break stays for the next read
        {"Bob Smith\n", "Bob", " Smith\n", false},          // a second word stays unread
        {"\n\n \t Alice\nrest", "Alice", "\nrest", false},  // blank lines and blanks are skipped
        {"Zo\xc3\xab", "Zo\xc3\xab", "", false},            // a word may end at end of input
        {"", "Player", "", true},                           // end of input: asked once more, then a default
        {" \n\t\n", "Player", "", true},                    // nothing but white space before the end
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.input);
        GameEngine engine;
        engine.greetPlayer();
        EXPECT_EQ(Peer::name(engine), c.name) << "input: " << c.input;
        EXPECT_EQ(console.unread(), c.unread) << "input: " << c.input;
        const std::string greeting = "Welcome to the Game of War\nWhat is your name?\n";
        EXPECT_EQ(console.output(), c.asksAgain ? greeting + "Please enter your name..\n" : greeting)
            << "input: " << c.input;
    }
}

// A failed read differs from an end of input. At the end of input "y" alone counts as a yes and a
// name may stop without a line break, but here the same text is refused, since the failure may
// have hidden the rest of the word.
TEST(FailedInput, AWordCutShortIsNoAnswerAndNothingMoreIsRead) {
    const char* const greeting = "Welcome to the Game of War\nWhat is your name?\nPlease enter your name..\n";
    const struct {
        const char* what;
        // Arrives before the read fails. In the second row "\nBo" comes through, yet the name
        // becomes "Player" and not "Bo".
        const char* before;
        // Would come after the failure. It must be left whole, which proves that the second prompt
        // does not lead to another read.
        const char* after;
        bool replay;  // asks the replay question instead of the name
        const char* output;
    } cases[] = {
        {"the name read fails at once", "", "Ann\n", false, greeting},
        {"a failure cuts the name short", "\nBo", "b\nAnn\n", false, greeting},
        {"a failure right after y", " y", "\n", true, "Do you want to play again? (y/n)\nGoodbye!\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.before, c.after, ConsoleCapture::Next::fails);
        GameEngine engine;
        if (c.replay) {
            EXPECT_FALSE(engine.offerReplay()) << c.what;
        } else {
            engine.greetPlayer();
            EXPECT_EQ(Peer::name(engine), "Player") << c.what;
        }
        EXPECT_EQ(console.output(), c.output) << c.what;
        EXPECT_EQ(console.unread(), c.after) << c.what;
    }
}

TEST(DealDecks, GivesEachSideAlternateCardsOfOneShuffledDeck) {
    GameEngine engine;
    Deck shuffled;
    std::string output;
    withinOneSecond([&] {
        // Both the engine and the comparison deck start afresh inside the lambda, so running it
        // again would not shuffle or deal from decks already used. The two shuffles agree only
        // when they fall in the same second.
        engine = GameEngine();
        shuffled = Deck();
        const ConsoleCapture console;
        engine.dealDecks();
        shuffled.shuffle();
        // Copied out here because the capture ends with the lambda.
        output = console.output();
    });
    EXPECT_EQ(output, "");  // no "Deck not shared equally"

    // The player holds cards 0, 2, 4, ... of a deck shuffled in the same
    // second, the computer cards 1, 3, 5, ...
    Deck player(0);
    Deck computer(0);
    // Deals the comparison deck by hand, the player first, switching sides after each card until
    // none is left.
    for (bool players = true; shuffled.getSize() > 0; players = !players) {
        (players ? player : computer).addCard(shuffled.dealCard());
    }
    EXPECT_EQ(describe(Peer::player(engine)), describe(player));
    EXPECT_EQ(describe(Peer::computer(engine)), describe(computer));
    // The comparisons above would also pass for two pairs of empty decks; the sizes rule that out.
    EXPECT_EQ(Peer::player(engine).getSize(), 26);
    EXPECT_EQ(Peer::computer(engine).getSize(), 26);
}

struct RoundCase {
    const char* what;
    std::vector<Card> player;
    std::vector<Card> computer;
    const char* lines;  // after the two card lines
    // The deck from its next card on. Won cards go to the back, the player's card before the
    // computer's whoever wins: K beats 9, so the 2 left in hand comes first, then K, then 9. After
    // a tie both cards are gone from both decks.
    const char* playerAfter;
    const char* computerAfter;
};

TEST(PlayRound, MovesTheCardsByValue) {
    const RoundCase cases[] = {
        {"player wins",
         {kKingOfSpades, kTwoOfHearts},
         {kNineOfDiamonds, kFiveOfClubs},
         "",
         "2 of hearts, K of spades, 9 of diamonds",
         "5 of clubs"},
        {"computer wins",
         {kTwoOfHearts, kKingOfSpades},
         {kAceOfHearts},
         "",
         "K of spades",
         "2 of hearts, A of hearts"},
        {"tie, cards left on both sides",
         {kFiveOfClubs, kKingOfSpades},
         {kFiveOfSpades, kAceOfHearts},
         "",
         "K of spades",
         "A of hearts"},
        {"tie empties the player's deck",
         {kFiveOfClubs},
         {kFiveOfSpades, kAceOfHearts},
         "The computer won the war\n",
         "",
         "A of hearts"},
        {"tie empties the computer's deck",
         {kFiveOfClubs, kKingOfSpades},
         {kFiveOfSpades},
         "The player won the war\n",
         "K of spades",
         ""},
        {"tie empties both decks: the computer is named",
         {kFiveOfClubs},
         {kFiveOfSpades},
         "The computer won the war\n",
         "",
         ""},
    };
    for (const RoundCase& c : cases) {
        ConsoleCapture console;
        GameEngine engine;
        Peer::setName(engine, "Bob");
        Peer::player(engine) = deckOf(c.player);
        Peer::computer(engine) = deckOf(c.computer);
        engine.playRound();
        // The sizes are those before the round, and a card line shows the suit alone. The first
        // row gives "Bob deck size: 2" and "Bob's Card: spades". Calling front() needs at least
        // one card on each side in every row.
        const std::string expected = "Bob deck size: " + std::to_string(c.player.size()) +
                                     "\nComputer's deck size: " + std::to_string(c.computer.size()) +
                                     "\nDealing...\nBob's Card: " + c.player.front().suit +
                                     "\nComputer's Card: " + c.computer.front().suit + "\n" + c.lines;
        EXPECT_EQ(console.output(), expected) << c.what;
        EXPECT_EQ(describe(Peer::player(engine)), c.playerAfter) << c.what;
        EXPECT_EQ(describe(Peer::computer(engine)), c.computerAfter) << c.what;
    }
}

TEST(PlayRound, DoesNothingWhenADeckIsEmpty) {
    const struct {
        std::vector<Card> player;
        std::vector<Card> computer;
    } cases[] = {{{}, {kAceOfHearts}}, {{kAceOfHearts}, {}}, {{}, {}}};
    for (const auto& c : cases) {
        ConsoleCapture console;
        GameEngine engine;
        Peer::player(engine) = deckOf(c.player);
        Peer::computer(engine) = deckOf(c.computer);
        engine.playRound();
        // One empty side is enough to stop the round before even the deck sizes are printed.
        EXPECT_EQ(console.output(), "");
        // An unchanged size shows that the side that does hold a card has not dealt it.
        EXPECT_EQ(Peer::player(engine).getSize(), static_cast<int>(c.player.size()));
        EXPECT_EQ(Peer::computer(engine).getSize(), static_cast<int>(c.computer.size()));
    }
}

TEST(CheckWinner, DecidesOnlyWhenASideIsOut) {
    const struct {
        const char* what;
        std::vector<Card> player;
        std::vector<Card> computer;
        const char* input;
        bool decided;
        const char* output;
        // A decided game reads nothing, so "x\n" stays whole. Otherwise one character goes, and
        // "ab\n" leaves "b\n".
        const char* unread;
    } cases[] = {
        {"player out", {}, {kAceOfHearts}, "x\n", true, "The computer won\n", "x\n"},
        {"both out: the computer is named", {}, {}, "x\n", true, "The computer won\n", "x\n"},
        {"computer out", {kAceOfHearts}, {}, "x\n", true, "The player won\n", "x\n"},
        {"both hold cards: one character read",
         {kTwoOfHearts},
         {kAceOfHearts},
         "ab\n",
         false,
         "Press enter to go to the next round.\n",
         "b\n"},
        {"a left-over line break is that character",
         {kTwoOfHearts},
         {kAceOfHearts},
         "\n\n",
         false,
         "Press enter to go to the next round.\n",
         "\n"},
        {"end of input does not wait",
         {kTwoOfHearts},
         {kAceOfHearts},
         "",
         false,
         "Press enter to go to the next round.\n",
         ""},
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.input);
        GameEngine engine;
        Peer::player(engine) = deckOf(c.player);
        Peer::computer(engine) = deckOf(c.computer);
        EXPECT_EQ(engine.checkWinner(), c.decided) << c.what;
        EXPECT_EQ(console.output(), c.output) << c.what;
        EXPECT_EQ(console.unread(), c.unread) << c.what;
    }
}

TEST(OfferReplay, AsksUntilAnAnswerIsYesOrNo) {
    const std::string question = "Do you want to play again? (y/n)\n";
    const struct {
        const char* input;
        bool again;
        // How many times the question is printed, once for each answer tried. "yes", "no" and "q"
        // are refused and "N" is taken, which makes four.
        int questions;
        // Goodbye follows a no, including the no that an end of input stands for, and is absent
        // after a yes.
        bool goodbye;
        const char* unread;
    } cases[] = {
        {"Y\n", true, 1, false, "\n"},
        {"y", true, 1, false, ""},
        {"n\n", false, 1, true, "\n"},
        {"  N extra", false, 1, true, " extra"},    // leading blanks skipped, the rest left
        {"yes\nno\nq\nN\n", false, 4, true, "\n"},  // whole words only: longer words are asked again
        {"maybe\ny\n", true, 2, false, "\n"},
        {"", false, 1, true, ""},        // end of input is a no
        {"nope\n", false, 2, true, ""},  // and so is end of input after a wrong answer
    };
    for (const auto& c : cases) {
        ConsoleCapture console(c.input);
        GameEngine engine;
        EXPECT_EQ(engine.offerReplay(), c.again) << "input: " << c.input;
        std::string expected;
        for (int i = 0; i < c.questions; ++i) {
            expected += question;
        }
        if (c.goodbye) {
            expected += "Goodbye!\n";
        }
        // The captured console is not a terminal, so no clear sequence appears.
        EXPECT_EQ(console.output(), expected) << "input: " << c.input;
        EXPECT_EQ(console.unread(), c.unread) << "input: " << c.input;
    }
}

TEST(OfferReplay, ClearsATerminalBeforeEachQuestion) {
    ConsoleCapture console("maybe\nn\n", ConsoleCapture::Screen::terminal);
    GameEngine engine;
    EXPECT_FALSE(engine.offerReplay());
    // ESC[H moves the cursor to the top left and ESC[2J erases the screen. "maybe" is refused, so
    // the pair comes twice, once before each question, and not before the goodbye.
    const std::string clearAndAsk = "\x1b[H\x1b[2JDo you want to play again? (y/n)\n";
    EXPECT_EQ(console.output(), clearAndAsk + clearAndAsk + "Goodbye!\n");
}

}  // namespace
