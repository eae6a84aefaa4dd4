// The embedding's worker over made files: which files it writes, counts and logs with which code,
// what it reports, and where a cancel stops it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Browser/EmbedInFiles.h"

namespace {

struct FakeFile : IEmbedFile {
    std::wstring name;
    std::optional<bool> pending = true;
    bool canTake = true, mounted = true;
    int code = 0;  // what the write-back answers
    int writes = 0, clears = 0;
    std::function<void()> whileWriting;

    explicit FakeFile(std::wstring n) : name(std::move(n)) {}
    std::wstring Path() override { return L"/pics/" + name; }
    std::wstring FileName() override { return name; }
    std::wstring Folder() override { return L"/pics"; }
    std::optional<bool> IsPending() override { return pending; }
    bool CanTakeInformation() override { return canTake; }
    void ClearPending() override {
        ++clears;
        pending = false;
    }
    bool IsVolumeMounted() override { return mounted; }
    std::optional<int> Write(bool, const std::function<bool()>& stop) override {
        if (whileWriting) whileWriting();
        if (stop()) return std::nullopt;
        ++writes;
        return code;
    }
};

std::shared_ptr<FakeFile> File(const wchar_t* name) { return std::make_shared<FakeFile>(name); }

TEST(EmbedWorker, EachFileIsWrittenCountedOrLoggedByItsCase) {
    struct Case {
        const char* what;
        std::function<void(FakeFile&)> make;
        bool selection;
        int attempted, code, writes, clears;
        bool stillPending;
    } cases[] = {
        {"written: the mark goes", [](FakeFile&) {}, false, 1, 0, 1, 1, false},
        {"not waiting, given: left out silently", [](FakeFile& f) { f.pending = false; }, true, 0, 0, 0, 0, false},
        {"not waiting, whole catalog: written", [](FakeFile& f) { f.pending = false; }, false, 1, 0, 1, 1, false},
        {"the catalog cannot tell: written", [](FakeFile& f) { f.pending = std::nullopt; }, true, 1, 0, 1, 1, false},
        {"a photo editor's document: counted, logged 9, still waiting",
         [](FakeFile& f) { f.name = L"photo.APD"; }, false, 1, 9, 0, 0, true},
        {"a sidecar or a disc's file: its mark goes, nothing counted", [](FakeFile& f) { f.canTake = false; }, false, 0, 0,
         0, 1, false},
        {"missing on a mounted volume: 2", [](FakeFile& f) { f.code = 2; }, false, 1, 2, 1, 0, true},
        {"missing on a volume not mounted: 3",
         [](FakeFile& f) {
             f.code = 2;
             f.mounted = false;
         },
         false, 1, 3, 1, 0, true},
        {"read-only, given: attempted and logged 7", [](FakeFile& f) { f.code = 7; }, true, 1, 7, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = File(L"sea.jpg");
        c.make(*file);
        CEmbedWorker worker({file}, {}, true, c.selection);
        worker.fullBarPause = {};
        worker.Run({});
        EXPECT_EQ(worker.Attempted(), c.attempted);
        EXPECT_EQ(file->writes, c.writes);
        EXPECT_EQ(file->clears, c.clears);
        EXPECT_EQ(file->pending.value_or(true), c.stillPending);
        ASSERT_EQ(worker.Failures().size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_EQ(worker.Failures()[0].code, c.code);
            EXPECT_EQ(worker.Failures()[0].fileName, file->name);
            EXPECT_EQ(worker.Failures()[0].folder, L"/pics");
        }
    }
}

TEST(EmbedWorker, ReportsEveryPlaceThenTheTotalThenItsEnd) {
    auto a = File(L"a.jpg"), b = File(L"b.jpg"), c = File(L"c.jpg");
    // An empty place of the local table counts; the remote table's count runs on.
    CEmbedWorker worker({a, nullptr}, {b, c}, true, false);
    worker.fullBarPause = {};
    std::vector<std::wstring> current;
    std::vector<int> progress;
    int done = 0;
    worker.Run({[&](const std::wstring& path) { current.push_back(path); }, [&](int n) { progress.push_back(n); },
                [&] { ++done; }});
    EXPECT_EQ(current, (std::vector<std::wstring>{L"/pics/a.jpg", L"/pics/b.jpg", L"/pics/c.jpg"}));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(worker.Total(), 4);
    EXPECT_EQ(worker.Attempted(), 3);
}

TEST(EmbedWorker, ACancelWhileAFileIsBuiltLeavesItAndTheRestAndSaysNoEnd) {
    auto a = File(L"a.jpg"), b = File(L"b.jpg"), c = File(L"c.jpg");
    CEmbedWorker worker({a, b, c}, {}, true, false);
    b->whileWriting = [&] { worker.Cancel(); };
    std::vector<int> progress;
    int done = 0;
    worker.Run({nullptr, [&](int n) { progress.push_back(n); }, [&] { ++done; }});
    // a was written and stays written; b stopped before its write and counts nothing; c never began.
    EXPECT_EQ(a->writes, 1);
    EXPECT_FALSE(a->pending.value());
    EXPECT_EQ(b->writes, 0);
    EXPECT_TRUE(b->pending.value());
    EXPECT_EQ(c->writes, 0);
    EXPECT_EQ(worker.Attempted(), 1);
    EXPECT_EQ(progress, (std::vector<int>{1, 2}));
    EXPECT_EQ(done, 0);
}

// A cancel from another thread while the worker writes its fifth file: the worker stops there
// and its counts are whole once it has returned (under ThreadSanitizer in the threads run).
TEST(EmbedWorker, ACancelFromAnotherThreadStopsTheRun) {
    std::vector<std::shared_ptr<IEmbedFile>> files;
    std::atomic<bool> writingFifth{false};
    CEmbedWorker* running = nullptr;
    for (int i = 0; i < 200; ++i) {
        auto f = File(L"p.jpg");
        if (i == 4)
            f->whileWriting = [&] {
                writingFifth = true;
                while (!running->IsCancelled()) std::this_thread::yield();
            };
        files.push_back(f);
    }
    CEmbedWorker worker(files, {}, true, false);
    running = &worker;
    std::atomic<bool> ended{false};
    std::thread run([&] { worker.Run({nullptr, nullptr, [&] { ended = true; }}); });
    while (!writingFifth.load()) std::this_thread::yield();
    worker.Cancel();
    run.join();
    EXPECT_EQ(worker.Attempted(), 4);
    EXPECT_FALSE(ended.load());
}

}  // namespace
