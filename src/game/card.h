#ifndef WAR_CARD_H
#define WAR_CARD_H

// Card: a plain value of one playing card.
// - Copied and compared member-wise; it has no identity beyond its fields.
// - A default card has empty texts and value 0, never an indeterminate one.

#include <ostream>
#include <string>

struct Card {
    std::string rank;  ///< "2" to "10", "J", "Q", "K" or "A"
    std::string suit;  ///< "spades", "diamonds", "clubs" or "hearts"
    int value = 0;     ///< strength in play: 2 to 14, ace high
};

/// Writes the card's printed form where a whole card is shown: "10 of
/// spades". The round shows each card by its suit alone.
inline std::ostream& operator<<(std::ostream& out, const Card& card) {
    return out << card.rank << " of " << card.suit;
}

#endif
