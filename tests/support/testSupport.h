#ifndef WAR_TESTS_TEST_SUPPORT_H
#define WAR_TESTS_TEST_SUPPORT_H

// Test support for the unit tests:
// - ConsoleCapture, the game's console over the scripted platform;
// - a deck as printed text;
// - a guard for tests that need everything to happen within one second.

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>

#include "consoleCapture.h"
#include "game/deck.h"

// The printed form of each card from top to bottom, leaving the deck as it was.
inline std::string describe(Deck deck) {
    std::ostringstream cards;
    for (const char* separator = ""; deck.getSize() > 0; separator = ", ") {
        cards << separator << deck.dealCard();
    }
    return cards.str();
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
