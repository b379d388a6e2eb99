#ifndef WAR_TESTS_TEST_SUPPORT_H
#define WAR_TESTS_TEST_SUPPORT_H

// Test support: the console capture, scripted console input, cards and decks
// as printed text, and a guard for tests that need everything to happen within
// one second of the clock.

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>

#include "card.h"
#include "console_capture.h"
#include "deck.h"
#include "scripted_input.h"

// The card's printed form, as the program shows it.
inline std::string text(const Card& card) {
    std::ostringstream out;
    out << card;
    return out.str();
}

// The printed form of each card from top to bottom, leaving the deck as it was.
inline std::string describe(Deck deck) {
    std::string cards;
    while (deck.getSize() > 0) {
        cards += (cards.empty() ? "" : ", ") + text(deck.dealCard());
    }
    return cards;
}

inline Card makeCard(const std::string& rank, const std::string& suit, int value) {
    Card card;
    card.rank = rank;
    card.suit = suit;
    card.value = value;
    return card;
}

// Runs `body` until the clock's second is the same before and after it, so
// that every shuffle in it saw one second; returns that second.
template <typename Body>
std::time_t withinOneSecond(Body body) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        body();
        if (std::time(nullptr) == before) {
            return before;
        }
    }
    ADD_FAILURE() << "the clock's second changed during every attempt";
    return 0;
}

#endif
