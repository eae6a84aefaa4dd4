// The pre-scan without its window: the walk that brings the catalog up to date for the folders
// of a search before the search runs, and which folder the dialog shows for each walked item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Data/BrowseParams.h"
#include "Data/BrowseScanTask.h"
#include "Data/DirEntryRefCountPtr.h"

class CBrowseAndScanManager;
class SearchUpdatedUT;

// The walk of a copy of the search's folders (browse kind 2) with the asset-type choice of the
// quick search (bit 6 of its options) passed on. The scan settings are the frame's.
CBrowseParam BuildPreScanRequest(const SearchUpdatedUT& record, bool assetType);

// Starts the walk on the manager's browser thread. It reports each walked item by handle to
// `window` and then its end; the browser's own listing and every other task of the manager
// give way to it first.
void StartPreScan(CBrowseAndScanManager& manager, const CBrowseParam& request, const CScanParam& scan,
                  const BrowseWindow* window);

// The folder of each walked item, shown once while the items of one folder follow each other.
class CPreScanFolders {
public:
    // The folder path to show for `item`, or nothing when it is the one shown last (exact
    // comparison) or the item has no folder.
    std::optional<std::wstring> FolderToShow(const DirEntryRefCountPtr& item);
    const std::wstring& LastShown() const { return m_last; }
    // How many walked items were reported, and how often the folder shown changed.
    int ItemsSeen() const { return m_items; }
    int FolderChanges() const { return m_changes; }

private:
    std::wstring m_last;
    int m_items = 0, m_changes = 0;
};
