#include "console.h"
#include "run.h"

int main() {
    Console console;
    (void)playWalkthroughAndRound();  // the game ends with its one round
    return console.finish();
}
