#ifndef WAR_GAME_ENGINE_H
#define WAR_GAME_ENGINE_H

// GameEngine: War between the console's player and the computer.
// - Every read of standard input ends at the end of file or at a failed read.
// - No operation asks for ever: each asks again only while an answer can come.

#include <string>

#include "deck.h"

class GameEngine {
public:
    /// Welcomes the player and reads a one-word name ("Player" if none comes).
    void greetPlayer();
    /// Deals a freshly shuffled deck alternately, player first.
    void dealDecks();
    /// Plays one round; prints nothing when either deck is empty.
    void playRound();
    /// After a tie: names the winner once a deck has run out.
    void war();
    /// True when a side has no cards; otherwise waits for one character.
    bool checkWinner();
    /// Asks until the answer is y, Y, n or N. At the end of file, or after a
    /// failed read, no answer can come, and the answer is no.
    bool offerReplay();

private:
    /// Lets the tests set up decks without widening the program's interface.
    friend struct GameEngineTestPeer;

    /// Empty until dealt, so that the deal gives each side exactly 26 cards.
    Deck playerDeck{0};
    Deck computerDeck{0};
    std::string playerName;
};

#endif
