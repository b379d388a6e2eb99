#include "console.h"
#include "gameEngine.h"
#include "walkthrough.h"

int main() {
    Console console;
    walkThroughTheDeck();

    GameEngine engine;
    engine.greetPlayer();
    engine.dealDecks();
    engine.playRound();

    return console.finish();
}
