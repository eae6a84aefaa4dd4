// Folder records in memory for the exclusion tests, a data manager whose volume roots are known
// to them, and a temporary folder tree.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Win/TextCodec.h"

// Lookups go to one map in memory: a folder is found by its root, parent and name, or by a scan
// for its ID, and the caller gets a copy of the record while later writes change the one in the
// map. The manager answers each root query with the same ID, so the records differ by parent and
// name alone. The tree makes real directories for the paths to point at and removes them in its
// destructor. The count of state writes lets a test tell a mere query from a change.
struct ExclusionCatalog : CNullCatalog {
    int32_t GetFolderInfo(int64_t root, int64_t parent, const std::wstring& name, bool create, bool excluded,
                          CDBFolderRec& record) override {
        auto key = std::make_tuple(root, parent, name);
        auto it = folders.find(key);
        if (it == folders.end()) {
            if (!create) return kCatalogNoDatabase;
            CDBFolderRec added;
            added.ID = nextID++, added.RootID = root, added.ParentID = parent, added.Name = name;
            added.Excluded = excluded ? kDBYes : kDBUnset;
            it = folders.emplace(key, added).first;
        }
        record = it->second;
        return kCatalogCreated;
    }
    CDBFolderRec* ByID(int64_t id) {
        for (auto& [key, record] : folders)
            if (record.ID == id) return &record;
        return nullptr;
    }
    int32_t GetFolderInfoByID(int64_t id, CDBFolderRec& record) override {
        CDBFolderRec* found = ByID(id);
        if (!found) return kCatalogNoDatabase;
        record = *found;
        return kCatalogCreated;
    }
    int32_t SetFolderExclusionState(int64_t id, bool excluded) override {
        CDBFolderRec* found = ByID(id);
        if (!found) return kCatalogNoDatabase;
        // Counted only once the ID was found, so a refused write leaves the number as it was.
        ++stateWrites;
        found->Excluded = excluded ? kDBYes : kDBNo;
        return kCatalogCreated;
    }
    std::map<std::tuple<int64_t, int64_t, std::wstring>, CDBFolderRec> folders;
    int64_t nextID = 100;
    int stateWrites = 0;
};

struct ExclusionManager : CDataManager {
    explicit ExclusionManager(ICatalog* catalog) : CDataManager(catalog) {}
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
};

struct ExclusionTree {
    ExclusionTree() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char templ[] = "/tmp/lumvue-excl-XXXXXX";
        root = mkdtemp(templ);
        for (const char* folder : {"a", "b", "c", "a/inner"}) std::filesystem::create_directories(root / folder);
    }
    ~ExclusionTree() { std::filesystem::remove_all(root); }
    std::wstring Path(const char* rest = "") const { return win::Utf8ToWide((root / rest).string()); }
    std::filesystem::path root;
};
