#include "play_game.h"

#include "console_capture.h"
#include "gameEngine.h"
#include "walkthrough.h"

namespace {
// A game of War can go on for ever; this many rounds reach every branch.
constexpr int kMaxRounds = 1000;
}  // namespace

void playGame(const std::string& input) {
    const ConsoleCapture console(input);  // a thousand rounds print well under a megabyte

    // The walkthrough, then the game as a caller that plays it out would.
    walkThroughTheDeck();
    GameEngine engine;
    engine.greetPlayer();
    engine.dealDecks();
    engine.playRound();
    for (int round = 0; round < kMaxRounds && !engine.checkWinner(); ++round) {
        engine.playRound();
    }
    engine.offerReplay();
}
