#include "gameEngine.h"

#include <iostream>
#include <string>
#include <utility>

#include "console/console.h"

namespace {

// The name used when standard input ends before the player gives one.
constexpr const char* kDefaultName = "Player";

// Reads one word; empty when input has ended before a word came, or when the
// stream went bad: a failed read, or no memory for the word, may have cut it short.
std::string readWord() {
    std::string word;
    std::cin >> word;
    if (std::cin.bad()) {
        word.clear();
    }
    return word;
}

}  // namespace

void GameEngine::greetPlayer() {
    std::cout << "Welcome to the Game of War" << std::endl;
    std::cout << "What is your name?" << std::endl;
    std::string name = readWord();
    if (name.empty()) {
        std::cout << "Please enter your name.." << std::endl;
        // The stream remembers the end of file; forgetting it makes the second
        // read real: at a terminal it waits for the player, on a pipe or a file
        // it ends at once. A bad stream stays bad: nothing more can come.
        if (!std::cin.bad()) {
            std::cin.clear();
            name = readWord();
        }
    }
    // Asking a third time could only repeat the same end of input.
    playerName = name.empty() ? kDefaultName : std::move(name);
}

void GameEngine::dealDecks() {
    Deck full;
    full.shuffle();
    while (full.getSize() > 1) {
        playerDeck.addCard(full.dealCard());
        computerDeck.addCard(full.dealCard());
    }
    if (full.getSize() == 1) {
        std::cout << "Deck not shared equally" << std::endl;
    }
}

void GameEngine::playRound() {
    if (playerDeck.getSize() == 0 || computerDeck.getSize() == 0) {
        return;
    }
    std::cout << playerName << " deck size: " << Deck::to_string(playerDeck.getSize()) << std::endl;
    std::cout << "Computer's deck size: " << Deck::to_string(computerDeck.getSize()) << std::endl;
    std::cout << "Dealing..." << std::endl;
    Card playerCard = playerDeck.dealCard();
    Card computerCard = computerDeck.dealCard();
    std::cout << playerName << "'s Card: " << playerCard.suit << std::endl;
    std::cout << "Computer's Card: " << computerCard.suit << std::endl;
    if (playerCard.value > computerCard.value) {
        playerDeck.addCard(std::move(playerCard));
        playerDeck.addCard(std::move(computerCard));
    } else if (computerCard.value > playerCard.value) {
        computerDeck.addCard(std::move(playerCard));
        computerDeck.addCard(std::move(computerCard));
    } else {
        // Both tied cards leave play.
        war();
    }
}

void GameEngine::war() {
    if (playerDeck.getSize() == 0) {
        std::cout << "The computer won the war" << std::endl;
    } else if (computerDeck.getSize() == 0) {
        std::cout << "The player won the war" << std::endl;
    }
}

bool GameEngine::checkWinner() {
    if (playerDeck.getSize() == 0) {
        std::cout << "The computer won" << std::endl;
        return true;
    }
    if (computerDeck.getSize() == 0) {
        std::cout << "The player won" << std::endl;
        return true;
    }
    std::cout << "Press enter to go to the next round." << std::endl;
    (void)readCharacter();
    return false;
}

bool GameEngine::offerReplay() {
    for (;;) {
        clearConsole();
        std::cout << "Do you want to play again? (y/n)" << std::flush;
        const std::string answer = readWord();
        std::cout << std::endl;
        if (answer == "y" || answer == "Y") {
            return true;
        }
        // No answer can come after the end of file, so it is taken as a no.
        if (answer.empty() || answer == "n" || answer == "N") {
            std::cout << "Goodbye!" << std::endl;
            return false;
        }
    }
}
