#ifndef WAR_FUZZ_PLAY_GAME_H
#define WAR_FUZZ_PLAY_GAME_H

// playGame: a whole game on `input`, read as the program reads standard input
// from a file.
// - The input's first four bytes are the clock's second, least significant
//   first; the rest is typed.
// - Output goes nowhere.
// - It ends whatever the input, after a bounded number of rounds.
// - It leaves the standard descriptors as it found them.

#include <string>

void playGame(const std::string& input);

#endif
