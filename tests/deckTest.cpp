/*
 * Checks a deck's order when new, how cards leave and join it, how it prints and how it shuffles.
 * A new deck is a fixed sequence, so the tests can name exact cards: deals take from the top,
 * additions go to the bottom, and describe() turns the result into one string to compare. The
 * shuffle tests also rely on the clock and on the C generator's state, which the whole process
 * shares, so they run their steps through withinOneSecond().
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "game/deck.h"
#include "testSupport.h"

namespace {

// The card expected at a position counted from 0. Rank repeats every 13 positions and suit every
// 4: position 51 has 51 % 13 = 12, the ace with value 12 + 2 = 14, and 51 % 4 = 3, hearts.
struct CreationCase {
    int position;
    const char* rank;
    const char* suit;
    int value;
};

TEST(DeckCreation, CardsFollowTheCreationOrder) {
    const CreationCase cases[] = {
        {0, "2", "spades", 2},     // first card
        {1, "3", "diamonds", 3},   // suits cycle independently of values
        {8, "10", "spades", 10},   // a two-character label
        {9, "J", "diamonds", 11},  // first face card
        {12, "A", "spades", 14},   // thirteenth: values wrap after the ace
        {13, "2", "diamonds", 2},  // fourteenth
        {51, "A", "hearts", 14},   // last card
    };
    for (const CreationCase& c : cases) {
        Deck deck;
        // Dealing that many cards off the top brings the wanted card to the top; for position 0
        // nothing is dealt.
        deck.dealCard(c.position);
        const Card card = deck.dealCard();
        EXPECT_EQ(card.rank, c.rank) << "position " << c.position;
        EXPECT_EQ(card.suit, c.suit) << "position " << c.position;
        EXPECT_EQ(card.value, c.value) << "position " << c.position;
    }
}

TEST(DeckCreation, FullDeckHoldsFiftyTwoDistinctCards) {
    Deck deck;
    EXPECT_EQ(deck.getSize(), 52);
    std::set<std::string> distinct;
    while (deck.getSize() > 0) {
        distinct.insert(describe(deck.dealCard(1)));
    }
    // The set drops duplicates, so a repeated card would make it smaller than 52. Since 13 and 4
    // share no factor, no pair of rank and suit comes back before position 52.
    EXPECT_EQ(distinct.size(), 52U);
}

TEST(DeckCreation, CountedDeckTakesTheFirstCardsOfTheOrder) {
    const struct {
        int count;
        const char* cards;
    } cases[] = {
        {-1, ""},  // a negative count gives an empty deck
        {0, ""},
        {5, "2 of spades, 3 of diamonds, 4 of clubs, 5 of hearts, 6 of spades"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(Deck(c.count)), c.cards) << "Deck(" << c.count << ")";
    }
}

TEST(DeckCreation, PastFiftyTwoTheOrderStartsAgain) {
    Deck longer(54);
    EXPECT_EQ(longer.getSize(), 54);
    (void)longer.dealCard(52);
    // Positions 52 and 53 are left, and both cycles are back at their start there: 52 % 13 and 52
    // % 4 are 0.
    EXPECT_EQ(describe(longer), "2 of spades, 3 of diamonds");
}

TEST(DeckOutput, ListsEveryCardUnderTheHeadingThenAnEmptyLine) {
    const struct {
        int count;
        const char* text;
    } cases[] = {
        {0, "Your cards are:\n\n"},  // an empty deck still has its heading
        {9,
         "Your cards are:\n2 of spades\n3 of diamonds\n4 of clubs\n5 of hearts\n6 of spades\n"
         "7 of diamonds\n8 of clubs\n9 of hearts\n10 of spades\n\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        Deck(c.count).outputDeck();
        EXPECT_EQ(console.output(), c.text) << "Deck(" << c.count << ")";
    }
}

// dealCard() without a count returns a Card, while dealCard(1) returns a Deck of one; both take
// the card off the deck.
TEST(DeckDeal, OneCardComesFromTheTop) {
    Deck deck;
    const Card card = deck.dealCard();
    EXPECT_EQ(card.rank, "2");
    EXPECT_EQ(card.suit, "spades");
    EXPECT_EQ(card.value, 2);
    EXPECT_EQ(deck.getSize(), 51);
    EXPECT_EQ(describe(deck.dealCard(1)), "3 of diamonds");
}

// The value 0 lies below that of every real card, the lowest of which is 2.
TEST(DeckDeal, OneCardFromAnEmptyDeckIsADefaultCard) {
    Deck deck(0);
    const Card card = deck.dealCard();
    EXPECT_EQ(card.rank, "");
    EXPECT_EQ(card.suit, "");
    EXPECT_EQ(card.value, 0);
    EXPECT_EQ(deck.getSize(), 0);
}

TEST(DeckDeal, SeveralCardsKeepTheirOrder) {
    const struct {
        int deckSize;
        int asked;
        const char* dealt;
        int left;
        const char* nextCard;
    } cases[] = {
        {52, 5, "2 of spades, 3 of diamonds, 4 of clubs, 5 of hearts, 6 of spades", 47, "7 of diamonds"},
        {52, 0, "", 52, "2 of spades"},                           // nothing asked, nothing changes
        {52, -3, "", 52, "2 of spades"},                          // nor for a negative count
        {3, 7, "2 of spades, 3 of diamonds, 4 of clubs", 0, ""},  // at most what the deck holds
    };
    for (const auto& c : cases) {
        Deck deck(c.deckSize);
        Deck dealt = deck.dealCard(c.asked);
        EXPECT_EQ(describe(dealt), c.dealt) << c.asked << " of " << c.deckSize;
        // The size is checked before the next deal, which takes a card itself. In the last row, 7
        // asked of 3 leaves 0, and that further deal gives an empty deck, described as an empty
        // string.
        EXPECT_EQ(deck.getSize(), c.left) << c.asked << " of " << c.deckSize;
        EXPECT_EQ(describe(deck.dealCard(1)), c.nextCard) << c.asked << " of " << c.deckSize;
    }
}

TEST(DeckAdd, CardsGoToTheBottom) {
    Deck deck(2);
    deck.addCard(Card{"K", "clubs", 13});
    deck.addCard(Card{"10", "hearts", 10});
    EXPECT_EQ(describe(deck), "2 of spades, 3 of diamonds, K of clubs, 10 of hearts");
    EXPECT_EQ(deck.getSize(), 4);
}

TEST(DeckToString, WritesDecimalLikeAStream) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {-3, "-3"},
        {0, "0"},
        {10, "10"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},  // no overflow on the most negative value
    };
    // INT_MIN is the hard row: its magnitude is one more than INT_MAX, so it cannot be negated as
    // an int.
    for (const auto& c : cases) {
        EXPECT_EQ(Deck::to_string(c.number), c.text);
    }
}

TEST(DeckShuffle, IsAPermutation) {
    Deck deck;
    deck.shuffle();
    EXPECT_NE(describe(deck), describe(Deck()));  // one order in 52! would be a fluke, not a shuffle
    // Each card of a new deck is there once, and nothing else.
    std::multiset<std::string> shuffled;
    // Multisets keep duplicates, so a card that came twice in place of another makes the two
    // differ.
    std::multiset<std::string> original;
    // The fresh deck sets the number of rounds. If the shuffled deck ran short, its deals would
    // add empty strings; if it had extra cards, the size check after the loop would find them.
    for (Deck fresh; fresh.getSize() > 0;) {
        shuffled.insert(describe(deck.dealCard(1)));
        original.insert(describe(fresh.dealCard(1)));
    }
    EXPECT_EQ(deck.getSize(), 0);
    EXPECT_EQ(shuffled, original);
}

TEST(DeckShuffle, SameSecondGivesTheSameOrder) {
    Deck first;
    Deck second;
    // The seed is the time in whole seconds, so both shuffles must fall within the same one. The
    // decks are built inside the callable, so every run of it starts from unshuffled decks.
    withinOneSecond([&] {
        first = Deck();
        second = Deck();
        first.shuffle();
        second.shuffle();
    });
    EXPECT_EQ(describe(first), describe(second));
}

// The number of rand() draws shows in where the generator's sequence resumes.
// NOLINTBEGIN(cert-msc30-c,cert-msc50-cpp,cert-msc32-c,cert-msc51-cpp): the C generator is what is tested
TEST(DeckShuffle, SeedsFromTheClockAndDrawsOneNumberPerCard) {
    for (int size : {0, 1, 5}) {
        int next = 0;
        const std::time_t second = withinOneSecond([&] {
            // A known other seed comes first, so that a shuffle which did not seed for itself
            // would leave the generator on this sequence instead of the clock's.
            std::srand(7U);
            Deck deck(size);
            deck.shuffle();
            next = std::rand();
        });
        std::srand(static_cast<unsigned>(second));
        // Skips the draws the shuffle made, one per card: after a deck of 5, the sixth number must
        // match. A deck of 0 must still seed, so there the first number must match.
        for (int i = 0; i < size; ++i) {
            std::rand();
        }
        EXPECT_EQ(next, std::rand()) << "deck of " << size;
    }
}

// NOLINTEND(cert-msc30-c,cert-msc50-cpp,cert-msc32-c,cert-msc51-cpp)

}  // namespace
