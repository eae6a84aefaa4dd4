/*
 * Decides which status icons an item shows, where they stand and which icon each one uses.
 * SetCurrentItem stores the facts, sets the shown flags and lays out the offsets; HitTest and
 * IconOf then answer from that stored state, so it has to run first for each item.
 */
#include "Chrome/StatusIndicators.h"

StatusIndicators::StatusIndicators() {
    for (int i = 0; i < kCount; ++i) m_entries[size_t(i)].kind = kKinds[i];
}

int StatusIndicators::SetCurrentItem(const std::optional<OverlaySwitches>& options, const IndicatorFacts& f) {
    m_facts = f;
    if (options) {
        const bool rotates = f.orientation != 0 && f.orientation != 1 && f.orientation != 5 && f.orientation != 9;
        // These follow the order of m_entries, while the switches are looked up by kind; a new
        // indicator needs its place in both. Without options the earlier shown flags stay and only
        // the layout is redone.
        const bool facts[kCount] = {f.offline,
                                    f.excluded,
                                    f.hasCategories,
                                    f.hasAudio,
                                    RatingIcon(f.rating).has_value(),
                                    rotates && f.exifRotate,
                                    f.developed,
                                    f.edited,
                                    f.hasMetadata,
                                    !f.excluded && f.tagged,
                                    !f.excluded && !f.tagged};
        for (int i = 0; i < kCount; ++i) {
            Entry& e = m_entries[size_t(i)];
            e.shown = (*options)[size_t(e.kind)] && facts[i];
        }
    }
    int running = kIconSize;
    // The last shown entry gets the smallest offset. Two shown entries get kIconSize and kIconSize
    // + 18, and the pane width is kIconSize + 88.
    for (int i = kCount - 1; i >= 0; --i) {
        Entry& e = m_entries[size_t(i)];
        if (!e.shown) continue;
        e.offset = running;
        running += 18;
    }
    m_paneWidth = running + 52;
    return m_paneWidth;
}

std::optional<int> StatusIndicators::HitTest(int distance) const {
    // Both bounds are exclusive, so a distance equal to the offset misses.
    for (const Entry& e : m_entries)
        if (e.shown && e.offset - kIconSize < distance && distance < e.offset) return e.kind;
    return std::nullopt;
}

std::optional<int> StatusIndicators::RatingIcon(int rating) {
    if (rating < 1 || rating > 5) return std::nullopt;
    return rating - 1;
}

std::optional<int> StatusIndicators::IconOf(int entry) const {
    const IndicatorFacts& f = m_facts;
    switch (entry) {
    case 0: return 9;
    case 1: return 10;
    case 2: return 6;
    case 3: return f.playingAudio ? 8 : 7;
    case 4: return RatingIcon(f.rating);
    case 5: return f.rotationShownOnly ? 13 : 14;
    case 6: return 15;
    case 7: return 16;
    case 8: return 5;
    case 9: return 11;
    case 10: return 12;
    default: return std::nullopt;
    }
}
