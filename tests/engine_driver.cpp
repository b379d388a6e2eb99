// Runs the parts of the engine that a run of war does not reach, in a real
// process, so that the end-to-end tests can watch their reads:
//   engine_driver replay        asks the replay question, then prints "again" or "done";
//   engine_driver check-winner  deals, makes the round-end check, then prints
//                               whether the game was decided and what was left unread.

#include <iostream>
#include <iterator>
#include <string>

#include "console.h"
#include "gameEngine.h"

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "replay" && mode != "check-winner") {
        std::cerr << "usage: engine_driver replay|check-winner\n";
        return 2;
    }
    Console console;
    GameEngine engine;
    if (mode == "replay") {
        std::cout << (engine.offerReplay() ? "again" : "done") << std::endl;
    } else {
        engine.dealDecks();
        std::cout << (engine.checkWinner() ? "decided" : "not decided") << std::endl;
        const std::string rest{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        std::cout << "unread: [" << rest << "]" << std::endl;
    }
    return console.finish();
}
