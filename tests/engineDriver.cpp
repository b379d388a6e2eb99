// Runs the parts of the engine that a run of war does not reach, in a real
// process, so that the end-to-end tests can watch their reads:
//   engine_driver replay        asks the replay question, then prints "again" or "done";
//   engine_driver check-winner  deals, makes the round-end check, then prints
//                               whether the game was decided;
//   engine_driver console-mode  (Windows) clears the console, then prints whether
//                               the console now takes escape sequences: Wine's
//                               console takes them either way, Windows' only then.

#include <iostream>
#include <string>

#include "console/console.h"
#include "game/gameEngine.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004  // older SDK headers lack it
#endif

namespace {
void showConsoleMode() {
    clearConsole();
    DWORD mode = 0;
    const bool known = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    std::cout << "escape sequences: "
              << (!known                                             ? "no console"
                  : (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ? "on"
                                                                     : "off")
              << std::endl;
}
}  // namespace
#endif

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
#ifdef _WIN32
    if (mode == "console-mode") {
        Console console;
        showConsoleMode();
        return console.finish();
    }
#endif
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
    }
    return console.finish();
}
