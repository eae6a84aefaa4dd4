// What the browser frame's file list shows.
#include "BrowserUI/BrowserListing.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/event.h>
#include <wx/window.h>

#include "Browser/BrowserUpdates.h"
#include "Browser/FrameRules.h"
#include "Browser/NavigationRules.h"
#include "Browser/ViewCommands.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserTrees/CategoryQuerySource.h"
#include "BrowserUI/BrowserSelection.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {
// The options' page of the quick search's fields.
constexpr int kQuickSearchOptionsPage = 10543;

// For updates that are nothing more than a kind; the searches below pass their own update objects
// to Notify instead.
void NotifyKind(IBrowserListingHost& host, int32_t kind) {
    UpdateType update(kind);
    host.Notify(update);
}
}  // namespace

// -- Listings -----------------------------------------------------------------------------------

bool CBrowserListing::BrowseFolder(const std::wstring& path) {
    CDataManager* data = host_.DataManager();
    // Each check that returns false comes before BrowseFolders, so a refused path leaves the
    // listing, the search text and the watches as they were.
    if (!data || !host_.BrowseManager()) return false;
    const DirEntryRefCountPtr folder = data->GetDirEntry(path);
    if (!folder || !folder->IsFolder()) return false;
    CDirRefTable folders;
    folders.Add(folder);
    // BrowseFolders reports a null folder to the host, so the real folder has to be reported after
    // it, not before.
    BrowseFolders(folders);
    // The folder tree walks to what the list now shows.
    host_.FolderListed(folder);
    return true;
}

// Entries that are null or not folders are dropped. Two folders and a picture give a listing of
// the two folders, and the tree is then left with the null folder that BrowseFolders reports,
// because it can follow just one.
void CBrowserListing::BrowseItems(const CDirRefTable& items) {
    CDirRefTable folders;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i); item && item->IsFolder(true, true)) folders.Add(item);
    BrowseFolders(folders);
    // The folder tree follows a folder entered from the list (or the path box, or Up): a tree left
    // on the folder before would come back beside this one from the viewer, as two folders.
    if (folders.GetCount() == 1) host_.FolderListed(folders.GetAt(0));
}

void CBrowserListing::BrowseFolders(const CDirRefTable& folders) {
    CViewFilter* filter = host_.ViewFilter();
    // No folder at all is a listing only of a combination, whose other groups may still list.
    if (!host_.BrowseManager() || (folders.GetCount() == 0 && !filter->IsCombined())) return;
    // A folder asked for before the first listing starts the filter without its default folder.
    if (!filter->IsStarted()) filter->Start({}, false);
    NotifyKind(host_, kUpdateSearchTextCleared);
    // Holds the first folder's path, or nothing for an empty table. RefreshView and
    // SelectAfterBrowse go by this path, WatchShownFolders by the whole table, so both fields are
    // set together and before the watches are renewed.
    browsedFolder_ = folders.GetCount() > 0 ? folders.GetAt(0)->GetPath() : std::wstring();
    browsedFolders_ = folders;
    host_.FolderListed(nullptr);
    filter->BrowseFolders(folders, 0, 0);
    WatchShownFolders();
    ApplyEmptyListText();
}

// The history item decides what is listed, so the filter is set first and the folders are then
// read back from it by FollowViewFilter.
void CBrowserListing::BrowseFolder(const CHistoryItem& item) {
    if (!host_.BrowseManager()) return;
    ClearSearchText();
    host_.ViewFilter()->InvokeHistoryItem(item);
    FollowViewFilter();
    ApplyEmptyListText();
}

bool CBrowserListing::BrowseDefaultFolder() {
    if (!host_.DataManager() || !host_.BrowseManager()) return false;
    if (!host_.ViewFilter()->Start({}, true)) return false;
    return FollowViewFilter();
}

// The reverse of BrowseFolders: here the filter already knows its folders and this class copies
// them. Without any folder the path becomes empty, the old watches are still dropped because
// WatchShownFolders runs before the return, and the result is false.
bool CBrowserListing::FollowViewFilter() {
    CDirRefTable folders;
    host_.ViewFilter()->GetFolders(folders, true);
    browsedFolders_ = folders;
    browsedFolder_ = folders.GetCount() ? folders.GetAt(0)->GetPath() : std::wstring();
    host_.FolderListed(nullptr);
    WatchShownFolders();
    if (folders.GetCount() == 0) return false;
    host_.FolderListed(folders.GetAt(0));
    return true;
}

// Prepares a listing that is not made from folders. With the path emptied, RefreshView does
// nothing, and SelectAfterBrowse browses to the folder of a path instead of taking it as shown.
void CBrowserListing::StartOtherListing() {
    CViewFilter* filter = host_.ViewFilter();
    if (!filter->IsStarted()) filter->Start({}, false);
    browsedFolder_.clear();
    browsedFolders_ = {};
}

void CBrowserListing::BrowseQuery(CQuerySource* source) {
    // A null source and a source of another kind both end as null here, and the current listing
    // stays.
    auto* query = dynamic_cast<CategoryQuerySource*>(source);
    if (!query || !host_.BrowseManager()) return;
    StartOtherListing();
    NotifyKind(host_, kUpdateSearchTextCleared);
    host_.FolderListed(nullptr);
    host_.ViewFilter()->BrowseCategories(&query->categories, query->browsingType, &query->values, &query->ratings,
                                         query->value);
    ApplyEmptyListText();
}

void CBrowserListing::BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control) {
    if (!host_.BrowseManager()) return;
    NotifyKind(host_, kUpdateSearchTextCleared);
    StartOtherListing();
    host_.ViewFilter()->BrowseDateRanges(ranges, control);
    // The folder table is empty by now, so this call just ends the watches of the folders shown
    // before.
    WatchShownFolders();
    ApplyEmptyListText();
}

int CBrowserListing::IsFilteringByCalendarDates() {
    CViewFilter* filter = host_.ViewFilter();
    return filter && filter->HasMode(kModeCalendar) ? 1 : 0;
}

void CBrowserListing::RunQuickSearch(const std::wstring& text) {
    if (text.empty() || !host_.BrowseManager()) return;
    int32_t fields = 0;
    {
        // The block limits the hold on the options to this one read; the copied value is enough
        // for the search.
        const auto browser = host_.Options().GetBrowserOptions();
        fields = browser.Lock()->m_simpleSearch;
    }
    // The filter has to be started before the notice goes out, since it is the filter that answers
    // it.
    StartOtherListing();
    // The view filter hears it and lists what the catalog finds.
    SimpleSearchUT search(text, fields);
    host_.Notify(search);
}

void CBrowserListing::ShowQuickSearchOptions() { host_.ShowOptionsDialog(kQuickSearchOptionsPage); }

void CBrowserListing::StartSearch(SearchUpdatedUT* search) {
    if (!search || !host_.BrowseManager()) return;
    StartOtherListing();
    // Set before the notice, so that a listing which arrives while Notify is still running already
    // counts as the search's own.
    searchRunning_ = true;
    host_.Notify(*search);
}

void CBrowserListing::StopSearch() {
    // Once this is cleared, a listing that still arrives is shown without SearchListed reporting a
    // finished search.
    searchRunning_ = false;
    NotifyKind(host_, kUpdateListFilterReset);
}

void CBrowserListing::ClearSearchText() {
    NotifyKind(host_, kUpdateSearchTextCleared);
    NotifyKind(host_, kUpdateFileListRefresh);
}

void CBrowserListing::SelectAfterBrowse(const std::wstring& path) {
    // Selected as soon as the listing of its folder arrives (now, when that folder is shown).
    const size_t slash = path.find_last_of(L'/');
    // "/photos/a.jpg" gives "/photos". In "/a.jpg" the slash is at 0, so one character is kept and
    // the folder is "/" rather than empty. A path without a slash gives an empty folder.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash ? slash : 1);
    if (folder == browsedFolder_ && selection_.SelectListed(path)) return;
    // Noted before the browse, so a listing that arrives at once already finds it. When the folder
    // is the shown one but the entry is not listed yet, no new browse starts and the selection
    // simply waits.
    selection_.SelectLater(path);
    if (!folder.empty() && folder != browsedFolder_) BrowseFolder(folder);
}

// The order is set before the list is told that the listing is finished, and the end of a search
// is reported last, when its results are on show.
void CBrowserListing::ShowListing() {
    CViewFilter* filter = host_.ViewFilter();
    if (host_.KeepsCustomOrder())
        filter->Sort(kCustomOrderTag, FALSE);
    else
        filter->SortFolderListing();
    host_.FileListController()->ShowListingFinished(false, false, {}, {});
    selection_.MarkStale();
    host_.ListingShown();
    SearchListed();
}

void CBrowserListing::SearchListed() {
    if (!searchRunning_) return;
    // Cleared before the notice, so each search is reported once, however many listings follow.
    searchRunning_ = false;
    NotifyKind(host_, kUpdateBrowseFinished);
}

// Unlike RefreshView this leaves the search text, the tree and browsedFolder_ alone and lets the
// filter relist. The selection is saved first, while the old rows are still there.
void CBrowserListing::RelistInPlace() {
    CViewFilter* filter = host_.ViewFilter();
    if (!filter || !filter->IsStarted()) return;
    if (CFileListController* list = host_.FileListController()) list->SaveSelection(nullptr);
    ++refreshes_;
    filter->RelistFolders();
}

void CBrowserListing::RefreshView() {
    if (browsedFolder_.empty()) return;
    ++refreshes_;
    // The argument is a reference to browsedFolder_ itself, which BrowseFolders assigns anew.
    // BrowseFolder must therefore be finished with its path before that call, as it is now.
    BrowseFolder(browsedFolder_);
}

// Reads the mode from the filter, so it has to run after the filter has taken the new listing.
void CBrowserListing::ApplyEmptyListText() {
    CFileListController* list = host_.FileListController();
    if (!list) return;
    CViewFilter* filter = host_.ViewFilter();
    EmptyListState state;
    state.mode = filter->GetMode();
    state.searchShown = filter->HasMode(kModeSearch);
    state.ownFlag16 = (filter->GetBrowsingType() & 16) != 0;
    list->SetEmptyText(EmptyListTextId(state), TRUE);
}

// -- Browse work --------------------------------------------------------------------------------

void CBrowserListing::CancelBrowsing() {
    if (CBrowseAndScanManager* manager = host_.BrowseManager()) manager->CancelAll();
}

bool CBrowserListing::StopBrowsing() {
    CBrowseAndScanManager* manager = host_.BrowseManager();
    if (!manager || !manager->IsBusy()) return false;
    // Marks the listing as cut short so that ResumeBrowsing can run it again; CancelBrowsing
    // leaves no such mark.
    scanInterrupted_ = true;
    manager->CancelAll();
    host_.BrowsingStopped();
    return true;
}

void CBrowserListing::ResumeBrowsing() {
    // The flag is read and cleared in one step, so a second resume does nothing.
    if (!std::exchange(scanInterrupted_, false)) return;
    RefreshView();
}

// -- The watch of the shown folders -------------------------------------------------------------

void CBrowserListing::WatchShownFolders() {
    // Stays empty while automatic refresh is off; the code below then ends every current watch and
    // starts none.
    std::vector<std::wstring> shown;
    bool autoRefresh = false;
    {
        auto fileList = host_.Options().GetFileListOptions();
        autoRefresh = fileList.Lock()->m_autoRefresh != 0;
    }
    if (autoRefresh)
        for (int i = 0; i < browsedFolders_.GetCount(); ++i)
            if (const DirEntryRefCountPtr folder = browsedFolders_.GetAt(i); folder && !folder->GetPath().empty())
                shown.push_back(folder->GetPath());
    // With A and B watched and B and C shown, A is stopped here, and StartWatching below receives
    // both B and C.
    for (const std::wstring& watched : watchedFolders_)
        if (std::find(shown.begin(), shown.end(), watched) == shown.end()) watcher_.StopWatching(watched);
    watchedFolders_ = shown;
    // Stopped for the frame's own write: the watches come back when the write is done.
    if (watchStops_ > 0 || shown.empty()) return;
    // The notice travels with the event and is freed with it, also when nobody handles it.
    wxWindow* frame = host_.Window();
    // The callback keeps a plain pointer to the frame, so the watches have to end before that
    // window is destroyed.
    watcher_.StartWatching(shown, [frame](std::unique_ptr<FolderChangeNotice> notice) {
        auto* event = new wxThreadEvent(wxEVT_THREAD, kFolderChangeMessage);
        // The payload of a wxThreadEvent must be copyable, which a unique_ptr is not, hence the
        // shared_ptr.
        event->SetPayload(std::shared_ptr<FolderChangeNotice>(std::move(notice)));
        // wxQueueEvent takes ownership of the event and may be called from another thread; the
        // frame handles it later in its own.
        wxQueueEvent(frame, event);
    });
}

// Calls nest: stop, stop, start, start takes the counter through 1, 2, 1, 0, and just the last
// start watches again. The first stop returns the number of watched folders, a nested one 0.
int CBrowserListing::StopFolderWatchers() {
    if (watchStops_++ > 0) return 0;
    const int stopped = int(watchedFolders_.size());
    for (const std::wstring& watched : watchedFolders_) watcher_.StopWatching(watched);
    return stopped;
}

void CBrowserListing::StartFolderWatchers() {
    // A start without a matching stop is ignored, so the counter cannot fall below zero.
    if (watchStops_ == 0 || --watchStops_ > 0) return;
    WatchShownFolders();
}

// Forgets the folders as well, but leaves the nesting counter as it is.
void CBrowserListing::StopWatchingShownFolders() {
    for (const std::wstring& watched : watchedFolders_) watcher_.StopWatching(watched);
    watchedFolders_.clear();
}
