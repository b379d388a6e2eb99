#ifndef WAR_GRAPHEME_BREAK_H
#define WAR_GRAPHEME_BREAK_H

// Extended grapheme clusters, as Unicode's UAX #29 (Unicode 15.0) draws
// their boundaries: what a person takes for one character.
// - graphemeBreakOf() gives a code point's Grapheme_Cluster_Break, or
//   Extended_Pictographic for the code points of that property, which all
//   have the value Other; a value past U+10FFFF is Other.
// - GraphemeCluster grows one cluster by a code point at a time and says
//   where it ends: at a boundary that the rules GB3 to GB999 put before the
//   next code point, which it then leaves out.
// - The table is graphemeTables.cpp, which scripts/grapheme_tables.py makes
//   from Debian's unicode-data.

#include <cstddef>
#include <cstdint>

/// A code point's value for the rules, in the order of the generated table.
enum class GraphemeBreak : unsigned char {
    other,
    cr,
    lf,
    control,
    extend,
    zwj,
    regionalIndicator,
    prepend,
    spacingMark,
    l,
    v,
    t,
    lv,
    lvt,
    extendedPictographic,
};

/// The value of `code` for the rules.
GraphemeBreak graphemeBreakOf(char32_t code);

class GraphemeCluster {
public:
    /// A cluster that starts with `first`, at the start of the text or after a boundary.
    explicit GraphemeCluster(char32_t first);

    /// True when no boundary comes before `next`, which then joins the
    /// cluster; false, leaving the cluster as it was, when one does.
    bool joins(char32_t next);

private:
    GraphemeBreak last_;         ///< the value of the cluster's last code point
    bool oddIndicators_;         ///< true when it ends in an odd number of regional indicators
    bool pictographicExtended_;  ///< true when it ends in an Extended_Pictographic and Extend marks
    bool pictographicJoined_;    ///< true when those are followed by a ZWJ, which it ends in
};

/// The generated table: each entry a range's first code point << 4 with its
/// GraphemeBreak below, 15 for the Hangul syllables; sorted, from U+0000 on.
extern const std::uint32_t graphemeBreakRanges[];
extern const std::size_t graphemeBreakRangeCount;

#endif
