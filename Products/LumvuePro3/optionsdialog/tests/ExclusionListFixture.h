// Folder records in memory with catalog roots and their stored exclusion paths, and an opener's
// frame that records the exclusion calls and carries them out, for the excluded-folders tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "ExclusionTestSupport.h"

inline constexpr int64_t kLocalRoot = 9, kUsbRoot = 20, kOtherUsbRoot = 21, kDiscRoot = 22;

// Roots over the test's tree and the exclusion paths as the catalog stores them (below the root,
// with a trailing separator).
struct ListCatalog : ExclusionCatalog {
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>& out) override {
        if (failRoots) return 512;
        out = roots;
        return kCatalogCreated;
    }
    int32_t GetFolderRootRec(int64_t id, CDBFolderRootRec& out) override {
        for (const CDBFolderRootRec& root : roots)
            if (root.ID == id) {
                out = root;
                return kCatalogCreated;
            }
        return kCatalogNoDatabase;
    }
    int32_t GetRootExclusionPaths(int64_t id, std::vector<std::wstring>& out) override {
        out = stored[id];
        return kCatalogCreated;
    }
    void AddRoot(int64_t id, const wchar_t* type, const std::wstring& path) {
        CDBFolderRootRec root;
        root.ID = id, root.RootType = type, root.SysPath = path;
        roots.push_back(root);
    }
    std::vector<CDBFolderRootRec> roots;
    std::map<int64_t, std::vector<std::wstring>> stored;
    bool failRoots = false;
};

// The opener's frame: records each call and sets the states as the exclusion controller would.
struct RecordingFrame : IBrowser {
    explicit RecordingFrame(CDataManager* manager) : manager(manager) {}
    CDataManager* GetDataManager() override { return manager; }
    int SetFoldersExcluded(wxWindow*, int exclude, const CDirRefTable& items, int showMessages, int skipChecks) override {
        Call call{exclude, showMessages, skipChecks, {}};
        for (int i = 0; i < items.GetCount(); ++i) call.paths.push_back(items.GetAt(i)->GetPath());
        calls.push_back(call);
        if (!answer) return 0;
        for (int i = 0; i < items.GetCount(); ++i) items.GetAt(i)->SetExcluded(exclude != 0);
        return 1;
    }
    struct Call {
        int exclude, showMessages, skipChecks;
        std::vector<std::wstring> paths;
    };
    CDataManager* manager;
    std::vector<Call> calls;
    int answer = 1;
};

