/*
 * Holds the property pane's decisions as plain functions: which pages a tab shows, which tabs are
 * offered and current, and what an update notice should trigger. ChooseTabs filters a fixed offer
 * list with a bit mask, PagesOfTab turns a tab into its pages, and PreferenceAfterPick yields the
 * preference to pass to ChooseTabs later. Only TabScrollMemory holds changing state.
 */
#include "Properties/PropertyPaneRules.h"

#include <algorithm>

#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"

// The vectors are static, so the returned reference stays valid after the call. An unknown tab
// gets an empty list.
const std::vector<PageSlot>& PagesOfTab(int tab) {
    static const std::vector<PageSlot> none;
    static const std::vector<PageSlot> noSelection{PageSlot::NoSelection};
    static const std::vector<PageSlot> catalog{PageSlot::Catalog};
    // The EXIF summary sits on the file tab; the EXIF tab has the full page.
    static const std::vector<PageSlot> file{PageSlot::File,       PageSlot::Image,      PageSlot::AudioAnnotation,
                                            PageSlot::MediaAudio, PageSlot::MediaVideo, PageSlot::ExifSummary};
    static const std::vector<PageSlot> exif{PageSlot::Exif};
    static const std::vector<PageSlot> iptc{PageSlot::Iptc};
    static const std::vector<PageSlot> custom{PageSlot::Custom};
    switch (tab) {
        case kTabNoSelection: return noSelection;
        case kTabCatalog: return catalog;
        case kTabFile: return file;
        case kTabExif: return exif;
        case kTabIptc: return iptc;
        case kTabCustom: return custom;
        default: return none;
    }
}

const std::array<TabOffer, 5>& OfferedTabs() {
    static const std::array<TabOffer, 5> offers{{{kTabCatalog, PageSlot::Catalog},
                                                 {kTabFile, PageSlot::File},
                                                 {kTabExif, PageSlot::Exif},
                                                 {kTabIptc, PageSlot::Iptc},
                                                 {kTabCustom, PageSlot::Custom}}};
    return offers;
}

// Tab constants double as bits of applying, and the result keeps the order of OfferedTabs. A
// preferred tab that is not offered gives way to the first offered one, or to 0 when none applies.
TabChoice ChooseTabs(bool emptySelection, uint32_t applying, int preferred) {
    TabChoice choice;
    if (emptySelection) {
        choice.tabs.push_back(kTabNoSelection);
        choice.current = kTabNoSelection;
        return choice;
    }
    for (const TabOffer& offer : OfferedTabs())
        if (applying & uint32_t(offer.tab)) choice.tabs.push_back(offer.tab);
    if (std::find(choice.tabs.begin(), choice.tabs.end(), preferred) != choice.tabs.end())
        choice.current = preferred;
    else
        choice.current = choice.tabs.empty() ? 0 : choice.tabs.front();
    return choice;
}

// The no-selection tab never becomes the preference, so a spell with nothing selected does not
// lose the tab used before.
int PreferenceAfterPick(int picked, int preferred) { return picked == kTabNoSelection ? preferred : picked; }

void TabScrollMemory::Leave(int tab, int position) {
    if (tab == kTabCatalog) m_catalog = position;
    if (tab == kTabFile) m_file = position;
}

// Only the catalog and file tabs are remembered; other tabs start at position 0.
int TabScrollMemory::PositionFor(int tab) const {
    if (tab == kTabCatalog) return m_catalog;
    if (tab == kTabFile) return m_file;
    return 0;
}

PaneUpdateAction ActionForUpdate(int32_t kind, uint32_t optionFlags) {
    PaneUpdateAction action;
    switch (kind) {
        case kUpdateDirEntriesChanged:
        case kUpdateDirEntriesRefreshed:
            action.refreshPagesIfVisible = true;
            action.reloadKeywords = true;
            break;
        case kUpdateFileListRefresh: action.reloadKeywords = true; break;
        case kUpdateBrowseFinished:
            action.emptySelection = true;
            action.refreshAll = kind;
            break;
        case kUpdateCurrentItemChanged:
        case kUpdateFolderChanged:
        case kUpdateKind45: action.refreshAll = kind; break;
        // An options change counts only with kOptionsChangedByViewer set; otherwise the default
        // action goes back, as for an unknown kind.
        case kUpdateOptions:
            if (optionFlags & kOptionsChangedByViewer) {
                action.reselectCurrentTab = true;
                action.refreshAll = kind;
            }
            break;
        default: break;
    }
    return action;
}
