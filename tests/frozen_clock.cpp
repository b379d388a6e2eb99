// A clock frozen at the second that WAR_FROZEN_SECOND gives, read at each
// call: the tests preload it in the program under test, and the game's fuzz
// target links it and sets the second for each input. Built with the
// program's own 64-bit time, time() here is the function that the program
// calls, which is not the one that libfaketime replaces where time_t once had
// 32 bits.

#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* result) noexcept {
    const char* const frozen = std::getenv("WAR_FROZEN_SECOND");  // NOLINT(concurrency-mt-unsafe): one thread
    std::time_t second = -1;
    if (frozen != nullptr) {
        second = static_cast<std::time_t>(std::strtoll(frozen, nullptr, 10));
    } else {
        std::timespec now{};
        second = clock_gettime(CLOCK_REALTIME, &now) == 0 ? now.tv_sec : -1;
    }
    if (result != nullptr) {
        *result = second;
    }
    return second;
}
