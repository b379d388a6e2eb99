#ifndef WAR_GAME_ENGINE_H
#define WAR_GAME_ENGINE_H

// GameEngine: War between the console's player and the computer; every read of
// standard input ends on end of input or a failed read, and no operation asks forever.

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
    /// Asks until the answer is y, Y, n or N; no answer that can come counts as no.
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
