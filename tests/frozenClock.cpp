// The tests' frozen clock: time() gives the second in WAR_FROZEN_SECOND,
// read at each call, or the real time when it is not set.
// - The end-to-end tests preload it in the program under test.
// - The game's fuzz target links it, and sets the second for each input.
// It is built with the program's own 64-bit time_t, so it replaces the time()
// that the program calls; libfaketime replaces the 32-bit one where time_t
// once had 32 bits, and misses it.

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
