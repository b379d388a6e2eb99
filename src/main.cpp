#include "console/console.h"
#include "game/run.h"

int main() {
    Console console;
    (void)playWalkthroughAndRound();  // the game ends with its one round
    return console.finish();
}
