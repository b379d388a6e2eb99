// The console against its model, in every small session of every kind that
// the game makes. A session is, in either text:
// - an input of up to kLongest symbols: a letter, a blank, a TAB, LF, CR,
//   Ctrl+Z, a BOM (in POSIX text a character of three bytes), a BOM's
//   first byte alone (a character cut short), and a combining accent, which
//   makes a key of two code points with a letter or a blank before it;
// - split into reads at any of the gaps between its symbols, and inside a
//   BOM that comes first, with an empty read (an end of input) at none or
//   one of the reads' edges;
// - ended by the end of input, or by reads that fail, with EIO or EAGAIN,
//   each tried only where a read meets it: a session whose reads stop
//   within the script's is the same session however it would end;
// - taken by every sequence of one to three steps: a character, a word, a
//   line, a discard of typed-ahead input;
// - written by every write plan: none lost, each write whole or each short;
//   or output lost before any one step, by EPIPE, by a write that takes
//   nothing, or by ENOSPC after a short write. The inputs of kLongest
//   symbols take only the plans that lose no output or lose it by EPIPE:
//   how output is lost changes only what is written and reported, which the
//   shorter inputs show, and the other plans would more than double the
//   time.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "consoleSession.h"

namespace {

const char* const kSymbols[] = {"a", " ", "\t", "\n", "\r", "\x1a", "\xef\xbb\xbf", "\xef", "\xcc\x81"};
constexpr std::size_t kSymbolCount = sizeof kSymbols / sizeof kSymbols[0];
constexpr std::size_t kLongest = 3;
constexpr int kReadErrors[] = {0, EIO, EAGAIN};  // 0: the input ends

// Every sequence of one to three steps.
std::vector<std::vector<Step>> stepSequences() {
    const Step kinds[] = {Step::character, Step::word, Step::line, Step::discard};
    std::vector<std::vector<Step>> sequences{{}};
    std::vector<std::vector<Step>> all;
    for (std::size_t length = 1; length <= 3; ++length) {
        std::vector<std::vector<Step>> longer;
        for (const auto& sequence : sequences) {
            for (const Step kind : kinds) {
                longer.push_back(sequence);
                longer.back().push_back(kind);
            }
        }
        sequences = longer;
        all.insert(all.end(), sequences.begin(), sequences.end());
    }
    return all;
}

// The write plans of a session of `steps` steps, each or (`each` false) those
// that lose nothing or lose it by EPIPE. Each line is two bytes.
std::vector<std::vector<scripted::Write>> writePlans(std::size_t steps, bool each) {
    const scripted::Write whole{1 << 20, 0};
    const scripted::Write shortOne{1, 0};
    std::vector<std::vector<scripted::Write>> plans{{}};
    if (each) {
        plans.emplace_back(2 * steps, shortOne);
    }
    std::vector<std::vector<scripted::Write>> losses{{{0, EPIPE}}};
    if (each) {
        losses.push_back({{0, 0}});
        losses.push_back({shortOne, {0, ENOSPC}});
    }
    for (std::size_t lost = 0; lost < steps; ++lost) {
        const std::vector<scripted::Write> before(lost, whole);
        for (const auto& loss : losses) {
            plans.push_back(before);
            plans.back().insert(plans.back().end(), loss.begin(), loss.end());
        }
    }
    return plans;
}

// Every way of splitting `input` into reads at the `gaps` (byte offsets),
// each with an empty read at none or one of the reads' edges.
std::vector<scripted::Reads> readScripts(const std::string& input, const std::vector<std::size_t>& gaps) {
    // The reads that end at `ends`, with an empty one before read `empty` (none when it is past them).
    const auto script = [&input](const std::vector<std::size_t>& ends, std::size_t empty) {
        scripted::Reads reads;
        for (std::size_t read = 0, from = 0; read <= ends.size(); ++read) {
            if (read == empty) {
                reads.add("");
            }
            if (read < ends.size()) {
                reads.add(std::string_view(input).substr(from, ends[read] - from));
                from = ends[read];
            }
        }
        return reads;
    };
    std::vector<scripted::Reads> scripts;
    for (unsigned cuts = 0; cuts < 1U << gaps.size(); ++cuts) {
        std::vector<std::size_t> ends;
        for (std::size_t gap = 0; gap < gaps.size(); ++gap) {
            if ((cuts >> gap & 1U) != 0) {
                ends.push_back(gaps[gap]);
            }
        }
        if ((ends.empty() ? 0 : ends.back()) < input.size()) {
            ends.push_back(input.size());
        }
        scripts.push_back(script(ends, ends.size() + 1));
        for (std::size_t edge = 0; edge <= ends.size(); ++edge) {
            scripts.push_back(script(ends, edge));
        }
    }
    return scripts;
}

struct Input {
    std::string bytes;
    std::vector<std::size_t> gaps;  ///< the byte offsets where a read may end
    std::size_t symbols = 0;
};

// Every input of the shard: those of one to kLongest symbols that start with
// symbol `first`, and the empty input with the first symbol's.
std::vector<Input> inputsFrom(std::size_t first) {
    std::vector<Input> inputs;
    if (first == 0) {
        inputs.push_back({});
    }
    Input start;
    start.bytes = kSymbols[first];
    start.symbols = 1;
    for (std::size_t inside = 1; inside < start.bytes.size(); ++inside) {
        start.gaps.push_back(inside);
    }
    std::vector<Input> shorter{start};
    for (std::size_t length = 1; length <= kLongest; ++length) {
        inputs.insert(inputs.end(), shorter.begin(), shorter.end());
        std::vector<Input> longer;
        for (const Input& input : shorter) {
            for (const char* const symbol : kSymbols) {
                longer.push_back(input);
                longer.back().gaps.push_back(input.bytes.size());
                longer.back().bytes += symbol;
                ++longer.back().symbols;
            }
        }
        shorter = longer;
    }
    return inputs;
}

// A share of the sessions: one text, one first symbol (the empty input goes
// with the first), and every `parts`-th of their inputs and splits from
// `part` on. The shards run side by side; a BOM first, split inside too,
// has five times the others' sessions, and so four shards.
struct Shard {
    LineEnds ends;
    std::size_t first;
    std::size_t part;
    std::size_t parts;
};

std::vector<Shard> shards() {
    constexpr std::size_t kBom = 6;
    std::vector<Shard> all;
    for (const LineEnds ends : {LineEnds::lf, LineEnds::crLf}) {
        for (std::size_t first = 0; first < kSymbolCount; ++first) {
            const std::size_t parts = first == kBom ? 4 : 1;
            for (std::size_t part = 0; part < parts; ++part) {
                all.push_back({ends, first, part, parts});
            }
        }
    }
    return all;
}

// A shard as CTest's list of tests shows it.
const char* const kSymbolNames[] = {
    "a letter",           "a blank",           "a TAB", "LF", "CR", "Ctrl+Z", "a BOM",
    "a BOM's first byte", "a combining accent"};
static_assert(sizeof kSymbolNames / sizeof kSymbolNames[0] == kSymbolCount, "a name for each symbol");

void PrintTo(const Shard& shard, std::ostream* out) {
    *out << (shard.ends == LineEnds::lf ? "POSIX" : "Windows") << " text from " << kSymbolNames[shard.first];
    if (shard.parts > 1) {
        *out << ", part " << shard.part + 1 << " of " << shard.parts;
    }
}

class EverySession : public testing::TestWithParam<Shard> {};

TEST_P(EverySession, GivesWhatTheModelGives) {
    const Shard shard = GetParam();
    const auto sequences = stepSequences();
    // For each number of steps: every write plan, and the few that the longest inputs take.
    std::vector<std::vector<std::vector<scripted::Write>>> everyPlan;
    std::vector<std::vector<std::vector<scripted::Write>>> fewPlans;
    for (std::size_t steps = 0; steps <= 3; ++steps) {
        everyPlan.push_back(writePlans(steps, true));
        fewPlans.push_back(writePlans(steps, false));
    }
    std::size_t sessions = 0;
    std::size_t skipped = 0;  // the same as a session played
    std::size_t turn = 0;
    for (const Input& input : inputsFrom(shard.first)) {
        for (auto& reads : readScripts(input.bytes, input.gaps)) {
            if (turn++ % shard.parts != shard.part) {
                continue;
            }
            // One session, its parts assigned in turn: a copy of each would cost more than a run.
            Session session{shard.ends, std::move(reads), 0, {}, {}, {}};
            for (const auto& steps : sequences) {
                session.steps = steps;
                const auto& plans = input.symbols < kLongest ? everyPlan : fewPlans;
                for (const auto& writes : plans[steps.size()]) {
                    session.writes = writes;
                    for (const int error : kReadErrors) {
                        session.readFailure = error;
                        const Outcome expected = model(session);
                        const Outcome got = play(session);
                        ASSERT_EQ(got, expected) << describe(session);
                        ++sessions;
                        // Only a read after the script's last one meets the failure, and
                        // that takes more reads than the script holds. With no more,
                        // neither the console nor the model met it, and the other
                        // failures give this same session.
                        if (got.reads <= session.reads.size()) {
                            skipped += std::size(kReadErrors) - 1;
                            break;
                        }
                    }
                }
            }
        }
    }
    RecordProperty("sessions", std::to_string(sessions));
    RecordProperty("sameAsOnePlayed", std::to_string(skipped));
}

std::string shardName(const testing::TestParamInfo<Shard>& info) {
    const char* const firsts[] = {"Letter", "Blank", "Tab",          "Lf",    "Cr",
                                  "CtrlZ",  "Bom",   "BomFirstByte", "Accent"};
    static_assert(sizeof firsts / sizeof firsts[0] == kSymbolCount, "a name for each symbol");
    const Shard& shard = info.param;
    std::string name =
        std::string(shard.ends == LineEnds::lf ? "Posix" : "Windows") + "From" + firsts[shard.first];
    if (shard.parts > 1) {
        name += "Part" + std::to_string(shard.part + 1) + "Of" + std::to_string(shard.parts);
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(BothTexts, EverySession, testing::ValuesIn(shards()), shardName);

// The edges of Unicode's table of well-formed UTF-8, where a character read
// takes the whole sequence or its first byte alone: the first and last code
// points of each length, the surrogates' edges, and a byte past each, each
// before a letter, split into reads at every byte, taken by every sequence
// of steps, in both texts.
TEST(EveryCharacterEdge, GivesWhatTheModelGives) {
    const char* const edges[] = {
        "\xc2\x80",         "\xdf\xbf",         "\xc1\xbf",  // U+0080, U+07FF, overlong
        "\xe0\xa0\x80",     "\xe0\x9f\xbf",     "\xed\x9f\xbf",
        "\xed\xa0\x80",                                              // U+0800, overlong, U+D7FF, U+D800
        "\xed\xbf\xbf",     "\xee\x80\x80",     "\xef\xbf\xbf",      // U+DFFF, U+E000, U+FFFF
        "\xf0\x90\x80\x80", "\xf0\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf",  // U+10000, overlong, U+10FFFF
        "\xf4\x90\x80\x80", "\xf5\x80\x80\x80",                      // past U+10FFFF
    };
    const auto sequences = stepSequences();
    for (const LineEnds ends : {LineEnds::lf, LineEnds::crLf}) {
        for (const char* const edge : edges) {
            const std::string input = std::string(edge) + "a";
            std::vector<std::size_t> gaps;
            for (std::size_t gap = 1; gap < input.size(); ++gap) {
                gaps.push_back(gap);
            }
            for (auto& reads : readScripts(input, gaps)) {
                Session session{ends, std::move(reads), 0, {}, {}, {}};
                for (const auto& steps : sequences) {
                    session.steps = steps;
                    ASSERT_EQ(play(session), model(session)) << describe(session);
                }
            }
        }
    }
}

// The symbols above stand for the bytes that the console or the word read
// treat apart; every other byte, VT and FF among the word read's blanks,
// goes between two letters here, in both texts, split into reads at every
// gap, taken by every sequence of steps.
TEST(EveryByte, BetweenTwoLettersGivesWhatTheModelGives) {
    const auto sequences = stepSequences();
    for (const LineEnds ends : {LineEnds::lf, LineEnds::crLf}) {
        for (unsigned byte = 0; byte <= 0xff; ++byte) {
            const std::string input = std::string("a") + static_cast<char>(byte) + "b";
            for (auto& reads : readScripts(input, {1, 2})) {
                Session session{ends, std::move(reads), 0, {}, {}, {}};
                for (const auto& steps : sequences) {
                    session.steps = steps;
                    ASSERT_EQ(play(session), model(session)) << describe(session);
                }
            }
        }
    }
}

}  // namespace
