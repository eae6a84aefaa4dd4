// A category dropped on file-list items: the record its worker gets and the worker. Folders among
// the items give their files to the category (choice 0) or are mirrored below it as
// sub-categories, hidden files included (1) or not (2).
//
// Threads: the worker runs on the progress dialog's thread or on the caller's. It uses only the
// job: the catalog's category services lock themselves, the category tree the window side shows
// is never touched (the frame rebuilds it afterwards), and the end is announced through `done`,
// which posts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

class CDataManager;

// What the worker asks of the catalog's categories.
class ICategoryAssignCatalog {
public:
    virtual ~ICategoryAssignCatalog() = default;
    // The new child category's ID; 0 when the catalog refused it.
    virtual int64_t AddChildCategory(int64_t parent, const std::wstring& name) = 0;
    virtual void AssignFiles(int64_t category, const CDirRefTable& files, const CThreadStore::CQuitThread* quit) = 0;
};

// The catalog's categories through the data manager's category model.
class CCategoryModelAssignCatalog : public ICategoryAssignCatalog {
public:
    explicit CCategoryModelAssignCatalog(CDataManager* manager) : m_manager(manager) {}
    int64_t AddChildCategory(int64_t parent, const std::wstring& name) override;
    void AssignFiles(int64_t category, const CDirRefTable& files, const CThreadStore::CQuitThread* quit) override;

private:
    CDataManager* m_manager;
};

struct CategoryAssignJob {
    CThreadStore::QuitPtr quit;  // raised by the progress dialog's Cancel
    int64_t categoryID = 0;
    CDirRefTable items;
    int folderChoice = 0;
    // Whether the dropped category is in the category tree, and the names of its children there
    // (read on the user-interface thread before the work starts): nothing is mirrored below a
    // category the tree does not hold.
    bool categoryInTree = false;
    std::vector<std::wstring> childNames;
    ICategoryAssignCatalog* catalog = nullptr;
    std::function<void()> done;  // posts the end to the progress dialog; may be empty

    bool QuitRequested() const { return quit && quit->IsQuitRequested() != 0; }
};

// Mirrored folders nest at most this deep below the dropped category.
inline constexpr int kMaxMirrorDepth = 256;

// `name`, else "name (2)", "name (3)", ... until `taken` answers false.
std::wstring UniqueCategoryName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken);

// Assigns the category to the job's files and to the folders' contents as the choice says;
// nothing for a category ID of 0 or below. Polls the quit flag between entries. Calls `done` at
// the end.
void AssignCategoryWorker(CategoryAssignJob& job);

// The files a folder gives the category for the job's choice (choice 0), or mirrors it (1, 2).
// The walk is iterative, never follows a link or shortcut into a folder (a link's target file is
// collected), visits each folder once by device and inode and stops at kMaxMirrorDepth. A folder
// whose listing the quit flag interrupts gets no assignment.
void CollectFolderFiles(CategoryAssignJob& job, const DirEntryRefCountPtr& folder, CDirRefTable& files);
