// Pane 1000 of the status bar: which of the eleven item indicators show, where they lie from
// the pane's right edge, the pane's width and the hit test of a click.
#pragma once

#include <array>
#include <optional>

// The thumbnail overlay switches (the index is the indicator kind).
using OverlaySwitches = std::array<bool, 13>;

// What the current item answers.
struct IndicatorFacts {
    bool offline = false;
    bool excluded = false;
    bool hasCategories = false;
    bool hasAudio = false;
    int rating = 0;
    int orientation = 0;  // metadata field 56; 0, 1, 5 and 9 mean nothing to apply
    bool exifRotate = false;
    bool developed = false;
    bool edited = false;
    bool hasMetadata = false;
    bool tagged = false;
};

class StatusIndicators {
public:
    static constexpr int kCount = 11;
    static constexpr int kIconSize = 16;
    // The kind of each entry, in drawing order.
    static constexpr int kKinds[kCount] = {5, 6, 1, 2, 3, 10, 11, 12, 0, 8, 9};

    struct Entry {
        int kind;
        int offset = 0;  // of the icon's right edge from the pane's right edge
        bool shown = false;
    };

    StatusIndicators();
    // Re-evaluates the shown flags (without options they stay) and lays the icons out again;
    // returns the pane width.
    int SetCurrentItem(const std::optional<OverlaySwitches>& options, const IndicatorFacts& facts);
    int PaneWidth() const { return m_paneWidth; }
    const Entry& At(int i) const { return m_entries[size_t(i)]; }
    // The kind of the first shown indicator whose icon spans `distance` from the right edge.
    std::optional<int> HitTest(int distance) const;
    // The rating icon (0..4) for ratings 1..5, nullopt otherwise.
    static std::optional<int> RatingIcon(int rating);

private:
    std::array<Entry, kCount> m_entries;
    int m_paneWidth = 0;
};
