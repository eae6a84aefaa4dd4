// The decisions of the frame's road from a source to the viewer that need no window: what the
// viewer is given when the user opens items, which text an empty list shows, and which folders
// the catalogue commands hand to the folder scan wizard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One item of a table the viewer might open, as the frame describes it.
struct ViewerCandidate {
    int32_t id = -1;        // the item's identity (GetUniqueID)
    bool image = false;     // a picture a decoder reads
    bool viewable = false;  // a picture, or an item a plug-in view shows
};

// The four option values of an open request: a (edit mode), b (the table as given), c (for the
// missing-file check) and d (develop mode).
struct ViewerOpenOptions {
    int editMode = 0;
    int asGiven = 0;
    int missingCheck = 0;
    int developMode = 0;
};

struct OpenViewerPlan {
    bool fromActiveList = false;  // the active list's items stand in for the given table
    std::vector<int> kept;        // indices into that table of the items the viewer gets, in order
    int position = 0;             // into `kept`
    // Nothing to view: message 1060, nothing opens.
    bool NothingToView() const { return kept.empty(); }
};

// One item opened (no option, not several) takes the whole active list where the viewer option
// "view all" asks so or the item is no picture, positioned on the item; then only the viewable
// items stay, the position following its item. `activeList` is asked only when it is needed.
OpenViewerPlan PlanOpenViewer(const std::vector<ViewerCandidate>& given, int position, bool several,
                              const ViewerOpenOptions& options, bool viewAll,
                              const std::function<std::vector<ViewerCandidate>()>& activeList);

// What the list's empty text is chosen from: the view filter's mode word and whether it shows a
// search's result.
struct EmptyListState {
    bool searchShown = false;
    int32_t mode = 0;          // the view filter's mode bits (1 folders, 2 categories, 4 dates, 8, 16 combined)
    bool ownFlag16 = false;    // the categories' own flag (their special items)
};
// The string id the empty list shows: 1373, 1332, 1336, 204 or 1330, 1331, 1329, else 1319.
int EmptyListTextId(const EmptyListState& state);

// A folder as the catalogue commands weigh it.
struct CatalogueCandidate {
    bool folder = true;
    bool excluded = false;      // kept out of the catalog (or its drive is)
    bool offlineMedia = false;  // a catalogued disc not in its drive
    uint64_t root = 0;          // the volume it lies on
};
// The selected folders that may be catalogued (indices into `selection`): folders neither
// excluded nor offline.
std::vector<int> CatalogueSelection(const std::vector<CatalogueCandidate>& selection);
// The folder tree's checked folders weighed against its current folder. The walk drops unusable
// folders until it meets one on the current folder's volume and stops there: the folders after it
// stay as they are, unweighed. Without such a folder the current folder alone (when it is
// usable). Indices into `checked`, -1 meaning the current folder; empty without one.
std::vector<int> CatalogueCheckedFolders(const std::vector<CatalogueCandidate>& checked,
                                         const CatalogueCandidate* current);

// The close-time save embeds the catalog's information into the files only for the last
// catalog open, and only where the user has not turned it off ("DontShowEmbedVykInfo").
inline bool EmbedsCatalogInfoAtClose(int browserFrames, int dontShowEmbed) {
    return browserFrames == 1 && dontShowEmbed == 0;
}
// Pane extensions close at the frame's close, but for those of one plug-in (its file name,
// compared without case).
bool ClosesPaneExtensionAtClose(const std::wstring& plugInFileName);
