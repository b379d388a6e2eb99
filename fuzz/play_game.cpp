#include "play_game.h"

#include <iostream>
#include <sstream>

#include "deck.h"
#include "gameEngine.h"

namespace {

// A game of War can go on for ever; this many rounds reach every branch.
constexpr int kMaxRounds = 1000;
// Cards dealt from the walkthrough deck into a deck of their own.
constexpr int kNewDeckSize = 5;

}  // namespace

void playGame(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;  // a thousand rounds print well under a megabyte
    std::streambuf* const oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::cin.clear();

    // The walkthrough, then the game as a caller that plays it out would.
    Deck deck;
    deck.outputDeck();
    deck.shuffle();
    deck.outputDeck();
    const Card card = deck.dealCard();
    std::cout << card.rank << card.suit << std::endl;
    Deck fiveCards = deck.dealCard(kNewDeckSize);
    fiveCards.outputDeck();
    fiveCards.shuffle();
    fiveCards.outputDeck();
    std::cin.get();

    GameEngine engine;
    engine.greetPlayer();
    engine.dealDecks();
    engine.playRound();
    for (int round = 0; round < kMaxRounds && !engine.checkWinner(); ++round) {
        engine.playRound();
    }
    engine.offerReplay();

    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    std::cout.clear();
}
