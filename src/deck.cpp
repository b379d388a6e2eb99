#include "deck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
constexpr std::string_view kSuits[] = {"spades", "diamonds", "clubs", "hearts"};
constexpr int kSuitCount = 4;
// Labels of the jack, queen, king and ace.
constexpr std::string_view kFaceRanks[] = {"J", "Q", "K", "A"};

// Between the rank and the suit in a card's printed form.
constexpr std::string_view kOf = " of ";
// Room for the printed form of any card of a standard deck, "10 of diamonds" the longest.
constexpr std::size_t kLineRoom = 32;

// The texts of the cards, made once: a run builds several decks.
struct Labels {
    std::string ranks[kValuesPerSuit];
    std::string suits[kSuitCount];
};

const Labels& labels() {
    static const Labels made = [] {
        Labels texts;
        for (int value = kLowestValue; value < kLowestValue + kValuesPerSuit; ++value) {
            if (value <= kHighestNumeral) {
                texts.ranks[value - kLowestValue] = Deck::to_string(value);
            } else {
                texts.ranks[value - kLowestValue] = kFaceRanks[value - kHighestNumeral - 1];
            }
        }
        for (int suit = 0; suit < kSuitCount; ++suit) {
            texts.suits[suit] = kSuits[suit];
        }
        return texts;
    }();
    return made;
}

}  // namespace

Deck::Deck() : Deck(kFullDeck) {}

Deck::Deck(int n) : cards(static_cast<std::size_t>(std::max(n, 0))) {
    // Filled in place: making decks is a fair part of a whole run.
    const Labels& texts = labels();
    int index = 0;
    for (Card& card : cards) {
        card.value = index % kValuesPerSuit + kLowestValue;
        card.rank = texts.ranks[index % kValuesPerSuit];
        card.suit = texts.suits[index % kSuitCount];
        ++index;
    }
}

void Deck::outputDeck() const {
    std::cout << "Your cards are:" << std::endl;
    // Each line is put together in place and written at once: listing decks
    // is most of what a run does.
    std::array<char, kLineRoom> line{};
    for (const Card& card : cards) {
        const std::size_t length = card.rank.size() + kOf.size() + card.suit.size();
        if (length <= line.size()) {
            using Text = std::char_traits<char>;
            Text::copy(line.data(), card.rank.data(), card.rank.size());
            Text::copy(line.data() + card.rank.size(), kOf.data(), kOf.size());
            Text::copy(line.data() + card.rank.size() + kOf.size(), card.suit.data(), card.suit.size());
            std::cout << std::string_view(line.data(), length);
        } else {
            std::cout << card.rank << kOf << card.suit;  // only a card made with long texts
        }
        std::cout << std::endl;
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
    // The order must follow the C library's generator seeded by the calendar
    // second, so that a run under a frozen clock can be replayed exactly.
    const auto second = static_cast<std::uint32_t>(std::time(nullptr));
    std::srand(second);  // NOLINT(cert-msc32-c,cert-msc51-cpp): a repeatable order is the point
    const std::size_t size = cards.size();
    // The swaps are made on positions: from[k] is where the card that ends
    // at k starts. A card holds two texts and costs far more to move than an
    // index, so each card then moves once, cycle by cycle.
    std::vector<std::size_t> from;
    from.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        from.push_back(i);
    }
    for (std::size_t i = 0; i < size; ++i) {
        const auto drawn =
            static_cast<std::size_t>(std::rand());  // NOLINT(cert-msc30-c,cert-msc50-cpp): see above
        std::swap(from[i], from[drawn % size]);
    }
    for (std::size_t start = 0; start < size; ++start) {
        if (from[start] == start) {
            continue;  // in place, or its cycle is done
        }
        Card first = std::move(cards[start]);
        std::size_t hole = start;
        while (from[hole] != start) {
            const std::size_t next = from[hole];
            cards[hole] = std::move(cards[next]);
            from[hole] = hole;
            hole = next;
        }
        cards[hole] = std::move(first);
        from[hole] = hole;
    }
}

int Deck::getSize() const { return static_cast<int>(cards.size()); }

std::string Deck::to_string(int number) { return std::to_string(number); }
