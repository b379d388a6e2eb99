// The segmentation into extended grapheme clusters against Unicode's own
// test, GraphemeBreakTest.txt, every line of it, whose path is the first
// argument; and the table's edges, which that test does not reach.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/graphemeBreak.h"

namespace {

std::string testFile;  // the path of GraphemeBreakTest.txt

// One line of the test: its code points, and before each but the first
// whether a boundary comes there.
struct Line {
    std::vector<char32_t> codes;
    std::vector<bool> breaks;
};

// The line's code points and marks, or none for a comment: "÷ 0020 × 0308 ÷ # ...".
Line parse(const std::string& text) {
    Line line;
    std::istringstream words(text.substr(0, text.find('#')));
    bool breakNext = false;
    for (std::string word; words >> word;) {
        if (word == "\xc3\xb7" || word == "\xc3\x97") {  // ÷ and ×
            breakNext = word == "\xc3\xb7";
            continue;
        }
        if (!line.codes.empty()) {
            line.breaks.push_back(breakNext);
        }
        line.codes.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
    }
    return line;
}

// Before each code point but the first, whether a boundary comes there.
std::vector<bool> boundariesOf(const std::vector<char32_t>& codes) {
    std::vector<bool> found;
    GraphemeCluster cluster(codes[0]);
    for (std::size_t i = 1; i < codes.size(); ++i) {
        found.push_back(!cluster.joins(codes[i]));
        if (found.back()) {
            cluster = GraphemeCluster(codes[i]);
        }
    }
    return found;
}

TEST(GraphemeBreak, DrawsEveryBoundaryOfUnicodesOwnTest) {
    std::ifstream file(testFile);
    ASSERT_TRUE(file.is_open()) << "cannot read " << testFile;
    std::size_t lines = 0;
    std::size_t passed = 0;
    for (std::string text; std::getline(file, text);) {
        const Line line = parse(text);
        if (line.codes.empty()) {
            continue;
        }
        ++lines;
        const std::vector<bool> found = boundariesOf(line.codes);
        EXPECT_EQ(found, line.breaks) << text;
        passed += found == line.breaks ? 1 : 0;
    }
    EXPECT_GT(lines, 0U) << testFile << " holds no test";
    std::cout << passed << " of " << lines << " lines of " << testFile << " pass\n";
}

// What the rules reach past the lines of Unicode's test: an emoji joins
// after a ZWJ only when a pictograph and Extend marks alone come before it,
// and regional indicators pair from the cluster's start.
TEST(GraphemeBreak, JoinsWhatOnlyTheWholeClusterDecides) {
    const char* const lines[] = {
        "\xc3\xb7 2701 \xc3\x97 0308 \xc3\x97 0308 \xc3\x97 200D \xc3\x97 2701 \xc3\xb7",  // marks between
        "\xc3\xb7 0061 \xc3\x97 0308 \xc3\x97 200D \xc3\xb7 2701 \xc3\xb7",  // no pictograph first
        "\xc3\xb7 2701 \xc3\x97 200D \xc3\x97 200D \xc3\xb7 2701 \xc3\xb7",  // two ZWJ
        "\xc3\xb7 2701 \xc3\x97 0903 \xc3\x97 200D \xc3\xb7 2701 \xc3\xb7",  // a spacing mark is no Extend
        "\xc3\xb7 2701 \xc3\x97 200D \xc3\x97 2701 \xc3\x97 200D \xc3\x97 2701 \xc3\xb7",      // a chain
        "\xc3\xb7 1F1E6 \xc3\x97 1F1E7 \xc3\xb7 1F1E8 \xc3\x97 0308 \xc3\xb7 1F1E9 \xc3\xb7",  // a mark ends
                                                                                               // a pair
    };
    for (const char* const text : lines) {
        const Line line = parse(text);
        EXPECT_EQ(boundariesOf(line.codes), line.breaks) << text;
    }
}

// The ends of the table and of the Hangul syllables' range, which the binary
// search and the syllables' rule meet at their edges.
TEST(GraphemeBreak, GivesEachValueAtTheTablesEdges) {
    using B = GraphemeBreak;
    const struct {
        char32_t code;
        GraphemeBreak value;
    } cases[] = {
        {0x0000, B::control},
        {0x000A, B::lf},
        {0x000D, B::cr},
        {0x0020, B::other},
        {0x007F, B::control},
        {0x00A9, B::extendedPictographic},
        {0x0301, B::extend},
        {0x1100, B::l},
        {0x1160, B::v},
        {0x11A8, B::t},
        {0xABFF, B::other},
        {0xAC00, B::lv},
        {0xAC01, B::lvt},
        {0xAC1B, B::lvt},
        {0xAC1C, B::lv},
        {0xD7A3, B::lvt},
        {0xD7A4, B::other},
        {0x200D, B::zwj},
        {0x0600, B::prepend},
        {0x0903, B::spacingMark},
        {0x1F1E6, B::regionalIndicator},
        {0x1F3FB, B::extend},
        {0x1F44D, B::extendedPictographic},
        {0xE0000, B::control},
        {0xE0FFF, B::control},
        {0xE1000, B::other},
        {0x10FFFF, B::other},
        {0x110000, B::other},
        {0xFFFFFFFF, B::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(graphemeBreakOf(c.code)), static_cast<int>(c.value))
            << "U+" << std::hex << static_cast<unsigned long>(c.code);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: war_grapheme_tests [GTEST_OPTION...] GraphemeBreakTest.txt\n";
        return 2;
    }
    testFile = argv[1];
    return RUN_ALL_TESTS();
}
