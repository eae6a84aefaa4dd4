// Giving files a category, a rating or the tag from the category tree: the list of files a job
// works on, the marks beside categories and ratings (all, some or none of the files carry it),
// and the job itself, which runs on the progress dialog's worker thread or directly. The job
// reports only by posting: the end (10143) to the dialog, the marks' refresh (1010) to the tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "BrowserTrees/CategoryTree.h"
#include "BrowserTrees/ProgressRecord.h"
#include "Data/DirRefTable.h"

class IBrowser;

// The tree's message that recomputes the marks: wParam 1 also empties the assignment cache.
inline constexpr int kRefreshAssignmentMarksMessage = 1010;

enum class AssignOperation : int { kNone = 0, kCategory = 1, kUncategorized = 2, kRating = 3, kTagged = 4 };

// How many files carry a category or a rating.
enum AssignState : int { kAssignedNone = 0, kAssignedSome = 1, kAssignedAll = 2 };

// What the tree remembers of a category between toggles: the state at the first toggle.
struct AssignmentCacheRecord {
    int state = kAssignedNone;
};

// One category made for a folder (folder modes 1 and 2) and the folder's files that go into it.
struct FolderCategoryPlan {
    CCategoryTree::CCategoryTreeNode* node = nullptr;
    CDirRefTable files;
};

struct CategoryAssignmentJob {
    GenericProgressRecord progress;
    AssignOperation operation = AssignOperation::kNone;
    int folderMode = 3;
    std::shared_ptr<AssignmentCacheRecord> cache;
    bool cacheIsNew = false;
    int startState = kAssignedNone;
    bool includeFolderContents = false;
    bool tagValue = true;
    int newRating = 0;
    int requiredRating = -1;  // -1: whatever rating the file has
    CCategoryTree* tree = nullptr;
    CCategoryTree::CCategoryTreeNode* target = nullptr;
    IBrowser* frame = nullptr;
    CDirRefTable items;
    bool hasFolders = false;
    IPostTarget* treeWindow = nullptr;
    // Folder modes 1 and 2: the categories made for the folders beforehand (on the tree's thread).
    std::vector<FolderCategoryPlan> folderPlan;
    // How many files are taken to the catalog at once; the quit flag is looked at before each.
    int batchSize = 256;
};

namespace CategoryAssignment {

// More files than this, or any folder, and the job runs under the progress dialog.
inline constexpr int kDirectLimit = 50;

// A file item the catalog can take categories or ratings for: virtual items are left out; a
// shortcut stands for its target when that is catalogued, else it is left out. `hasFolders` is
// set when a folder remains.
DirEntryRefCountPtr JobItem(const DirEntryRefCountPtr& item);
// A virtual item (a fixed root, an online item), which takes no categories or ratings.
bool TakesNoCategories(const DirEntryRefCountPtr& item);
CDirRefTable JobItems(const CDirRefTable& items, bool& hasFolders);
// The state of each rating 0 to 5 over the files (not folders, not virtual, of positive size).
std::array<int, 6> RatingStates(const CDirRefTable& items);
// A state from how many of `total` carry it.
inline int StateOf(int carrying, int total) {
    return carrying == 0 ? kAssignedNone : carrying >= total ? kAssignedAll : kAssignedSome;
}

// The worker: `record` is a CategoryAssignmentJob. Posts 10143 as its last act; answers 1.
uint32_t Run(void* record);

}  // namespace CategoryAssignment
