#include "FileList/CategoryAssignJob.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

constexpr int32_t kSubcategoryIcon = 17216;
// Item kinds of the fixed entries above the file system's folders (the computer, a drive).
constexpr int32_t kComputerItemKind = 2, kDriveItemKind = 3;

// A folder to mirror: below the category `parent`, at `depth` below the dropped one.
struct PendingFolder {
    DirEntryRefCountPtr folder;
    int64_t parent;
    int depth;
};

class FolderMirror {
public:
    FolderMirror(CategoryAssignJob& job, bool includeHidden) : m_job(job), m_includeHidden(includeHidden) {
        m_names[job.categoryID] = std::set<std::wstring>();
        for (const std::wstring& name : job.childNames) m_names[job.categoryID].insert(win::FoldCase(name));
    }

    void Run(const DirEntryRefCountPtr& top) {
        std::vector<PendingFolder> pending{{top, m_job.categoryID, 0}};
        while (!pending.empty() && !m_job.QuitRequested()) {
            PendingFolder next = std::move(pending.back());
            pending.pop_back();
            std::vector<PendingFolder> below = Mirror(next);
            // Reversed, so that the folders are mirrored in their listing's order.
            pending.insert(pending.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
        }
    }

private:
    // Makes the folder's category and assigns its files; the folders it holds come back.
    std::vector<PendingFolder> Mirror(const PendingFolder& at) {
        if (at.depth >= kMaxMirrorDepth || !FirstVisit(at.folder)) return {};
        std::set<std::wstring>& taken = m_names[at.parent];
        const std::wstring name = UniqueCategoryName(at.folder->GetDisplayName(),
                                                     [&](const std::wstring& n) { return taken.count(win::FoldCase(n)) != 0; });
        const int64_t category = m_job.catalog->AddChildCategory(at.parent, name);
        if (category == 0) return {};
        taken.insert(win::FoldCase(name));
        m_names[category];

        CDirRefTable entries, files;
        std::vector<PendingFolder> below;
        at.folder->EnumerateItems(entries, m_includeHidden);
        for (int i = 0; i < entries.GetCount(); ++i) {
            if (m_job.QuitRequested()) return {};  // an interrupted folder gets nothing
            const DirEntryRefCountPtr entry = entries.GetAt(i);
            if (!entry || entry->IsExcluded()) continue;
            if (entry->IsShortcut()) {
                // A link or shortcut file; never into a folder through one: that is how a walk
                // runs in circles.
                const DirEntryRefCountPtr target = entry->ResolveShortcut();
                if (target && target->Exists(true) && !target->IsFolder(true, true)) files.Add(target);
                continue;
            }
            if (entry->IsFolder()) {
                const int32_t kind = entry->GetItemKind();
                if (kind != kComputerItemKind && kind != kDriveItemKind) below.push_back({entry, category, at.depth + 1});
                continue;
            }
            files.Add(entry);
        }
        if (files.GetCount() > 0) m_job.catalog->AssignFiles(category, files, m_job.quit.Get());
        return below;
    }

    bool FirstVisit(const DirEntryRefCountPtr& folder) {
        struct stat st;
        if (::stat(win::WideToUtf8(folder->GetPath()).c_str(), &st) != 0) return false;
        return m_visited.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second;
    }

    CategoryAssignJob& m_job;
    bool m_includeHidden;
    std::set<std::pair<uint64_t, uint64_t>> m_visited;
    std::map<int64_t, std::set<std::wstring>> m_names;  // the children's names of each category, folded
};

}  // namespace

std::wstring UniqueCategoryName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken) {
    std::wstring candidate = name;
    for (int n = 2; taken(candidate); ++n) candidate = name + L" (" + std::to_wstring(n) + L")";
    return candidate;
}

void CollectFolderFiles(CategoryAssignJob& job, const DirEntryRefCountPtr& folder, CDirRefTable& files) {
    switch (job.folderChoice) {
    case 0: {
        CDirRefTable entries;
        folder->EnumerateItems(entries, false);
        for (int i = 0; i < entries.GetCount() && !job.QuitRequested(); ++i)
            if (!entries.GetAt(i)->IsFolder(true, true)) files.Add(entries.GetAt(i));
        return;
    }
    case 1:
    case 2:
        if (job.categoryInTree) FolderMirror(job, job.folderChoice == 1).Run(folder);
        return;
    default: return;
    }
}

void AssignCategoryWorker(CategoryAssignJob& job) {
    if (job.categoryID > 0 && job.catalog) {
        const int count = job.items.GetCount();
        bool folders = false;
        for (int i = 0; i < count && !folders; ++i) folders = job.items.GetAt(i)->IsFolder(true, true);
        if (!folders) {
            // Files only (the usual drop): they go as they are, without a copy of the table.
            if (count > 0) job.catalog->AssignFiles(job.categoryID, job.items, job.quit.Get());
        } else {
            // Room for every item at once: the table grows by a fixed step, which over thousands
            // of dropped files would copy it again and again.
            CDirRefTable files(count);
            for (int i = 0; i < count && !job.QuitRequested(); ++i) {
                const DirEntryRefCountPtr item = job.items.GetAt(i);
                if (item->IsFolder(true, true)) CollectFolderFiles(job, item, files);
                else files.Add(item);
            }
            if (files.GetCount() > 0) job.catalog->AssignFiles(job.categoryID, files, job.quit.Get());
        }
    }
    if (job.done) job.done();
}

int64_t CCategoryModelAssignCatalog::AddChildCategory(int64_t parent, const std::wstring& name) {
    CCategoryModel model(m_manager);
    CDBCategoryRec parentRecord;
    if (!model.GetCategoryInfo(parent, parentRecord)) return 0;
    int64_t root = 0, category = 0;
    int32_t value = 0;
    return model.AddCategory(&parentRecord, name, kSubcategoryIcon, root, category, value) ? category : 0;
}

void CCategoryModelAssignCatalog::AssignFiles(int64_t category, const CDirRefTable& files,
                                              const CThreadStore::CQuitThread* quit) {
    CCategoryModel(m_manager).AssignCategories(category, files, quit);
}
