// The viewer's image list: the ordered items it steps through, the current position, how files
// named by a path join it, the step rules (next, previous, first, last, random order) and the
// random order with its inverse. No window is needed for any of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"

class CDataManager;

// A request to open files and folders in the viewer (the open, paste and drop commands, the
// command line and a later start's hand-over make one).
struct OpenFilesRequest {
    std::vector<std::wstring> paths;  // in order
    int start = 0;                    // index in `paths` of the file to show first
    int insertMode = 0;               // kInsertReplace, kInsertBefore, kInsertAfter; other values append
    int flags = 0;                    // kOpenFilesViewAll, kOpenFilesEditMode
};
inline constexpr int kInsertReplace = 0, kInsertBefore = 2, kInsertAfter = 3;
// Each file is replaced by the items of its folder; after opening, edit or develop mode is entered.
inline constexpr int kOpenFilesViewAll = 1, kOpenFilesEditMode = 4;
// More files than this show the wait cursor.
inline constexpr size_t kWaitCursorFileCount = 100;
inline bool NeedsWaitCursor(size_t files) { return files > kWaitCursorFileCount; }

// The request for the files named on a command line or in a later start's hand-over: the
// file paths in order (folders are the browser's; a path that is not absolute is left out, since
// the sender makes its paths absolute), start 0, insert mode 0 (3 with "-add" on a hand-over),
// bit 0 from "-viewall"/"-noviewall" (`viewAll` 1 or 0, -1 when not given), else from the
// "ViewerViewAll" option.
OpenFilesRequest CommandLineRequest(const std::vector<std::wstring>& files, bool handedOver, int add, int viewAll,
                                    int viewAllOption);

// The local files of a "text/uri-list" (the clipboard's and a drop's file list): whole paths,
// percent escapes decoded. Comments, other schemes and files of another host are left out.
std::vector<std::wstring> LocalPathsFromUriList(const std::string& text);

// Turns outside paths into file items.
class IImageListSource {
public:
    virtual ~IImageListSource() = default;
    // An empty handle for a path that does not exist or cannot be resolved.
    virtual DirEntryRefCountPtr Resolve(const std::wstring& path) = 0;
    // The items of `item`'s folder, in sort kind 4; false when the item has no folder to list.
    virtual bool FolderItems(const DirEntryRefCountPtr& item, CDirRefTable& items) = 0;
};

// The data manager as the source: only existing paths resolve; a folder lists its files.
class DataManagerImageSource : public IImageListSource {
public:
    explicit DataManagerImageSource(CDataManager& manager) : m_manager(manager) {}
    DirEntryRefCountPtr Resolve(const std::wstring& path) override;
    bool FolderItems(const DirEntryRefCountPtr& item, CDirRefTable& items) override;

private:
    CDataManager& m_manager;
};

// The step directions of `ComputeTarget` (the automatic advance's codes 0-3, then first and last).
enum StepDirection : int {
    kStepNext = 0,
    kStepPrevious = 1,
    kStepRandomNext = 2,
    kStepRandomPrevious = 3,
    kStepFirst = 4,
    kStepLast = 5,
};

class ImageList {
public:
    // The qualifying test of edit and develop navigation.
    using Qualifies = std::function<bool(const DirEntryRefCountPtr&)>;

    ImageList();

    int GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return GetCount() == 0; }
    int GetLast() const { return GetCount() - 1; }
    DirEntryRefCountPtr GetAt(int index) const;
    const CDirRefTable& Items() const { return m_items; }
    int Current() const { return m_nCurrent; }
    // An index outside the list gives 0.
    void SetCurrent(int index);
    // An empty handle when the list is empty.
    DirEntryRefCountPtr GetCurrentDirEntry() const;
    // The first index of an item that is the same file; -1 for an empty handle or one not held.
    int IndexOf(const DirEntryRefCountPtr& item) const;

    // Empties the list and frees the random order; the current index becomes 0.
    void Clear();
    // The browser's items: appended in order (after emptying with `clearFirst`), empty handles
    // dropped; the current index becomes `start` (0 when negative or past the end).
    void OpenItems(const CDirRefTable& items, int start, bool clearFirst);
    // Puts `item` at `index` (a copy made by the storage-model check).
    void InsertAt(int index, const DirEntryRefCountPtr& item);
    // Takes the item at `index` out and frees the random order; the current index is left as it
    // is (the callers decide where it goes). False for an index outside the list.
    bool RemoveAt(int index);
    // Adds the request's files (mode 0 empties the list first) and returns the position of its
    // start item, 0 when none was found; the random order is freed. Unresolvable paths are skipped.
    int OpenFiles(const OpenFilesRequest& request, IImageListSource& source);

    // The target index of a step; `modes`: edit or develop mode is on, where only qualifying
    // items count. Random steps build the order when none exists.
    int ComputeTarget(int direction, bool wrap, bool modes = false, const Qualifies& qualifies = {});
    // The first and last qualifying index with `modes`, else 0 and the last index.
    int FirstTarget(bool modes, const Qualifies& qualifies) const;
    int LastTarget(bool modes, const Qualifies& qualifies) const;
    // The index of the n-th qualifying item; -1 when there are fewer.
    int NthQualifying(int n, const Qualifies& qualifies) const;

    // The random order: step 0 is the current item. Seeded from `SetSeedSource` (the tick count).
    void BuildRandomOrder();
    void BuildRandomOrder(uint32_t seed);
    void FreeRandomOrder();
    bool HasRandomOrder() const { return !m_pOrder.empty(); }
    const std::vector<int>& Order() const { return m_pOrder; }
    const std::vector<int>& OrderIndex() const { return m_pOrderIndex; }
    // The step of `index` and the item of `step`; -1 without an order or out of range.
    int StepOf(int index) const;
    int ItemAtStep(int step) const;
    void SetSeedSource(std::function<uint32_t()> seed) { m_seed = std::move(seed); }

private:
    static bool IsQualifying(const Qualifies& qualifies, const DirEntryRefCountPtr& item);

    CDirRefTable m_items;
    int m_nCurrent = 0;
    std::vector<int> m_pOrder, m_pOrderIndex;  // order[step] = index, position[index] = step
    std::function<uint32_t()> m_seed;
};
