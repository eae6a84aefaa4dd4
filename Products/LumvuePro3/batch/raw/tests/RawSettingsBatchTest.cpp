// Develop settings given to a mixed selection over a scripted view of the files: which files store
// the settings, which proxies are rebuilt at once and which wait on the paused engine, what is
// logged, and which files remain to be exported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "BatchRaw/RawSettingsBatch.h"
#include "Data/DataManager.h"

namespace RawSettingsBatchTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::wstring& path, const std::wstring& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// Files are told apart by their names: ".NEF" is RAW, ".mp4" media, "locked" read-only, ".txt" no
// picture, "stored" carries settings, "nowrite" refuses new ones. The engine pauses on its first task.
struct ScriptedItems : IRawSettingsItems {
    bool IsDevelopable(const DirEntryRefCountPtr& item) override {
        return !EndsWith(item->GetPath(), L".mp4") && !EndsWith(item->GetPath(), L".txt");
    }
    bool IsReadOnly(const DirEntryRefCountPtr& item) override { return Has(item, L"locked"); }
    bool HasSettings(const DirEntryRefCountPtr& item) override { return Has(item, L"stored"); }
    bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& settings) override {
        if (Has(item, L"nowrite")) return false;
        stored[item->GetPath()] = settings;
        return true;
    }
    bool IsWritableFormat(const DirEntryRefCountPtr& item) override { return EndsWith(item->GetPath(), L".jpg"); }
    void RebuildProxy(const DirEntryRefCountPtr& item) override { rebuilt.push_back(item->GetPath()); }
    bool QueueProxy(const DirEntryRefCountPtr& item) override {
        enginePaused = true;
        queued.push_back(item->GetPath());
        return true;
    }
    RawSourceSize SourceSize(const DirEntryRefCountPtr&) override { return {}; }
    static bool Has(const DirEntryRefCountPtr& item, const wchar_t* word) {
        return item->GetPath().find(word) != std::wstring::npos;
    }

    std::map<std::wstring, std::wstring> stored;
    std::vector<std::wstring> rebuilt, queued;
    bool enginePaused = false;
};

std::vector<std::wstring> Paths(const CDirRefTable& table) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < table.GetCount(); ++i) paths.push_back(table.GetAt(i)->GetPath());
    return paths;
}

class RawSettingsBatchTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(kRoot); }
    void TearDown() override { fs::remove_all(kRoot); }
    // The items of files made for the test.
    CDirRefTable Table(std::initializer_list<const wchar_t*> names) {
        CDirRefTable table;
        for (const wchar_t* name : names) {
            std::ofstream(kRoot / name) << "x";
            table.Add(data.GetDirEntry((kRoot / name).wstring()));
        }
        return table;
    }
    // One folder per process: the cases of this suite run side by side.
    const fs::path kRoot = fs::temp_directory_path() / ("raw-batch-" + std::to_string(::getpid()));
    std::wstring P(const wchar_t* name) const { return (kRoot / name).wstring(); }
    CDataManager data;
    ScriptedItems seam;
};

}  // namespace

TEST_F(RawSettingsBatchTest, AMixedSelectionRebuildsQueuesLogsAndPassesOver) {
    CDirRefTable items = Table({L"a.NEF", L"b.NEF", L"c.jpg", L"locked.jpg", L"clip.mp4", L"d.NEF"});
    CDirRefTable processed;
    std::vector<int> seen;
    const RawSettingsOutcome outcome =
        ApplyRawSettings(items, L"<develop/>", seam, &processed, [&](int index) { seen.push_back(index); });

    EXPECT_EQ(seam.rebuilt, std::vector<std::wstring>{P(L"c.jpg")});
    EXPECT_EQ(seam.queued, (std::vector<std::wstring>{P(L"a.NEF"), P(L"b.NEF"),
                                                      P(L"d.NEF")}));
    EXPECT_TRUE(seam.enginePaused);
    EXPECT_EQ(outcome.rebuilt, 1);
    EXPECT_EQ(outcome.queued, 3);
    ASSERT_EQ(outcome.log.size(), 1u);
    EXPECT_EQ(outcome.log[0].path, P(L"locked.jpg"));
    EXPECT_EQ(outcome.log[0].title, L"The picture is read-only.");
    EXPECT_EQ(outcome.passedOver, (std::vector<int>{3, 4}));
    EXPECT_EQ(seam.stored.size(), 4u);
    EXPECT_EQ(seam.stored[P(L"a.NEF")], L"<develop/>");
    EXPECT_EQ(Paths(processed).size(), 4u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // With the export on, the four processed files remain in the caller's order.
    RemovePassedOver(items, outcome.passedOver);
    EXPECT_EQ(Paths(items), (std::vector<std::wstring>{P(L"a.NEF"), P(L"b.NEF"),
                                                       P(L"c.jpg"), P(L"d.NEF")}));
}

TEST_F(RawSettingsBatchTest, FilesThatAreNotChangedAreNotExported) {
    struct Case {
        const wchar_t* name;
        size_t logged;
    } cases[] = {{L"notes.txt", 0}, {L"clip.mp4", 0}, {L"locked.NEF", 1}, {L"nowrite.NEF", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        ScriptedItems items;
        CDirRefTable table = Table({c.name});
        const RawSettingsOutcome outcome = ApplyRawSettings(table, L"<develop/>", items, nullptr);
        EXPECT_EQ(outcome.log.size(), c.logged);
        EXPECT_EQ(outcome.passedOver, std::vector<int>{0});
        EXPECT_TRUE(items.queued.empty() && items.rebuilt.empty());
        EXPECT_FALSE(items.enginePaused);
    }
}

TEST_F(RawSettingsBatchTest, TheQuestionIsAskedOnlyWhenAFileCarriesSettings) {
    EXPECT_FALSE(AnyItemHasSettings(Table({L"a.NEF", L"b.jpg"}), seam));
    EXPECT_TRUE(AnyItemHasSettings(Table({L"a.NEF", L"stored.jpg"}), seam));
}

// Empty settings give every file its own look back: they are stored (which lets the developed
// version go) and no proxy of the file as it is is rendered, at once or on the engine.
TEST_F(RawSettingsBatchTest, EmptySettingsStoreAndRenderNoProxy) {
    CDirRefTable items = Table({L"a.NEF", L"c.jpg", L"d.NEF"});
    CDirRefTable processed;
    const RawSettingsOutcome outcome = ApplyRawSettings(items, L"", seam, &processed);
    EXPECT_TRUE(seam.queued.empty());
    EXPECT_TRUE(seam.rebuilt.empty());
    EXPECT_FALSE(seam.enginePaused);
    EXPECT_EQ(outcome.queued + outcome.rebuilt, 0);
    EXPECT_EQ(outcome.restored, 3);
    ASSERT_EQ(seam.stored.size(), 3u);
    EXPECT_EQ(seam.stored[P(L"d.NEF")], L"");
    EXPECT_TRUE(outcome.log.empty() && outcome.passedOver.empty());
    EXPECT_EQ(processed.GetCount(), 3);
}

}  // namespace
}  // namespace RawSettingsBatchTest_cpp
