// Shared helpers of the catalog table tests: a scratch catalog folder with its own error
// log, a connection core over it, and a small table class with every field kind.
#pragma once

#include <gtest/gtest.h>

#include "Foundation/FilesAndFolders.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/DBTableBase.h"
#include "Foundation/ResourceModule.h"
#include "WinTesting/ScratchRegistry.h"
#include "XBase/XBase.h"

namespace cattest {

namespace fs = std::filesystem;

// A root "/" with its folder and a file type of `typeName` (extension `extension`): what an
// asset needs before it is added.
inline void AddRootAndFileType(CDBTableManager* m, const wchar_t* typeName, const wchar_t* extension,
                               int64_t& folderId, int64_t& fileType) {
    CDBFolderRootRec r;
    r.Name = L"/";
    r.RootType = L"Local";
    r.DiscID = L"1";
    ASSERT_EQ(m->GetFolderRootTable()->AddRootWithFolder(m->GetFolderTable(), &r, &folderId), CDBS_SUCCESS);
    CDBFileTypeRec type;
    type.Name = typeName;
    type.ExtensionList = extension;
    ASSERT_EQ(m->GetFileTypeTable()->AddRecord(type), CDBS_SUCCESS);
    fileType = type.ID;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

// One registry folder per test program (the store keeps its hives open); every test gets
// its own catalog folder and error log.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::string registry = [] {
            const std::string t = wintest::ProgramScratchRegistry().string();
            static ResourceModule strings;
            AddCatalogStrings(strings);
            SetDefaultResourceModule(&strings);
            return t;
        }();
        std::string t = (fs::temp_directory_path() / "catalog-test-XXXXXX").string();
        root = ::mkdtemp(t.data());
        folder = root / "catalog";
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    void TearDown() override {
        core.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A core over the catalog folder (created) in the access mode.
    CDBConnectionCore& Connect(int mode = CDBConnectionCore::kShared) {
        core = std::make_unique<CDBConnectionCore>();
        EXPECT_EQ(core->SetPath(folder.wstring().c_str(), 1), CDBS_SUCCESS);
        EXPECT_EQ(core->CreateContext(mode), CDBS_SUCCESS);
        return *core;
    }
    std::string Log() const { return ReadFile(root / "state" / "lumvue" / "DBErrors.log"); }
    std::string File(const std::string& name) const { return (folder / name).string(); }

    fs::path root, folder;
    std::unique_ptr<CDBConnectionCore> core;
};

// A table with text, integer, id, date-time and memo fields, one name tag and the
// catalog's key field, time stamp and id tags.
class CTestTable : public CDBTableBase {
public:
    CTestTable(CDBConnectionCore* core, std::string name = "Sample", int flags = 0)
        : CDBTableBase(core), m_name(std::move(name)), m_flags(flags) {}

    int Create() override { return CreateTable(m_name.c_str(), m_flags); }
    int Open(int flag) override { return OpenByName(m_name.c_str(), flag); }
    int CreateTable(const char* path, int flags) override {
        std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
        std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
        field4infoAdd(fields.get(), "NAME", 'C', 240, 0, 0);
        field4infoAdd(fields.get(), "COUNT", 'I', 4, 0, 0);
        field4infoAdd(fields.get(), "AMOUNT", 'B', 8, 1, 0);
        field4infoAdd(fields.get(), "WHEN", '7', 8, 0, 0);
        field4infoAdd(fields.get(), "NOTE", 'M', 4, 0, 0);
        std::string key;
        int createFlags = 0;
        GetIndexInfo(tags.get(), &key, &createFlags, m_name.c_str());
        return CreateFromDefinition(key.c_str(), fields.get(), tags.get(), path, flags | createFlags);
    }
    int GetIndexInfo(TAG4INFOS* tags, std::string* keyField, int* createFlags, const char*) override {
        tag4infoAdd(tags, "NAME_TAG", "UPPER(NAME)", ".NOT. DELETED()", 0, 0);
        *keyField = "TEST_ID";
        *createFlags = m_flags & kDuplicateKeys;
        return CDBS_SUCCESS;
    }
    int AppendRecordCopy(CDBTableBase* source, int64_t* newId) override {
        int result = source->CopyCurrentRecordTo(this);
        if (result == CDBS_SUCCESS) *newId = GetInt64Field("TEST_ID");
        return result;
    }

    // Appends a record with a name; its new id.
    int64_t Add(const wchar_t* name, int count = 0) {
        if (MapCodeBaseResult(d4appendStart(GetData(), 0)) != CDBS_SUCCESS) return -1;
        d4blank(GetData());
        SetStringField("NAME", name);
        SetIntField("COUNT", int8_t(count));
        if (MapCodeBaseResult(d4append(GetData())) != CDBS_SUCCESS) return -1;
        return GetInt64Field("TEST_ID");
    }

private:
    std::string m_name;
    int m_flags;
};

// One volume of a test's own mount table.
inline VolumeInfo MakeVolume(const wchar_t* root, const wchar_t* device, const wchar_t* fs, DWORD serial,
                             bool removable, bool cdrom = false) {
    VolumeInfo v;
    v.root = root;
    v.device = device;
    v.fileSystem = fs;
    v.serial = serial;
    v.removable = removable;
    v.cdrom = cdrom;
    return v;
}

// The texts a progress object posts while `run` uses it, read by a second thread up to the
// final post that the object makes when it ends.
template <class Fn>
std::vector<std::wstring> ProgressTexts(Fn run) {
    CQueryResultQueue queue(0);
    std::vector<std::wstring> texts;
    std::thread reader([&] {
        CQueryPayload payload;
        int32_t code = 0, percent = 0;
        while (queue.GetNext(&payload, &code, &percent) && code == 0)
            if (auto* text = payload.Get<std::wstring>()) texts.push_back(*text);
    });
    {
        CDBProgress progress(&queue);
        run(progress);
    }
    reader.join();
    return texts;
}

}  // namespace cattest
