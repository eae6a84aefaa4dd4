#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Browser/ImageBasketStore.h"
#include "Data/DataManager.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ImageBasketStoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kApp = L"Software\\Lumvue Test";

class ImageBasketStoreTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-basket-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    HKEY Files() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kApp + L"\\Image Basket\\Files").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    std::vector<std::wstring> Load(bool* found = nullptr) {
        std::vector<std::wstring> paths;
        const bool ok = image_basket::LoadPaths(HKEY_CURRENT_USER, kApp, paths);
        if (found) *found = ok;
        return paths;
    }
    std::vector<std::wstring> ValueNames() {
        HKEY key = Files();
        std::vector<std::wstring> names;
        for (DWORD i = 0;; ++i) {
            wchar_t name[64];
            DWORD length = 64;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, length);
        }
        RegCloseKey(key);
        return names;
    }
    std::string dir_;
};

TEST_F(ImageBasketStoreTest, SaveWritesCountAndOnlyTheNewValues) {
    bool found = true;
    EXPECT_TRUE(Load(&found).empty());
    EXPECT_FALSE(found);  // no basket stored yet

    const std::vector<std::wstring> three = {L"/p/a.jpg", L"/p/b.jpg", L"/p/\u00e9t\u00e9.png"};
    ASSERT_TRUE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, three));
    EXPECT_EQ(Load(&found), three);
    EXPECT_TRUE(found);

    // An empty basket: "ImgCount" 0 and no item value left.
    ASSERT_TRUE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, {}));
    EXPECT_EQ(ValueNames(), std::vector<std::wstring>{L"ImgCount"});
    HKEY key = Files();
    DWORD count = 99, size = 4, type = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"ImgCount", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(count, 0u);
    RegCloseKey(key);
    EXPECT_TRUE(Load(&found).empty());
    EXPECT_TRUE(found);
}

// The stored forms: without terminators (ours), with one or two, and the values skipped.
TEST_F(ImageBasketStoreTest, LoadTakesTerminatedAndUnterminatedValues) {
    HKEY key = Files();
    auto put = [&](const wchar_t* name, DWORD type, const std::wstring& text, int nulls) {
        std::vector<uint8_t> bytes = win::WideToUtf16LE(text, false);
        bytes.insert(bytes.end(), size_t(2 * nulls), 0);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
    };
    put(L"0", REG_MULTI_SZ, L"/a/plain.jpg", 0);
    put(L"1", REG_MULTI_SZ, L"/a/double.jpg", 2);
    put(L"2", REG_MULTI_SZ, L"", 2);  // empty: skipped
    put(L"3", REG_SZ, L"/a/single.jpg", 1);
    // "4" is missing: skipped.
    put(L"5", REG_MULTI_SZ, std::wstring(5000, L'x'), 0);  // longer than any path: skipped
    put(L"6", REG_MULTI_SZ, L"/a/last.jpg", 0);
    const DWORD count = 7;
    ASSERT_EQ(RegSetValueExW(key, L"ImgCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4), ERROR_SUCCESS);
    EXPECT_EQ(Load(), (std::vector<std::wstring>{L"/a/plain.jpg", L"/a/double.jpg", L"/a/single.jpg", L"/a/last.jpg"}));

    // A count that is no REG_DWORD: nothing is loaded.
    put(L"ImgCount", REG_SZ, L"7", 1);
    bool found = true;
    EXPECT_TRUE(Load(&found).empty());
    EXPECT_FALSE(found);
    RegCloseKey(key);
}

// A path in a deep folder (300 characters, past the old 260-character limit) survives a save and
// a load; each value's blob, as sqlite3 reads the hive, is two bytes per UTF-16 unit.
TEST_F(ImageBasketStoreTest, LongPathsSurviveAndValuesHoldOnlyTheUnits) {
    std::wstring deep = L"/photos";
    while (deep.size() < 290) deep += L"/folder";
    deep = deep.substr(0, 290) + L"/\U0001F600x.jpg";  // one character outside the BMP: two units
    const std::vector<std::wstring> paths = {L"/p/a.jpg", deep};
    ASSERT_TRUE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, paths));
    registry::CloseHives();
    EXPECT_EQ(Load(), paths);
    registry::CloseHives();

    // The sqlite3 shell reads the hive: each item value's name, type and blob length.
    const std::string command = std::string(SQLITE3) + " -readonly " + dir_ +
                                "/user.db \"SELECT name, type, length(data) FROM vals WHERE name GLOB '[0-9]*' "
                                "ORDER BY name\"";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ASSERT_EQ(pclose(pipe), 0) << out;
    const size_t units0 = 8, units1 = 290 + 1 + 2 + 5;
    EXPECT_EQ(out, "0|7|" + std::to_string(2 * units0) + "\n1|7|" + std::to_string(2 * units1) + "\n");
}

// A write that fails halfway through a save leaves the basket stored before it readable in full.
TEST_F(ImageBasketStoreTest, FailedWriteKeepsThePreviousBasket) {
    const std::vector<std::wstring> before = {L"/p/1.jpg", L"/p/2.jpg", L"/p/3.jpg", L"/p/4.jpg"};
    ASSERT_TRUE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, before));
    const std::vector<std::wstring> after = {L"/q/1.jpg", L"/q/2.jpg"};
    // Writes of a save of two over four: four deletes, the count, two paths.
    for (int nth : {1, 3, 5, 6, 7}) {
        SCOPED_TRACE(nth);
        registry::InjectWriteFault(nth, ERROR_DISK_FULL);
        EXPECT_FALSE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, after));
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        EXPECT_EQ(Load(), before);
    }
    ASSERT_TRUE(image_basket::SavePaths(HKEY_CURRENT_USER, kApp, after));
    EXPECT_EQ(Load(), after);
}

TEST(ImageBasketOrder, MoveToIndexKeepsOrderAndLandsBeforeTheNextUnselected) {
    struct Case {
        std::vector<int> selected;
        int index;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{1, 3, 5}, 3, "acbdfeg"},  // inside the selection: before 'e', the first unselected at or after it
        {{1, 3, 5}, 0, "bdfaceg"},
        {{1, 3, 5}, 7, "acegbdf"},  // the end
        {{0, 1}, 2, "abcdefg"},     // where they are already
        {{6}, 0, "gabcdef"},
    };
    for (const Case& c : cases) {
        std::string items = "abcdefg";
        std::vector<char> v(items.begin(), items.end());
        image_basket::MoveToIndex(v, c.selected, c.index);
        EXPECT_EQ(std::string(v.begin(), v.end()), c.expected) << c.index;
    }
}

TEST(ImageBasketOrder, InsertionIndexFollowsTheHits) {
    // Items 0..9 in cells 10 wide on one row; the point is inside item `at` or nowhere.
    auto index = [](int x, int y) {
        return image_basket::InsertionIndex(
            10, 10, 10, [&](int dx, int dy) { return (y + dy >= 0 && y + dy < 10 && x + dx < 100) ? (x + dx) / 10 : -1; },
            [&](int item) { return x - item * 10 >= 5; });
    };
    EXPECT_EQ(index(2, 5), 0);
    EXPECT_EQ(index(7, 5), 1);    // past the middle
    EXPECT_EQ(index(96, 5), 10);  // past the middle of the last
    EXPECT_EQ(index(3, 12), 0);   // below the row: half a spacing up finds item 0
    EXPECT_EQ(index(3, 40), 10);  // nowhere: the end
}

TEST(ImageBasketOrder, SelectionAfterDeletionMovesTheFocus) {
    // Rows 0..5, rows 1, 3, 4 selected, the focus on 4.
    const std::vector<int> selected = {1, 3, 4};
    auto run = [&](std::vector<int> deleted, int focus) {
        return image_basket::SelectionAfterDeletion(selected, focus, [&](int row) {
            return std::find(deleted.begin(), deleted.end(), row) != deleted.end();
        });
    };
    auto a = run({4}, 4);  // the focused one goes: the last survivor above it
    EXPECT_EQ(a.surviving, (std::vector<int>{1, 3}));
    EXPECT_EQ(a.focusTarget, 3);
    auto b = run({1}, 4);  // the focus survives
    EXPECT_EQ(b.focusTarget, 4);
    auto c = run({1, 3, 4}, 4);  // every selected goes: row min(f, count - 1) with f = 4 - 2
    EXPECT_TRUE(c.surviving.empty());
    EXPECT_EQ(c.fallbackRow, 2);
    auto d = run({1, 3, 4}, 1);  // the focus first: nothing above survives, later ones do not exist
    EXPECT_EQ(d.focusTarget, -1);
    EXPECT_EQ(d.fallbackRow, 1);
}

// Kinds 14 and 15 copied on a worker while the basket's thread reorders its entries and works
// through the copies: the copy owns its table, so the sender's may change or go at once.
TEST(ImageBasketUpdates, CopiesFromAWorkerWhileTheBasketReorders) {
    const fs::path root = fs::temp_directory_path() / ("basket-updates-" + std::to_string(::getpid()));
    fs::create_directories(root);
    CDataManager manager;
    std::vector<DirEntryRefCountPtr> entries;
    for (int i = 0; i < 20; ++i) {
        const fs::path file = root / (std::to_string(i) + ".jpg");
        FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
        entries.push_back(manager.GetDirEntry(file.wstring()));
    }
    std::mutex lock;
    std::deque<std::unique_ptr<UpdateType>> posted;
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) {
            DirEntriesChangedUT changed;
            changed.kind = i % 2 ? kUpdateDirEntriesChanged : kUpdateDirEntriesDeleted;
            changed.entries.Add(manager.GetDirEntry((root / (std::to_string(i % 20) + ".jpg")).wstring()));
            DirEntriesDeletedUT deleted;
            deleted.kind = kUpdateDirEntriesDeleted;
            deleted.entries = changed.entries;
            int32_t answer = 0;
            auto copy = image_basket::CopyForLater(i % 2 ? static_cast<UpdateType&>(changed) : deleted, &answer);
            EXPECT_EQ(answer, 1);
            std::lock_guard hold(lock);
            posted.push_back(std::move(copy));
        }
    });
    int seen = 0;
    for (int round = 0; seen < 500; ++round) {
        image_basket::MoveToIndex(entries, {round % 5, 7, 12}, (round * 3) % 18);
        std::unique_ptr<UpdateType> next;
        {
            std::lock_guard hold(lock);
            if (!posted.empty()) {
                next = std::move(posted.front());
                posted.pop_front();
            }
        }
        if (!next) continue;
        ++seen;
        const CDirRefTable* table = nullptr;
        if (auto* d = dynamic_cast<DirEntriesDeletedUT*>(next.get())) table = &d->entries;
        if (auto* c = dynamic_cast<DirEntriesChangedUT*>(next.get())) table = &c->entries;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetCount(), 1);
    }
    worker.join();
    EXPECT_EQ(entries.size(), 20u);

    // Kind 36 is kept as a plain update only for the masks that change the basket's list.
    OptionsUpdatedUT options(0x400, nullptr, nullptr);
    EXPECT_EQ(image_basket::CopyForLater(options, nullptr)->kind, kUpdateOptions);
    OptionsUpdatedUT other(0x1, nullptr, nullptr);
    EXPECT_EQ(image_basket::CopyForLater(other, nullptr), nullptr);
    EXPECT_EQ(image_basket::CopyForLater(UpdateType(11), nullptr), nullptr);
    fs::remove_all(root);
}

}  // namespace
}  // namespace
}  // namespace ImageBasketStoreTest_cpp
