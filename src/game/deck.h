#ifndef WAR_DECK_H
#define WAR_DECK_H

// Deck: an ordered pile of cards, top first.
// - Every operation is defined for any size, an empty deck included.
// - Dealing out or adding n cards costs O(n) in all.

#include <deque>
#include <string>

#include "card.h"

class Deck {
public:
    /// The full 52-card deck in creation order.
    Deck();
    /// The first n cards of the creation order; empty for n <= 0.
    explicit Deck(int n);

    /// Lists the deck on standard output under "Your cards are:".
    void outputDeck() const;
    /// Removes and returns the top card; a default card when the deck is empty.
    Card dealCard();
    /// Removes the top n cards (at most the whole deck) into a new deck, in order.
    Deck dealCard(int n);
    /// Puts the card at the bottom.
    void addCard(Card card);
    /// Reseeds std::srand from the clock's second, then swaps each position
    /// with one drawn from the whole deck.
    void shuffle();
    /// The number of cards.
    int getSize() const;

    /// The number in decimal, as a stream writes an int.
    static std::string to_string(int number);

private:
    /// A deque pops the top and pushes the bottom in constant time.
    std::deque<Card> cards;
};

#endif
