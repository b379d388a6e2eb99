#include "walkthrough.h"

#include <iostream>

#include "console/console.h"
#include "deck.h"

namespace {
// Cards dealt from the walkthrough deck into a deck of their own.
constexpr int kNewDeckSize = 5;
}  // namespace

void walkThroughTheDeck() {
    Deck deck;
    deck.outputDeck();
    deck.shuffle();
    deck.outputDeck();

    const Card card = deck.dealCard();
    std::cout << "Your card is the " << card << std::endl << std::endl;

    Deck fiveCards = deck.dealCard(kNewDeckSize);
    std::cout << "New Deck: " << std::endl;
    fiveCards.outputDeck();
    fiveCards.shuffle();
    fiveCards.outputDeck();

    std::cout << "Press any key to start the game engine" << std::endl;
    (void)readCharacter();  // at the end of file this returns at once and the run goes on
    std::cout << "The game engine" << std::endl;
}
