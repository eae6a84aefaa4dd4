// The command ids of the file list's menus (menus 410 and 21894 of the bundle) and the record of
// the rating work.
#pragma once

#include <cstdint>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

class CDataManager;
class wxEvtHandler;

enum FileListCommand : int {
    kFileListOpenCommand = 2010,
    kFileListShellOpenCommand = 2011,
    kFileListViewCommand = 2012,
    kFileListEditCommand = 2013,
    kFileListRenameCommand = 2030,
    kFileListDeleteCommand = 2031,
    kFileListNewFolderCommand = 2032,
    kFileListPasteCommand = 2033,
    kFileListSelectAllCommand = 2040,
    kFileListSelectImagesCommand = 2041,
    kFileListInvertCommand = 2042,
    kFileListSelectTaggedCommand = 2043,
    kFileListFitColumnsCommand = 2050,
    kFileListResetColumnsCommand = 2051,
    kFileListRatingCommand = 2114,  // 2114 clears the rating, 2115 to 2119 set 1 to 5
};

// Items are rated on the progress dialog's worker from this many on.
inline constexpr int kRatingProgressItems = 51;

// A worker of the list: its thread (0 for none) and the quit record it polls.
struct WorkerThreadHandle {
    uint32_t thread = 0;
    CThreadStore::QuitPtr quit{new CThreadStore::CQuitThread};
};

struct RatingWorkerParam {
    wxEvtHandler* window = nullptr;  // told kRatingDoneMessage when done
    WorkerThreadHandle worker;
    int rating = 0;
    int includeSubfolders = 0;
    CDataManager* manager = nullptr;
    CDirRefTable items;
};

// Gives each item (and, with subfolders, each file of a folder item) the rating where it differs;
// a rating outside 0 to 5 changes nothing. Polls the quit flag between items. Posts message 10143
// to the window at the end.
void RatingWorker(RatingWorkerParam& param);
