// The console against its model: every small input of the bytes that matter,
// in every way of splitting it into reads, in both texts, with every sequence
// of up to three of the game's reads and output lost before any one of them.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "console_session.h"

namespace {

// A letter, a blank, a line break, a CR and Ctrl+Z.
const char kBytes[] = {'a', ' ', '\n', '\r', '\x1a'};
constexpr std::size_t kLongest = WAR_LONGEST_INPUT;  // 6 where the tests run natively

// Every sequence of one to three of the game's reads.
std::vector<std::vector<Step>> readSequences() {
    const Step reads[] = {Step::character, Step::word, Step::line};
    std::vector<std::vector<Step>> sequences{{}};
    std::vector<std::vector<Step>> all;
    for (std::size_t length = 1; length <= 3; ++length) {
        std::vector<std::vector<Step>> longer;
        for (const auto& sequence : sequences) {
            for (const Step read : reads) {
                longer.push_back(sequence);
                longer.back().push_back(read);
            }
        }
        sequences = longer;
        all.insert(all.end(), sequences.begin(), sequences.end());
    }
    return all;
}

// The input as reads: a read ends after each byte whose bit is set in `cuts`.
std::vector<std::string> split(const std::string& input, unsigned cuts) {
    std::vector<std::string> reads(1);
    for (std::size_t i = 0; i < input.size(); ++i) {
        reads.back().push_back(input[i]);
        if (i + 1 < input.size() && (cuts >> i & 1U) != 0) {
            reads.emplace_back();
        }
    }
    return reads;
}

// Each text, and each first byte (the empty input with the letter), is a test of its own, so that they run
// side by side.
class EveryInput : public testing::TestWithParam<std::tuple<LineEnds, std::size_t>> {};

TEST_P(EveryInput, GivesWhatTheModelGives) {
    const auto [ends, first] = GetParam();
    const auto sequences = readSequences();
    std::string input;
    // Every input of each length, counted in base 5 from its first byte on.
    for (std::size_t length = first == 0 ? 0 : 1; length <= kLongest; ++length) {
        std::size_t count = 1;
        for (std::size_t i = 0; i < length; ++i) {
            count *= sizeof kBytes;
        }
        for (std::size_t number = first; number < count; number += sizeof kBytes) {
            input.clear();
            for (std::size_t rest = number, i = 0; i < length; ++i, rest /= sizeof kBytes) {
                input.push_back(kBytes[rest % sizeof kBytes]);
            }
            const unsigned splits = length == 0 ? 1U : 1U << (length - 1);
            for (unsigned cuts = 0; cuts < splits; ++cuts) {
                Session session;
                session.ends = ends;
                session.reads = length == 0 ? std::vector<std::string>{} : split(input, cuts);
                for (const auto& steps : sequences) {
                    session.steps = steps;
                    // Output lost before no step, or before each one.
                    for (std::size_t lost = 0; lost <= steps.size(); ++lost) {
                        session.writes.assign(lost, scripted::Write{1 << 20, 0});
                        if (lost < steps.size()) {
                            session.writes.push_back({0, EPIPE});
                        } else {
                            session.writes.clear();
                        }
                        const Outcome expected = model(session);
                        const Outcome got = play(session);
                        ASSERT_EQ(got, expected) << describe(session);
                    }
                }
            }
        }
    }
}

std::string shardName(const testing::TestParamInfo<EveryInput::ParamType>& shard) {
    const char* const firsts[] = {"Letter", "Blank", "Lf", "Cr", "CtrlZ"};
    return std::string(std::get<0>(shard.param) == LineEnds::lf ? "Posix" : "Windows") + "From" +
           firsts[std::get<1>(shard.param)];
}

INSTANTIATE_TEST_SUITE_P(BothTexts, EveryInput,
                         testing::Combine(testing::Values(LineEnds::lf, LineEnds::crLf),
                                          testing::Range(std::size_t{0}, sizeof kBytes)),
                         shardName);

}  // namespace
