#ifndef WAR_WALKTHROUGH_H
#define WAR_WALKTHROUGH_H

// The deck's operations shown one by one before the game; it prints the same
// lines whatever is typed, and end of input at its key prompt goes straight on.

/// Lists, shuffles and deals a deck, then waits for one key and announces the game.
void walkThroughTheDeck();

#endif
