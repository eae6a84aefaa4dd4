// What the properties pane decides without a window: which tabs a selection gets and which one is
// current, the preferred tab, the scroll positions it remembers, and what each frame notification
// makes it do.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Tab ids are single bits, so that a set of tabs is a mask.
enum PropertyTab : int {
    kTabNoSelection = 1,
    kTabCatalog = 2,
    kTabFile = 4,
    kTabExif = 8,
    kTabIptc = 16,
    kTabCustom = 32,
};

// The pane's pages, in the order the pane keeps them (and refreshes them).
enum class PageSlot : int {
    AudioAnnotation,
    Catalog,
    File,
    Image,
    Exif,
    Iptc,
    MediaAudio,
    MediaVideo,
    ExifSummary,
    NoSelection,
    Custom,
};
inline constexpr int kPageSlotCount = 11;

// The preferred tab of a new pane (before the options are read).
inline constexpr int kInitialPreferredTab = kTabCatalog;

// The pages a tab stacks, top to bottom.
const std::vector<PageSlot>& PagesOfTab(int tab);
// The tabs a non-empty selection may get, in strip order, with the page whose applicability
// decides each.
struct TabOffer {
    int tab;
    PageSlot page;
};
const std::array<TabOffer, 5>& OfferedTabs();

struct TabChoice {
    std::vector<int> tabs;  // in strip order
    int current = 0;
};
// The tabs for a selection. `applying` holds the tab bits whose deciding page exists and applies;
// an empty selection gets only the no-selection tab. The preferred tab is current when offered,
// else the first tab; the preference itself never changes here.
TabChoice ChooseTabs(bool emptySelection, uint32_t applying, int preferred);
// The preference after the user picked `picked`: the no-selection tab never becomes preferred.
int PreferenceAfterPick(int picked, int preferred);

// The scroll positions the pane keeps for the file and catalog tabs; every other tab opens at
// the top.
class TabScrollMemory {
public:
    // The host's position as the pane leaves `tab`.
    void Leave(int tab, int position);
    // The position to restore when `tab` is shown again (0 for none).
    int PositionFor(int tab) const;
    // A resize makes both stale.
    void Forget() { m_file = m_catalog = 0; }

private:
    int m_file = 0;
    int m_catalog = 0;
};

// What a frame notification makes the pane do, in this order.
struct PaneUpdateAction {
    bool emptySelection = false;       // at once, before anything is posted
    bool reselectCurrentTab = false;
    bool refreshPagesIfVisible = false;  // post the page refresh (not the no-selection page)
    bool reloadKeywords = false;         // post the catalog page's keyword reload
    int refreshAll = 0;                  // post the full refresh with this kind; 0 for none
    bool Any() const { return emptySelection || reselectCurrentTab || refreshPagesIfVisible || reloadKeywords || refreshAll; }
};
// `optionFlags` counts only for the options notification: only the flag the viewer adds to its own
// option changes (kOptionsChangedByViewer) reaches the pane.
PaneUpdateAction ActionForUpdate(int32_t kind, uint32_t optionFlags);
