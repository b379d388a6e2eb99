#ifndef WAR_RUN_H
#define WAR_RUN_H

// A run of the program, as main makes it and the fuzzer makes it again: the
// deck's walkthrough, then one round of War; it ends whatever is typed.

#include "gameEngine.h"

/// Walks through the deck, then greets the player, deals and plays one round;
/// returns the engine, for a caller that plays on.
GameEngine playWalkthroughAndRound();

#endif
