// Dealing out a deck and shuffling it should both grow linearly with its size.

#include <benchmark/benchmark.h>

#include "game/deck.h"

namespace {

void DealOut(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Deck deck(size);
        state.ResumeTiming();
        while (deck.getSize() > 0) {
            benchmark::DoNotOptimize(deck.dealCard());
        }
    }
    state.SetComplexityN(state.range(0));
}

void Shuffle(benchmark::State& state) {
    Deck deck(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        deck.shuffle();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
}

void DealAndAdd(benchmark::State& state) {
    // The game's own pattern: take from the top, put back at the bottom.
    Deck deck(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            deck.addCard(deck.dealCard());
        }
    }
    state.SetComplexityN(state.range(0));
}

// 52, then 10^3 to 10^6 cards.
void Sizes(benchmark::internal::Benchmark* bench) {
    for (int64_t size : {int64_t{52}, int64_t{1000}, int64_t{10000}, int64_t{100000}, int64_t{1000000}}) {
        bench->Arg(size);
    }
}

}  // namespace

BENCHMARK(DealOut)->Apply(Sizes)->Complexity();
BENCHMARK(Shuffle)->Apply(Sizes)->Complexity();
BENCHMARK(DealAndAdd)->Apply(Sizes)->Complexity();

BENCHMARK_MAIN();
