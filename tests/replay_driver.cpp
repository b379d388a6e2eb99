// Asks the replay question once, as a game that plays on would, so that the
// end-to-end tests can watch the prompt and its clearing on a real terminal.

#include <iostream>

#include "console.h"
#include "gameEngine.h"

int main() {
    ConsoleOutput output;
    GameEngine engine;
    std::cout << (engine.offerReplay() ? "again" : "done") << std::endl;
    return output.finish();
}
