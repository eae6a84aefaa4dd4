// The pre-scan without its window: the walk that brings the catalog up to date for the folders
// of a search before the search runs, and which folder the dialog shows for each walked item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Data/BrowseParams.h"
#include "Data/DirEntryRefCountPtr.h"

class SearchUpdatedUT;

// The walk of a copy of the search's folders (browse kind 2) with the asset-type choice of the
// quick search (bit 6 of its options) passed on. The scan settings are the frame's.
CBrowseParam BuildPreScanRequest(const SearchUpdatedUT& record, bool assetType);

// The folder of each walked item, shown once while the items of one folder follow each other.
class CPreScanFolders {
public:
    // The folder path to show for `item`, or nothing when it is the one shown last (exact
    // comparison) or the item has no folder.
    std::optional<std::wstring> FolderToShow(const DirEntryRefCountPtr& item);
    const std::wstring& LastShown() const { return m_last; }

private:
    std::wstring m_last;
};
