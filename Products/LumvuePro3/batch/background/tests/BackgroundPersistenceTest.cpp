// Unfinished tasks saved at the engine's end and restored for their catalog, checked in the hive
// file by an independent reader (python3's sqlite3, saved_tasks.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "BackgroundFixture.h"
#include "BatchBackground/BackgroundEngine.h"
#include "BatchBackground/RIPGenerationTask.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace BackgroundPersistenceTest_cpp {
namespace {

using namespace bgtest;
namespace fs = std::filesystem;

namespace {

// The test catalog, answering an asset's id by its path too.
class AssetCatalog : public FakeCatalog {
public:
    // Registers the file under its folder and name in the base catalog and keeps the id it gets
    // under the full path as well. The key is converted exactly as Item() converts its path,
    // because LoadAsset compares the text as it stands.
    int64_t Add(const fs::path& file) {
        const int64_t id = AddAssetRecord(win::Utf8ToWide(file.parent_path().string()),
                                          win::Utf8ToWide(file.filename().string()));
        std::lock_guard lock(m_byPathLock);
        m_byPath[win::Utf8ToWide(file.string())] = id;
        return id;
    }
    // Fills in only the asset id and returns 0. For a path that Add() never saw it returns 512 and
    // leaves the record alone.
    int32_t LoadAsset(const std::wstring& path, uint32_t, uint32_t, CDBAssetRec& record) override {
        std::lock_guard lock(m_byPathLock);
        const auto it = m_byPath.find(path);
        if (it == m_byPath.end()) return 512;
        record.AssetID = it->second;
        return 0;
    }

private:
    std::mutex m_byPathLock;
    std::map<std::wstring, int64_t> m_byPath;
};

// Gives each test three picture files and two catalogs, with helpers that write saved tasks,
// restore them and read them back. An engine saves in its destructor, so the tests put engines in
// inner blocks and look at the hive after the block has ended.
class PersistenceTest : public HiveTest {
protected:
    void SetUp() override {
        HiveTest::SetUp();
        m_pictures = m_dir / "pictures";
        fs::create_directories(m_pictures);
        // The order fixes the indexes used below: m_ids[0] is a.jpg, m_ids[1] b.jpg and m_ids[2]
        // c.jpg.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            std::ofstream(m_pictures / name) << "x";
            m_ids.push_back(m_catalog.Add(m_pictures / name));
        }
        // Both managers share the same asset records and differ only in their path, so a saved
        // task can be told apart by its catalog value alone.
        m_catalogA = std::make_unique<CDataManager>(&m_catalog, win::Utf8ToWide((m_dir / "A.lvc").string()));
        m_catalogB = std::make_unique<CDataManager>(&m_catalog, win::Utf8ToWide((m_dir / "B.lvc").string()));
    }

    DirEntryRefCountPtr Item(CDataManager& manager, const char* name) {
        return manager.GetDirEntry(win::Utf8ToWide((m_pictures / name).string()));
    }
    std::string Path(CDataManager& manager) const { return win::WideToUtf8(manager.GetCatalogPath()); }
    // The line expected from the reader for one subkey: with asset 5 in catalog A it is "Task00000
    // tasktype=1 catalog=<m_dir>/A.lvc assetid=5".
    std::string Line(const char* key, CDataManager& manager, int64_t asset, int type = 1) const {
        return std::string(key) + " tasktype=" + std::to_string(type) + " catalog=" + Path(manager) +
               " assetid=" + std::to_string(asset);
    }

    // The saved tasks as the independent reader sees them in the hive file.
    std::vector<std::string> Saved() {
        // The hives are closed before another process opens the same file.
        registry::CloseHives();
        const std::string command = "python3 " + LUMVUE_BACKGROUND_TESTS + "/saved_tasks.py " +
                                    (m_dir / "hives" / "user.db").string();
        std::vector<std::string> lines;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return {"python3 did not start"};
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        // popen starts a shell, so a missing python3 gives a non-zero status here and not a null
        // pipe. A script that breaks off after printing some lines is caught here too.
        EXPECT_EQ(pclose(pipe), 0) << command;
        return lines;
    }

    // A subkey as an earlier run would have left it.
    void Seed(const wchar_t* name, CDataManager& manager, DWORD type, DWORD asset) {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(CBackgroundEngine::kTasksKey) + L"\\" + name;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // REG_SZ data is UTF-16 and its length is given in bytes, which is what size() counts
        // here.
        const auto catalog = win::WideToUtf16LE(manager.GetCatalogPath(), true);
        RegSetValueExW(key, L"tasktype", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), 4);
        RegSetValueExW(key, L"catalog", 0, REG_SZ, catalog.data(), DWORD(catalog.size()));
        RegSetValueExW(key, L"assetid", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&asset), 4);
        RegCloseKey(key);
    }

    // The texts of the tasks an engine restores, in order; the engine is paused, so they wait.
    std::vector<std::wstring> Restore(CDataManager& manager) {
        // Declared outside the engine's block, so the message target outlives the engine that
        // posts to it.
        MessageLog status;
        std::vector<std::wstring> texts;
        {
            CBackgroundEngine engine;
            engine.SetStatusWindow(&status, {});
            // Paused before loading, as a restored task could otherwise start at once and no
            // longer be among the waiting ones counted below.
            engine.Pause();
            engine.LoadTasks(&manager);
            for (const BackgroundMessage& m : status.Messages())
                if (m.message == WM_BGE_TASK_ADDED) texts.push_back(m.item->text);
            EXPECT_EQ(engine.GetWaitingTaskIds().size(), texts.size());
        }  // and saves them again at its end
        return texts;
    }

    fs::path m_pictures;
    // Declared before the two managers, which are given its address, so it is destroyed after
    // them.
    AssetCatalog m_catalog;
    std::vector<int64_t> m_ids;
    std::unique_ptr<CDataManager> m_catalogA, m_catalogB;
};

// The length is compared first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap round, and compare would throw.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(PersistenceTest, UnfinishedTasksAreSavedAtExitAndRestoredInOrder) {
    CDataManager& a = *m_catalogA;
    {
        // The end of this block is the exit the test is about: the engine's destructor writes the
        // subkeys.
        CBackgroundEngine engine;
        engine.LoadTasks(&a);  // nothing saved yet
        auto running = std::make_shared<GateTask>(&engine, kProxyTaskType, 0, Item(a, "a.jpg"), true);
        ASSERT_TRUE(engine.AddTask(running));
        ASSERT_TRUE(engine.AddTask(std::make_shared<CRIPGenerationTask>(&engine, Item(a, "b.jpg"), 160, 0, 0, 0)));
        ASSERT_TRUE(engine.AddTask(std::make_shared<GateTask>(&engine, kProxyTaskType, 0)));  // not persistent
        ASSERT_TRUE(engine.AddTask(std::make_shared<CRIPGenerationTask>(&engine, Item(a, "c.jpg"), 160, 0, 0, 0)));
        // Four tasks were added and the first is running, which leaves b.jpg, the task without an
        // item and c.jpg.
        EXPECT_EQ(engine.GetWaitingTaskIds().size(), 3u);
    }
    // The running task is saved as well, ahead of the waiting ones. The task that is not
    // persistent leaves no gap in the numbers, so c.jpg is Task00002 and not Task00003.
    EXPECT_EQ(Saved(), (std::vector<std::string>{Line("Task00000", a, m_ids[0]), Line("Task00001", a, m_ids[1]),
                                                 Line("Task00002", a, m_ids[2])}));

    const std::vector<std::wstring> restored = Restore(a);
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_TRUE(EndsWith(restored[0], L"a.jpg"));
    EXPECT_TRUE(EndsWith(restored[1], L"b.jpg"));
    EXPECT_TRUE(EndsWith(restored[2], L"c.jpg"));
    // Restored once: the paused engine saved them again at its end, as new subkeys.
    EXPECT_EQ(Saved().size(), 3u);
    CBackgroundEngine engine;
    engine.LoadTasks(&a);
    engine.CancelAllTasks();
    // Read while this engine is still alive, so the result does not depend on what its destructor
    // does.
    EXPECT_EQ(Saved(), std::vector<std::string>{"no key"});
}

TEST_F(PersistenceTest, EachCatalogRestoresOnlyItsOwnTasks) {
    CDataManager& a = *m_catalogA;
    CDataManager& b = *m_catalogB;
    Seed(L"Task00000", a, 1, DWORD(m_ids[0]));
    Seed(L"Task00001", b, 1, DWORD(m_ids[1]));
    Seed(L"Task00002", a, 2, DWORD(m_ids[2]));  // an import: never restored
    Seed(L"Task00003", a, 1, 0);                // rejected: no asset
    Seed(L"Task00004", a, 1, 999);              // rejected: the catalog does not know it
    Seed(L"Task00005", a, 7, DWORD(m_ids[2]));  // a type nobody knows

    // B is restored first, to show that loading it leaves alone even those subkeys of A that could
    // never become a task.
    const std::vector<std::wstring> ofB = Restore(b);
    ASSERT_EQ(ofB.size(), 1u);
    EXPECT_TRUE(EndsWith(ofB[0], L"b.jpg"));
    // A's subkeys stayed as they were; B's task, saved again, took the first free name.
    EXPECT_EQ(Saved(), (std::vector<std::string>{Line("Task00000", a, m_ids[0]), Line("Task00001", b, m_ids[1]),
                                                 Line("Task00002", a, m_ids[2], 2), Line("Task00003", a, 0),
                                                 Line("Task00004", a, 999), Line("Task00005", a, m_ids[2], 7)}));

    const std::vector<std::wstring> ofA = Restore(a);
    ASSERT_EQ(ofA.size(), 1u);
    EXPECT_TRUE(EndsWith(ofA[0], L"a.jpg"));
    // Loading A used up all five of its subkeys, including the four that gave no task. Only a.jpg
    // was saved again, under the freed name Task00000, next to B's untouched Task00001.
    EXPECT_EQ(Saved(), (std::vector<std::string>{Line("Task00000", a, m_ids[0]), Line("Task00001", b, m_ids[1])}));
}

TEST_F(PersistenceTest, ASaveThatFailsKeepsTheEarlierTasksAndSaysWhatItLost) {
    CDataManager& a = *m_catalogA;
    CDataManager& b = *m_catalogB;
    std::vector<std::wstring> logged;
    CBackgroundEngine::SetLogSink([&](const std::wstring& line) { logged.push_back(line); });
    int lost = 0;
    // Each round moves the injected fault one step further. A round whose fault never strikes the
    // save logs nothing and must show the complete result instead.
    for (int fault = 1; fault <= 12; ++fault) {
        SCOPED_TRACE(fault);
        RegDeleteKeyW(HKEY_CURRENT_USER, CBackgroundEngine::kTasksKey);
        // RegDeleteKeyW does not delete a key that still has subkeys, so these go first and the
        // key itself after them. A round leaves three at most: the seeded one and the two tasks
        // saved.
        for (int i = 0; i < 3; ++i)
            RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(CBackgroundEngine::kTasksKey) + L"\\Task0000" +
                                              std::to_wstring(i)).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, CBackgroundEngine::kTasksKey);
        // It belongs to B, so loading A in the engine below does not take it away.
        Seed(L"Task00000", b, 1, DWORD(m_ids[0]));  // an earlier save
        logged.clear();
        {
            CBackgroundEngine engine;
            engine.LoadTasks(&a);
            engine.Pause();
            engine.AddTask(std::make_shared<CRIPGenerationTask>(&engine, Item(a, "b.jpg"), 160, 0, 0, 0));
            engine.AddTask(std::make_shared<CRIPGenerationTask>(&engine, Item(a, "c.jpg"), 160, 0, 0, 0));
            // Armed last, so that the fault meets the save in the destructor and not the steps
            // that prepare it.
            registry::InjectWriteFault(fault, ERROR_ACCESS_DENIED);
        }
        // Disarmed before anything else uses the registry, including the next round's Seed().
        registry::InjectWriteFault(0, 0);
        const std::vector<std::string> saved = Saved();
        const std::vector<std::string> earlier = {Line("Task00000", b, m_ids[0])};
        // A save is all or nothing: either both new tasks stand beside the earlier one, or neither
        // does and the log names them.
        if (logged.empty()) {
            EXPECT_EQ(saved, (std::vector<std::string>{Line("Task00000", b, m_ids[0]), Line("Task00001", a, m_ids[1]),
                                                       Line("Task00002", a, m_ids[2])}));
        } else {
            ++lost;
            EXPECT_EQ(saved, earlier);  // nothing half-written
            // One entry covers the whole failed save: the number of tasks lost, then each path on
            // a line of its own.
            ASSERT_EQ(logged.size(), 1u);
            const std::wstring pictures = win::Utf8ToWide(m_pictures.string());
            EXPECT_EQ(logged[0], L"Background tasks not saved: 2\n" + pictures + L"/b.jpg\n" + pictures + L"/c.jpg");
        }
    }
    EXPECT_GT(lost, 0);  // the faults hit the save
    // The sink is set for the class, not for one engine, and refers to this test's local vector,
    // so it must not stay set after the test.
    CBackgroundEngine::SetLogSink({});
}

}  // namespace
}  // namespace
}  // namespace BackgroundPersistenceTest_cpp
