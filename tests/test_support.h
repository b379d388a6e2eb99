#ifndef WAR_TESTS_TEST_SUPPORT_H
#define WAR_TESTS_TEST_SUPPORT_H

// Test support: console capture, deck descriptions, and a guard for tests that
// need everything to happen within one second of the clock.

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "card.h"
#include "deck.h"

// For its lifetime std::cin reads the given text and std::cout writes to a
// string; both streams are restored, state included, afterwards.
class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input = "")
        : input_(input), oldIn_(std::cin.rdbuf(input_.rdbuf())), oldOut_(std::cout.rdbuf(output_.rdbuf())) {
        std::cin.clear();
    }
    ~ConsoleCapture() {
        std::cin.rdbuf(oldIn_);
        std::cout.rdbuf(oldOut_);
        std::cin.clear();
        std::cout.clear();
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string output() const { return output_.str(); }
    // What the code under test left unread.
    std::string unread() {
        return {std::istreambuf_iterator<char>(input_), std::istreambuf_iterator<char>()};
    }

private:
    std::istringstream input_;
    std::ostringstream output_;
    std::streambuf* oldIn_;
    std::streambuf* oldOut_;
};

// "rank of suit" for each card from top to bottom, leaving the deck as it was.
inline std::string describe(Deck deck) {
    std::string text;
    while (deck.getSize() > 0) {
        const Card card = deck.dealCard();
        text += (text.empty() ? "" : ", ") + card.rank + " of " + card.suit;
    }
    return text;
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
