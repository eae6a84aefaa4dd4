// What the browser frame's file list shows: the folders, categories, dates and searches listed
// through the view filter, the listing shown when it comes, the browse work stopped and resumed
// around the commands, and the watch of the shown folders. It is the frame's listing side, which
// answers IBrowser's operations of the subject; it reaches the frame only through
// IBrowserListingHost.
#pragma once

#include <string>
#include <vector>

#include "Browser/BrowserSides.h"
#include "Browser/FolderChangeWatcher.h"
#include "Data/DateRange.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CBrowseAndScanManager;
class CBrowserSelection;
class CDataManager;
class CFileListController;
class CHistoryItem;
class COptions;
class CQuerySource;
class CViewFilter;
class SearchUpdatedUT;
class UpdateType;
class wxWindow;

// What the listing needs of the frame.
class IBrowserListingHost {
public:
    virtual ~IBrowserListingHost() = default;
    // The frame's window, where the watchers' reports go.
    virtual wxWindow* Window() = 0;
    virtual CViewFilter* ViewFilter() = 0;
    // The attached managers; null while the frame is detached.
    virtual CDataManager* DataManager() = 0;
    virtual CBrowseAndScanManager* BrowseManager() = 0;
    // The file list's controller; null while the frame has none.
    virtual CFileListController* FileListController() = 0;
    virtual COptions& Options() = 0;
    // The frame's observers hear of `update`.
    virtual void Notify(UpdateType& update) = 0;
    // Other folders are listed: the frame's title follows, and the folder tree walks to
    // `folder` when there is one.
    virtual void FolderListed(const DirEntryRefCountPtr& folder) = 0;
    // The listing came into the file list: the status bar counts and sizes it.
    virtual void ListingShown() = 0;
    // The view commands keep the list in its own order for the next listing.
    virtual bool KeepsCustomOrder() = 0;
    // The browse work was stopped: the busy indicator stops.
    virtual void BrowsingStopped() = 0;
    // Tools › Options on `page`.
    virtual void ShowOptionsDialog(int page) = 0;
};

class CBrowserListing : public IBrowserListingSide {
public:
    CBrowserListing(IBrowserListingHost& host, CBrowserSelection& selection) : host_(host), selection_(selection) {}

    // -- Listings --
    // Lists `path` through the view filter (the folder tree follows); false when the folder
    // cannot be had.
    bool BrowseFolder(const std::wstring& path);
    void BrowseFolders(const CDirRefTable& folders);
    // The folders of `items` (folder shortcuts included); other items are left out.
    void BrowseItems(const CDirRefTable& items);
    void BrowseItems(const CDirRefTable& items, int, int) override { BrowseItems(items); }
    // A recorded selection again (the view filter's steps).
    void BrowseFolder(const CHistoryItem& item) override;
    // The view filter's first listing (its default folder), or the default folder again.
    bool BrowseDefaultFolder();
    // The category tree's selection (a CategoryQuerySource), the calendar's date ranges.
    void BrowseQuery(CQuerySource* source) override;
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control) override;
    int IsFilteringByCalendarDates() override;
    // The quick search box's word searched in the catalog, and the options page of its fields.
    void RunQuickSearch(const std::wstring& text) override;
    void ShowQuickSearchOptions() override;
    // The search pane's criteria go to the view filter; a stop resets the list's filter.
    void StartSearch(SearchUpdatedUT* search) override;
    void StopSearch() override;
    void ClearSearchText() override;
    // Opens the folder of `path` with the item selected once the folder is listed.
    void SelectAfterBrowse(const std::wstring& path) override;
    // The file list shows the view filter's listing again (its list-changed notice).
    void ShowListing();
    // A search's listing has come: the search pane goes back to idle.
    void SearchListed();
    // The shown folders listed again where they are, the selection kept; the shown folder
    // browsed anew.
    void RelistInPlace();
    void RefreshView() override;
    // The list's text when it is empty, as the view filter's state chooses it.
    void ApplyEmptyListText();
    const std::wstring& BrowsedFolder() const { return browsedFolder_; }
    const CDirRefTable& BrowsedFolders() const { return browsedFolders_; }
    // The times the frame listed its folders again; one more.
    int Refreshes() const { return refreshes_; }
    void CountRefresh() { ++refreshes_; }

    // -- Browse work --
    void CancelBrowsing();
    // Cancels the running tasks (without waiting) and remembers it, so that the listing comes
    // back when the work ends (ResumeBrowsing); false when nothing ran.
    bool StopBrowsing();
    void ResumeBrowsing() override;
    // A listing a command stopped was given back already: the end of the work starts none.
    void ClearScanInterrupted() { scanInterrupted_ = false; }

    // -- The watch of the shown folders --
    // The shown folders are watched while the file list's "AutoRefresh" is on, and no others.
    void WatchShownFolders();
    // The frame's own writes happen with the watch stopped; the calls nest.
    int StopFolderWatchers() override;
    void StartFolderWatchers() override;
    // No folder is watched any more (until WatchShownFolders).
    void StopWatchingShownFolders();
    bool IsWatching(const std::wstring& path) const { return watcher_.IsWatching(path); }

private:
    // The browsed folders become the view filter's; false when it lists none.
    bool FollowViewFilter();
    // A listing other than folders' starts: nothing is browsed as a folder.
    void StartOtherListing();

    IBrowserListingHost& host_;
    CBrowserSelection& selection_;
    std::wstring browsedFolder_;
    CDirRefTable browsedFolders_;
    int refreshes_ = 0;
    bool searchRunning_ = false;  // a search was started and its listing has not come yet
    bool scanInterrupted_ = false;  // a command stopped the browsing
    std::vector<std::wstring> watchedFolders_;
    int watchStops_ = 0;  // StopFolderWatchers not yet matched by StartFolderWatchers
    // Last: it goes first, so no notice is queued to a frame that is going.
    FolderChangeWatcher watcher_;
};
