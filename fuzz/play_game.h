#ifndef WAR_FUZZ_PLAY_GAME_H
#define WAR_FUZZ_PLAY_GAME_H

// playGame: a whole game on `input`, which the program reads as it would read
// standard input from a file: its first four bytes are the clock's second
// (least significant first), the rest is typed. Output goes nowhere. It ends
// whatever the input, after a bounded number of rounds, and leaves the
// standard descriptors as it found them.

#include <string>

void playGame(const std::string& input);

#endif
