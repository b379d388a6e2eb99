#ifndef WAR_RUN_H
#define WAR_RUN_H

// A run of the program: the deck's walkthrough, then one round of War.
// - main plays it, and the game's fuzz target plays it again.
// - It ends whatever is typed.

#include "gameEngine.h"

/// Walks through the deck, then greets the player, deals and plays one round;
/// returns the engine, for a caller that plays on.
GameEngine playWalkthroughAndRound();

#endif
