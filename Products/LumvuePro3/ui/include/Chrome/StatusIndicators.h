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
    // The owner frame is playing this item's audio annotation.
    bool playingAudio = false;
    // A turn is only shown, never written into the file: there is no item, or it is a camera RAW
    // file, has no parent folder, or lies on a photo disc, offline media or a CD-ROM drive.
    bool rotationShownOnly = true;
};

class StatusIndicators {
public:
    static constexpr int kCount = 11;
    static constexpr int kIconSize = 16;
    // The kind of each entry, in drawing order.
    static constexpr int kKinds[kCount] = {5, 6, 1, 2, 3, 10, 11, 12, 0, 8, 9};
    // The indicator images by number, and the icon groups of the resource bundle they come from
    // (the file list's thumbnail overlays load the same): ratings 1 to 5, metadata, categories,
    // audio, audio playing, offline, excluded, tagged, untagged, turn shown only, turn written,
    // developed, edited.
    static constexpr int kIconCount = 17;
    static constexpr unsigned kIconIds[kIconCount] = {2115, 2116, 2117,  2118,  2119,  2134,  2133,  2132, 2192,
                                                      4,    2427, 10658, 10657, 11025, 11014, 22021, 22022};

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
    // The image entry `entry` draws for the current item; nullopt for none.
    std::optional<int> IconOf(int entry) const;

private:
    std::array<Entry, kCount> m_entries;
    IndicatorFacts m_facts;
    int m_paneWidth = 0;
};
