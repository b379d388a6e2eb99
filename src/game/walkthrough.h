#ifndef WAR_WALKTHROUGH_H
#define WAR_WALKTHROUGH_H

// The walkthrough: the deck's operations shown one by one before the game.
// - It prints the same lines whatever is typed.
// - At the end of file, or after a failed read, its key prompt goes straight on.

/// Lists, shuffles and deals a deck, then takes one character, which at a
/// terminal or a console waits for a line, and announces the game.
void walkThroughTheDeck();

#endif
