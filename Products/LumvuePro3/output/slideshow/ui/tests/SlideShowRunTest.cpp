// Starting a show from the callers' entries, on a fake engine: the files become items, fewer
// than two say 1502 and make no window, the show has no parent, and the previous show's engine
// is gone before the next one is made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/FindData.h"
#include "Foundation/ResourceModule.h"
#include "SlideShow/SlideShowItem.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "SlideShowUI/SlideShowEngine.h"
#include "WinTesting/ScratchRegistry.h"

namespace SlideShowRunTest_cpp {
namespace {

int g_liveEngines = 0;

class FakeEngine : public CSlideShow {
public:
    FakeEngine() { ++g_liveEngines; }
    ~FakeEngine() override { --g_liveEngines; }
    BOOL IsSupported() override { return 1; }
    BOOL TestDevice() override { return 1; }
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow* parent, BOOL) override {
        created = true;
        parentGiven = parent;
        return 1;
    }
    BOOL AddItem(CSlideShowItem* item) override {
        items.emplace_back(item);
        return 1;
    }
    int GetItemCount() override { return static_cast<int>(items.size()); }
    BOOL Start() override { return started = true; }
    void SetTransitionTime(int ms) override { transitionMs = ms; }
    std::vector<std::unique_ptr<CSlideShowItem>> items;
    bool created = false, started = false;
    int transitionMs = -1;
    wxWindow* parentGiven = reinterpret_cast<wxWindow*>(1);
};

DirEntryRefCountPtr Entry(const std::wstring& path, bool folder) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    if (folder) data.attributes |= kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

class SlideShowRun : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        previous_ = GetDefaultResourceModule();
        strings_.SetString(kTooFewSlideItemsText, L"Too few");
        SetDefaultResourceModule(&strings_);
        oldHandler_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        InstallSlideShowEngines(SlideShowEngines{});
        SetMessageBoxHandler(oldHandler_);
        SetDefaultResourceModule(previous_);
        ScratchRegistryTest::TearDown();
    }
    ResourceModule strings_;
    const ResourceModule* previous_ = nullptr;
    MessageBoxHandler oldHandler_;
    std::vector<std::wstring> messages_;
};

}  // namespace

TEST_F(SlideShowRun, TheFilesOfTheEntriesPlayAndFewerThanTwoSaySo) {
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, bool>> entries;  // path, folder
        int items;
        bool started;
    } cases[] = {
        {"two files", {{L"/p/a.jpg", false}, {L"/p/b.jpg", false}}, 2, true},
        {"a folder is left out", {{L"/p/a.jpg", false}, {L"/p/sub", true}, {L"/p/b.jpg", false}}, 2, true},
        {"one file and a folder", {{L"/p/a.jpg", false}, {L"/p/sub", true}}, 1, false},
        {"nothing", {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        CDirRefTable entries;
        for (const auto& [path, folder] : c.entries) entries.Add(Entry(path, folder));
        FakeEngine engine;
        CSlideShowOptions options(L"Software\\Test", kSlideShowValuePrefix);
        EXPECT_EQ(RunSlideShow(engine, options, entries, nullptr), c.started);
        EXPECT_EQ(engine.GetItemCount(), c.items);
        EXPECT_EQ(engine.created, c.started);
        EXPECT_EQ(engine.started, c.started);
        if (c.started) {
            EXPECT_EQ(engine.parentGiven, nullptr) << "the show has no parent";
            EXPECT_EQ(engine.transitionMs, 750) << "every change of slide takes 750 ms";
        }
        EXPECT_EQ(messages_, c.started ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"Too few"});
    }
}

TEST_F(SlideShowRun, ThePreviousEngineGoesBeforeTheNextIsMade) {
    std::vector<int> liveAtCreation;
    SlideShowEngines engines;
    engines.gl = [&] {
        liveAtCreation.push_back(g_liveEngines);
        return std::unique_ptr<CSlideShow>(std::make_unique<FakeEngine>());
    };
    engines.optionsKey = L"Software\\Test";
    InstallSlideShowEngines(std::move(engines));
    CDirRefTable entries;
    entries.Add(Entry(L"/p/a.jpg", false));
    entries.Add(Entry(L"/p/b.jpg", false));
    std::unique_ptr<CSlideShow> kept;
    EXPECT_TRUE(StartSlideShow(kept, entries, L"Software\\Test", nullptr, kSlideShowFallbackNotice));
    EXPECT_TRUE(StartSlideShow(kept, entries, L"Software\\Test", nullptr, kSlideShowFallbackNotice));
    EXPECT_EQ(liveAtCreation, (std::vector<int>{0, 0}));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetItemCount(), 2);
    kept.reset();
    EXPECT_EQ(g_liveEngines, 0);
}

}  // namespace SlideShowRunTest_cpp
