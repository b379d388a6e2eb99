#ifndef WAR_FUZZ_PLAY_GAME_H
#define WAR_FUZZ_PLAY_GAME_H

// playGame: a whole game with `input` as standard input and its output kept
// aside; it ends whatever the input, after a bounded number of rounds.

#include <string>

void playGame(const std::string& input);

#endif
