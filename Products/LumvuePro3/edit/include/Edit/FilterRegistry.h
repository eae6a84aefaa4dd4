// The edit mode's catalogue of what it can do to an image: 25 filter groups, each with its entries
// (one per filter or page of the group dialog), their titles, icons, the pixel formats they work
// on and whether they are shown. The edit mode enables its commands from it, the filter sheet asks
// it whether a page may be shown, and the effects browser lists it.
//
// Not the image library's `ImageLib/FilterRegistry.h`: that one is the band runner's factory
// table, which creates filter objects by type id or class name. This one creates nothing; it only
// describes the groups the user sees.
//
// Built on the user-interface thread each time the edit manager is initialised for an image view,
// read-only afterwards; no locks.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Controls/Icon.h"
#include "Edit/FilterGroupKeys.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

class ResourceModule;

// The ten pixel-format codes an entry can list, in the order of an entry that takes them all.
inline constexpr int kAllFilterFormats[10] = {PF_GRAY1,    PF_INDEXED1, PF_GRAY4, PF_INDEXED4, PF_GRAY8,
                                              PF_INDEXED8, PF_RGB555,   PF_RGB24, PF_RGB48,    PF_GRAY16};

class CFilterEntry {
public:
    int index = 0;  // position in its group, so also the tab of its page when every page shows
    UINT iconId = 0;  // group icon of the language resources; 0 = none
    HICON icon = nullptr;  // null until GetIcon
    std::vector<int> formats;  // pixel-format codes, in the table's order
    std::wstring title;
    std::wstring groupTitle;  // the group's title when the entry was built
    bool hasPage = true;  // false: the effects browser applies the entry without a page
    bool marked = false;  // shown only when the host allows marked filters
    bool hidden = false;  // never shown

    // The display name the effects browser lists and the lookups compare.
    std::wstring GetName() const { return title; }
    int GetFormatCount() const { return int(formats.size()); }
    void SetFormats(std::vector<int> codes) { formats = std::move(codes); }
    bool EntrySupportsFormat(int format) const;
    // The 32 x 32 icon of `iconId`, loaded on the first call; icons are shared by every entry and
    // every rebuild and never destroyed. Null without an icon id or when the icon is missing.
    HICON GetIcon();
    // Visible under the host's permission for marked entries.
    bool IsVisible(bool allowMarked) const { return !hidden && (!marked || allowMarked); }
};

class CFilterGroup {
public:
    int type = 0;
    std::vector<CFilterEntry> entries;
    std::wstring title;

    std::wstring GetName() const { return title; }
    int GetEntryCount() const { return int(entries.size()); }
    // Fills the group for a type 0 to 25 from the built-in table, loading its texts from `module`
    // (null: the default module); a missing text loads as empty. The previous entries go first.
    // Any other type leaves an empty group of that type and gives false.
    bool Build(int type, const ResourceModule* module = nullptr);
    // Null outside 0 to GetEntryCount() - 1.
    CFilterEntry* GetEntry(int i);
    const CFilterEntry* GetEntry(int i) const;
    // The first entry, in position order, whose title is `text` with case; null when none.
    CFilterEntry* FindEntryByTitle(std::wstring_view text);
    CFilterEntry* FindEntryByIndex(int index);
    bool GroupSupportsFormat(int format) const;
    // The visible entries among the first `n` positions (all of them when n is larger).
    int CountVisibleEntries(int n, bool allowMarked) const;
};

class CFilterRegistry {
public:
    // Texts are loaded from `module`; null: the default module.
    explicit CFilterRegistry(const ResourceModule* module = nullptr) : m_module(module) {}

    // Builds group i with type i, i = 0 to 24.
    void BuildAll();
    // Null outside 0 to 24.
    CFilterGroup* GetGroup(int i);
    const CFilterGroup* GetGroup(int i) const;
    // The first group, in position order, whose title is `text` without case; null when none.
    CFilterGroup* FindGroupByTitle(std::wstring_view text);
    const CFilterGroup* FindGroupByTitle(std::wstring_view text) const;
    // The first entry with this title (with case), groups in position order; null when none.
    CFilterEntry* FindEntryByTitle(std::wstring_view text);
    // False for a type outside 0 to 24 (so for -1 from an unknown key, and for "DEVELOP").
    bool TypeSupportsFormat(int type, int format) const;
    // Whether the filter sheet may show the page titled by string `titleId`: an entry with that
    // text exists and is visible. A missing string loads as empty, which the colour group's
    // untitled position 4 answers, so such a page stays available.
    bool IsFilterAvailable(UINT titleId, bool allowMarked);

private:
    const ResourceModule* m_module;
    std::array<CFilterGroup, kFilterGroupCount> m_groups;
};

// Where the entries' icons come from: a function that loads group icon `iconId` at 32 x 32, null
// when it is missing. By default the language resources (`LoadIconFromResource` of the controls).
// Setting another loader (tests; empty restores the default) forgets the icons loaded so far.
using FilterIconLoader = std::function<HICON(UINT iconId)>;
void SetFilterIconLoader(FilterIconLoader loader);

// ---- The effects browser ----

// The groups it lists, in this order (painting before nature).
inline constexpr int kEffectsBrowserTypes[8] = {kGroupDistort,      kGroupArtistic, kGroupEdges,    kGroupUserDefined,
                                                kGroupEffectsColor, kGroupLight,    kGroupPainting, kGroupNature};

// Whether the browser shows an entry for a picture of `pixelFormat`: visible, and taking the
// format. The group sheets leave out the pages of entries that refuse the picture's format (the
// painting group's inpainting on grey pictures), so such an entry would open no page or another.
bool EffectsBrowserListsEntry(const CFilterEntry& entry, bool allowMarked, int pixelFormat);

// The entries the browser shows of those groups, group by group, each group's in position order.
std::vector<CFilterEntry*> ListEffectsBrowserEntries(CFilterRegistry& registry, bool allowMarked, int pixelFormat);
// The entries it shows of one group, in position order.
std::vector<CFilterEntry*> ListEffectsBrowserEntries(CFilterGroup& group, bool allowMarked, int pixelFormat);

// What choosing an entry does: open group `key` on page `tab`, or, for an entry without a page,
// apply it at once. `key` is null when no group has the entry's group title.
struct EffectsBrowserChoice {
    const wchar_t* key = nullptr;
    int tab = -1;
    bool applyDirectly = false;
};
// The tab of an entry's page: its predecessors with a page that the browser shows for
// `pixelFormat`, in the group found by its group title; -1 when no group has that title.
int TabForEntry(const CFilterRegistry& registry, const CFilterEntry& entry, bool allowMarked, int pixelFormat);
EffectsBrowserChoice ChooseEffectsBrowserEntry(const CFilterRegistry& registry, const CFilterEntry& entry,
                                               bool allowMarked, int pixelFormat);
