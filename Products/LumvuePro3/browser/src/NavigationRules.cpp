/*
 * Holds the decisions behind opening items, the text of an empty list, the folders for a catalogue
 * and the closing of plug-ins, as functions that work on plain facts and touch no window. Results
 * are mostly indexes into a list the caller passed in, so that list must not change before they
 * are used.
 */
#include "Browser/NavigationRules.h"

#include <algorithm>
#include <cwctype>

// The kept indexes point into the list activeList returned when fromActiveList is set, and into
// the given list otherwise; the position points into kept, not into either list.
OpenViewerPlan PlanOpenViewer(const std::vector<ViewerCandidate>& given, int position, bool several,
                              const ViewerOpenOptions& options, bool viewAll,
                              const std::function<std::vector<ViewerCandidate>()>& activeList) {
    OpenViewerPlan plan;
    const std::vector<ViewerCandidate>* table = &given;
    std::vector<ViewerCandidate> listed;
    // In the other modes the given list and position are taken as they are.
    if (!options.editMode && !options.asGiven && !options.developMode && !several) {
        // One item opened: the viewer may walk the whole list from it.
        const int32_t identity = given.size() == 1 && given[0].image ? given[0].id : -1;
        position = 0;
        // Without an identity, as when several items or no image were given, the active list is
        // used even if viewAll is off.
        if (viewAll || identity == -1) {
            listed = activeList ? activeList() : std::vector<ViewerCandidate>();
            table = &listed;
            plan.fromActiveList = true;
        }
        if (identity != -1) {
            const auto found = std::find_if(table->begin(), table->end(),
                                            [identity](const ViewerCandidate& c) { return c.id == identity; });
            if (found != table->end()) position = int(found - table->begin());
        }
    }
    // Only what the viewer shows stays; the position stays on its item.
    int kept = std::max(position, 0);
    // Each item dropped before the position moves it down by one: with position 3 and items 1 and
    // 2 not viewable, kept starts 0, 3 and the position becomes 1. If the item at the position is
    // itself dropped, the next kept one takes its place, or the last one at the end of the list.
    for (int i = 0; i < int(table->size()); ++i) {
        if ((*table)[i].viewable)
            plan.kept.push_back(i);
        else if (i < position)
            --kept;
    }
    plan.position = std::clamp(kept, 0, std::max(0, int(plan.kept.size()) - 1));
    return plan;
}

// Several mode bits can be set at once, so the order of the tests is the priority: a mode of 6
// answers for bit 2, not for bit 4.
int EmptyListTextId(const EmptyListState& state) {
    if (state.searchShown) return 1373;
    if (state.mode & 16) return 1332;
    if (state.mode & 8) return 1336;
    if (state.mode & 2) return state.ownFlag16 ? 204 : 1330;
    if (state.mode & 4) return 1331;
    if (state.mode & 1) return 1329;
    return 1319;
}

namespace {
bool Usable(const CatalogueCandidate& c) { return c.folder && !c.excluded && !c.offlineMedia; }
}  // namespace

std::vector<int> CatalogueSelection(const std::vector<CatalogueCandidate>& selection) {
    std::vector<int> kept;
    for (int i = 0; i < int(selection.size()); ++i)
        if (Usable(selection[i])) kept.push_back(i);
    return kept;
}

// An index of -1 in the result stands for the current folder. It is returned alone, and only when
// no usable checked folder shares the current one's root; the folders gathered until then are
// dropped.
std::vector<int> CatalogueCheckedFolders(const std::vector<CatalogueCandidate>& checked,
                                         const CatalogueCandidate* current) {
    if (!current) return {};
    std::vector<int> list;
    for (int i = 0; i < int(checked.size()); ++i) {
        if (!Usable(checked[i])) continue;
        list.push_back(i);
        if (checked[i].root == current->root) {
            // The walk stops here: what follows is kept as it is.
            for (int rest = i + 1; rest < int(checked.size()); ++rest) list.push_back(rest);
            return list;
        }
    }
    if (Usable(*current)) return {-1};
    return {};
}

// Only the plug-in's name is folded to lower case, so the kept name must be written in lower case
// here. The sizes are compared first because std::equal reads as many characters from the second
// text as the first one has.
bool ClosesPaneExtensionAtClose(const std::wstring& plugInFileName) {
    static const std::wstring kKept = L"px_sarnigo.apl";
    return !(plugInFileName.size() == kKept.size() &&
             std::equal(kKept.begin(), kKept.end(), plugInFileName.begin(),
                        [](wchar_t kept, wchar_t c) { return kept == wchar_t(std::towlower(wint_t(c))); }));
}
