/*
 * Runs the walkthrough, then names, deals and plays, as the round needs.
 */
#include "run.h"

#include "walkthrough.h"

GameEngine playWalkthroughAndRound() {
    walkThroughTheDeck();

    GameEngine engine;
    engine.greetPlayer();
    engine.dealDecks();
    engine.playRound();
    return engine;
}
