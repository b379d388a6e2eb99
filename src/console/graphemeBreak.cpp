#include "graphemeBreak.h"

#include <algorithm>

namespace {

constexpr unsigned kValueBits = 4;
constexpr std::uint32_t kValueMask = (1U << kValueBits) - 1;
// The Hangul syllables' range in the table: LV for a syllable without a
// final consonant, every 28th from U+AC00, LVT for the others.
constexpr std::uint32_t kHangulSyllables = 15;
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kFinals = 28;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isControl(GraphemeBreak value) {
    return value == GraphemeBreak::control || value == GraphemeBreak::cr || value == GraphemeBreak::lf;
}

}  // namespace

GraphemeBreak graphemeBreakOf(char32_t code) {
    if (code > kLastCodePoint) {
        return GraphemeBreak::other;
    }
    const std::uint32_t* const first = graphemeBreakRanges;
    const std::uint32_t* const last = graphemeBreakRanges + graphemeBreakRangeCount;
    // The last entry whose range starts at `code` or before: U+0000's is first.
    const std::uint32_t* const found =
        std::upper_bound(first, last, static_cast<std::uint32_t>(code) << kValueBits | kValueMask) - 1;
    const std::uint32_t value = *found & kValueMask;
    if (value == kHangulSyllables) {
        return (code - kFirstSyllable) % kFinals == 0 ? GraphemeBreak::lv : GraphemeBreak::lvt;
    }
    return static_cast<GraphemeBreak>(value);
}

GraphemeCluster::GraphemeCluster(char32_t first)
    : last_(graphemeBreakOf(first)),
      oddIndicators_(last_ == GraphemeBreak::regionalIndicator),
      pictographicExtended_(last_ == GraphemeBreak::extendedPictographic),
      pictographicJoined_(false) {}

bool GraphemeCluster::joins(char32_t next) {
    using B = GraphemeBreak;
    const B before = last_;
    const B after = graphemeBreakOf(next);
    // GB3 joins CR LF; GB4 and GB5 part every other control from its neighbours.
    bool joined = before == B::cr && after == B::lf;
    if (!isControl(before) && !isControl(after)) {
        const bool hangul =
            (before == B::l &&
             (after == B::l || after == B::v || after == B::lv || after == B::lvt)) ||         // GB6
            ((before == B::lv || before == B::v) && (after == B::v || after == B::t)) ||       // GB7
            ((before == B::lvt || before == B::t) && after == B::t);                           // GB8
        const bool marked = after == B::extend || after == B::zwj || after == B::spacingMark;  // GB9, GB9a
        joined = hangul || marked || before == B::prepend ||                                   // GB9b
                 (pictographicJoined_ && after == B::extendedPictographic) ||                  // GB11
                 (oddIndicators_ && after == B::regionalIndicator);                            // GB12, GB13
    }
    if (!joined) {
        return false;  // GB999 when no rule joins them
    }
    last_ = after;
    oddIndicators_ = after == B::regionalIndicator && !oddIndicators_;
    pictographicJoined_ = after == B::zwj && pictographicExtended_;
    pictographicExtended_ = after == B::extendedPictographic || (after == B::extend && pictographicExtended_);
    return true;
}
