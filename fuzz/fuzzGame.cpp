// libFuzzer entry: every input is a whole game, its clock and what is typed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "playGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    playGame(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
