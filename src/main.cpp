#include "console.h"
#include "gameEngine.h"
#include "walkthrough.h"

int main() {
    ConsoleOutput output;
    walkThroughTheDeck();

    GameEngine engine;
    engine.greetPlayer();
    engine.dealDecks();
    engine.playRound();

    return output.finish();
}
