#include "deck.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <utility>

namespace {

// Cards in a standard deck.
constexpr int kFullDeck = 52;
// Values per suit: 2 to 10, then jack, queen, king and ace.
constexpr int kValuesPerSuit = 13;
// Value of the lowest card, the two.
constexpr int kLowestValue = 2;
// Highest value whose label is its digits; 11 to 14 are lettered.
constexpr int kHighestNumeral = 10;
// Suits, in the order that the creation index cycles through them.
constexpr const char* kSuits[] = {"spades", "diamonds", "clubs", "hearts"};
constexpr int kSuitCount = 4;
// Labels of the jack, queen, king and ace.
constexpr const char* kFaceRanks[] = {"J", "Q", "K", "A"};

// The card that stands at `index` in creation order; the order repeats every 52.
Card cardAt(int index) {
    Card card;
    card.value = index % kValuesPerSuit + kLowestValue;
    card.suit = kSuits[index % kSuitCount];
    card.rank = card.value <= kHighestNumeral ? Deck::to_string(card.value)
                                              : kFaceRanks[card.value - kHighestNumeral - 1];
    return card;
}

}  // namespace

Deck::Deck() : Deck(kFullDeck) {}

Deck::Deck(int n) {
    for (int index = 0; index < n; ++index) {
        cards.push_back(cardAt(index));
    }
}

void Deck::outputDeck() const {
    std::cout << "Your cards are:" << std::endl;
    for (const Card& card : cards) {
        std::cout << card << std::endl;
    }
    std::cout << std::endl;
}

Card Deck::dealCard() {
    if (cards.empty()) {
        return Card{};
    }
    Card top = std::move(cards.front());
    cards.pop_front();
    return top;
}

Deck Deck::dealCard(int n) {
    Deck dealt(0);
    for (int i = 0; i < n && !cards.empty(); ++i) {
        dealt.addCard(dealCard());
    }
    return dealt;
}

void Deck::addCard(Card card) { cards.push_back(std::move(card)); }

void Deck::shuffle() {
    // The C library's generator, seeded by the calendar second: the game's
    // own rule, so that two shuffles in the same second give the same order,
    // and a run's deals are those of the platform's rand() for its second.
    const auto second = static_cast<std::uint32_t>(std::time(nullptr));
    std::srand(second);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a repeatable order is the point
    const std::size_t size = cards.size();
    for (std::size_t i = 0; i < size; ++i) {
        const auto drawn =
            static_cast<std::size_t>(std::rand());  // NOLINT(cert-msc30-c,cert-msc50-cpp): see above
        std::swap(cards[i], cards[drawn % size]);
    }
}

int Deck::getSize() const { return static_cast<int>(cards.size()); }

std::string Deck::to_string(int number) { return std::to_string(number); }
