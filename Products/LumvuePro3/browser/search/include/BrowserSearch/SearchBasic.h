// The basic search group without its window: the categories and folders a search is held to,
// the option bits, the changed state, and what it adds to a search and the pane's state.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Data/Category.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Win/WinTypes.h"

class SavedSearch;
class SearchUpdatedUT;

inline constexpr UINT kBasicDuplicateMessage = 1236;
inline constexpr UINT kBasicExcludedFolderMessage = 1482;

// The basic part of the pane's state; a part that is not changed carries nothing else.
struct BasicSearchState {
    struct Category {
        int64_t id = 0;
        bool selected = false;
    };
    struct Folder {
        DirEntryRefCountPtr item;
        bool selected = false;
    };
    std::vector<Category> categories;
    std::vector<Folder> folders;
    int32_t flags = 0;
    bool changed = false;
};

// Option bits: bit 0 the category option, bit 1 the folder option ("SearchBasicFlags"), bit 31
// the fast database search ("SearchFastDBSearch").
enum : int32_t {
    kBasicCategoryOption = 0x1,
    kBasicFolderOption = 0x2,
    kBasicFastSearch = int32_t(0x80000000u),
};

class CSearchBasicModel {
public:
    static constexpr int32_t kAllOptions = kBasicCategoryOption | kBasicFolderOption | kBasicFastSearch;

    // Shows a refusal when asked to report.
    std::function<void(UINT messageId)> showMessage;

    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags & kAllOptions; }
    bool IsFastSearch() const { return (m_flags & kBasicFastSearch) != 0; }

    bool IsChanged() const { return m_changed || m_flags != m_baseline; }
    void SetChanged(bool changed);

    // Every option checked, both lists empty, unchanged.
    void ClearLists();

    // The index of the new row, or -1 when nothing was added: a duplicate (by the low 32 bits of
    // the id, by exact path), an excluded folder, a shortcut without a target.
    int AddCategory(const CCategory* category, bool report);
    int AddFolder(DirEntryRefCountPtr item, bool report);
    // Answers the row to select afterwards (-1 when the list is empty).
    int RemoveCategory(size_t index);
    int RemoveFolder(size_t index);

    const std::vector<CCategory>& Categories() const { return m_categories; }
    const std::vector<DirEntryRefCountPtr>& Folders() const { return m_folders; }

    // Adds the categories, the folders and the option flags; true when a list holds a row.
    bool FillSearch(SearchUpdatedUT& record) const;

    // Empties the lists, then adds the saved categories and folders without messages and takes
    // the saved option bits; unchanged afterwards. A path that no longer names a category
    // (`findCategory` answers null) or a folder on the disk is skipped, as is one the rules of
    // AddCategory and AddFolder refuse.
    void LoadFromSavedSearch(const SavedSearch& saved,
                             const std::function<const CCategory*(const std::wstring& path)>& findCategory,
                             const std::function<DirEntryRefCountPtr(const std::wstring& path)>& findFolder);

    // `selected` answers whether a row is selected in the window (category rows, then folders).
    void SaveState(BasicSearchState& state, const std::function<bool(bool folder, size_t row)>& selected) const;
    // Categories are found by id through `findCategory` (null when gone); a row listed twice is
    // kept once.
    void RestoreState(const BasicSearchState& state,
                      const std::function<const CCategory*(int64_t id)>& findCategory);

private:
    void Refuse(UINT messageId, bool report) const {
        if (report && showMessage) showMessage(messageId);
    }

    std::vector<CCategory> m_categories;
    std::vector<DirEntryRefCountPtr> m_folders;
    std::set<uint32_t> m_categoryKeys;
    std::set<std::wstring> m_folderPaths;
    int32_t m_flags = kAllOptions;
    int32_t m_baseline = kAllOptions;
    bool m_changed = false;
};
