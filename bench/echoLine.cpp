// The yardstick of bench/page_size.py: a page that reads a line and writes
// it back, built with the game's flags, weighs the runtime and the page
// without the game.
#include <iostream>
#include <string>

int main() {
    std::string line;
    std::getline(std::cin, line);
    std::cout << line << std::endl;
}
