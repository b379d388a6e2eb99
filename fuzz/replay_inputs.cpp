// Plays a game for each file named on the command line, so that the fuzzing
// corpus and inputs that once failed run in every build, sanitizers included.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "play_game.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::cerr << "cannot read " << argv[i] << '\n';
            return 1;
        }
        playGame(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    }
    return 0;
}
