// The frame's road from a folder to the viewer over a real listing, with a stand-in application
// whose viewers record what they are given: the viewer's table (Shift, a refusing viewer, a
// missing file, one of a catalogued disc), refresh once within half a second, up selecting the
// folder left, back with nothing behind, cataloguing refused beside a second frame, a photo
// editor of the Tools menu receiving the selection, and what each change flag of the options
// dialog makes the frame do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/modalhook.h>

#include "BrowserUI/Browser.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Notify/ViewerUpdates.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "ExclusionTestSupport.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "KindFolder.h"
#include "AppInterface/ILumvueApp.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "ProgramTesting/FrameTesting.h"
#include "RecordedFrame.h"
#include "RecordingViewer.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace FrameNavigationTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Test";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    int CountVisibleFrames() const override { return visibleFrames; }
    IViewerWindow* GetViewerWindow(IBrowser*, bool, bool* created) override {
        if (created) *created = false;
        return &record;
    }
    IViewerWindow* CreateStandaloneViewer() override { return &standalone; }
    void RefreshTrayWindow() override { ++trays; }
    void ApplyExceptionFilterOption() override { ++filters; }
    int visibleFrames = 1;
    int trays = 0, filters = 0;
    RecordingViewer record, standalone;
};

struct Dialogs : wxModalDialogHook {
    Dialogs() { Register(); }
    ~Dialogs() override { Unregister(); }
    int Enter(wxDialog*) override {
        ++shown;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    int shown = 0;
};

void Pump() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) Pump();
    return done();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A frame of a catalog with folder records in memory, showing a "Pictures" folder of two
// pictures and the folder "trip" (one picture).
class FrameNavigation : public testing_frame::FrameHarness {
protected:
    FrameNavigation() : FrameHarness("frame-navigation") {}
    void SetUp() override {
        FrameHarness::SetUp();
        UseOwnTemporaryFolder();
        pictures = root / "Pictures";
        fs::create_directories(pictures / "trip");
        for (const char* name : {"a.jpg", "b.jpg", "trip/c.jpg"}) std::ofstream(pictures / name) << "not decoded here";
        ThreadLib::Init(0);
        messages = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            shown.push_back({text, caption});
            return IDOK;
        });
        SetLumvueApp(&app);
        records = std::make_unique<CFrameRecords>(windows);
        InstallDataLayerHooks(windows, *records, kKey);
        data = records->AdoptDataManager(std::make_unique<ExclusionManager>(&catalog));
        data->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        WriteEditorEntry();
        browser = new CBrowser("Lumvue Pro", kKey);
        records->Add(browser, data);
        browser->Show();
        ASSERT_TRUE(browser->BrowseFolder(Wide(pictures)));
        controller = browser->GetFileListController();
        ASSERT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 3; })) << controller->GetItemCount(1);
    }
    void TearDown() override {
        EXPECT_TRUE(CloseRecordedFrame(records, browser));
        SetMessageBoxHandler(messages);
        ThreadLib::Shutdown();
        FrameHarness::TearDown();
    }
    static std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }
    // A recording script stored as the user's only photo editor.
    void WriteEditorEntry() {
        editor = root / "editor.sh";
        std::ofstream(editor) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << record().string()
                              << ".part'\nmv '" << record().string() << ".part' '" << record().string() << "'\n";
        fs::permissions(editor, fs::perms::owner_all);
        PhotoEditorList list;
        list.Open(kKey + L"\\Editors");
        list.Add({L"Recorder", Wide(editor)});
        list.Save();
    }
    fs::path record() const { return root / "editor-record.txt"; }
    DirEntryRefCountPtr Item(const fs::path& path) { return data->GetDirEntry(Wide(path)); }
    void Select(const fs::path& path) {
        const DirEntryRefCountPtr item = Item(path);
        ASSERT_TRUE(item);
        controller->SelectIdentifiersFocus({item->GetUniqueID()}, item->GetUniqueID());
        browser->GetFileList()->SetFocus();
        Pump();
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
    }
    bool Enabled(int command) {
        wxUpdateUIEvent ask(command);
        ask.SetEventObject(browser);
        browser->ProcessWindowEvent(ask);
        return ask.GetEnabled();
    }
    CDirRefTable One(const fs::path& path) {
        CDirRefTable items;
        items.Add(Item(path));
        return items;
    }
    std::vector<std::wstring> SelectedNames() {
        CDirRefTable items;
        controller->GetSelection(items);
        std::vector<std::wstring> names;
        for (int i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
        return names;
    }

    const fs::path& root = folder_;
    fs::path pictures, editor;
    MessageBoxHandler messages;
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    FakeApp app;
    CWindowRegistry windows;
    std::unique_ptr<CFrameRecords> records;
    ExclusionCatalog catalog;
    CDataManager* data = nullptr;
    CBrowser* browser = nullptr;
    CFileListController* controller = nullptr;
};

}  // namespace

TEST_F(FrameNavigation, TheViewerGetsTheItemsAndTheBrowserHidesOnlyWhenItTookThem) {
    // Shift without develop or edit mode: a stand-alone viewer, the browser stays.
    browser->SetShiftKeyTest([] { return true; });
    browser->OpenViewer(One(pictures / "b.jpg"), 0, false, 0, 0, 0, 0);
    EXPECT_EQ(app.standalone.opened, 1);
    EXPECT_EQ(app.standalone.names, (std::vector<std::wstring>{L"a.jpg", L"b.jpg"})) << "the list's pictures";
    EXPECT_EQ(app.standalone.position, 1);
    EXPECT_EQ(app.record.opened, 0);
    EXPECT_TRUE(browser->IsShown());

    // With edit mode asked Shift changes nothing: the record's viewer, the table as given.
    browser->OpenViewer(One(pictures / "b.jpg"), 0, false, 1, 0, 0, 0);
    EXPECT_EQ(app.standalone.opened, 1);
    EXPECT_EQ(app.record.opened, 1);
    EXPECT_TRUE(app.record.editMode);
    EXPECT_EQ(app.record.names, (std::vector<std::wstring>{L"b.jpg"}));
    EXPECT_FALSE(browser->IsShown());
    browser->Show();
    // Nor with develop mode: the record's viewer, prepared for it.
    browser->OpenViewer(One(pictures / "b.jpg"), 0, false, 0, 0, 0, 1);
    EXPECT_EQ(app.standalone.opened, 1);
    EXPECT_EQ(app.record.opened, 2);
    EXPECT_TRUE(app.record.developMode);
    EXPECT_EQ(app.record.prepared.back(), true);
    EXPECT_FALSE(browser->IsShown());
    browser->Show();
    browser->SetShiftKeyTest([] { return false; });

    // A viewer that refuses the items leaves the browser shown.
    app.record.refuse = true;
    browser->OpenViewer(One(pictures / "a.jpg"), 0, false, 0, 0, 0, 0);
    EXPECT_EQ(app.record.opened, 3);
    EXPECT_TRUE(browser->IsShown());
    EXPECT_TRUE(shown.empty());

    // Nothing viewable: message 1060 and no viewer.
    browser->OpenViewer(One(pictures / "trip"), 0, true, 0, 0, 0, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, LoadResourceString(nullptr, 1060));
    EXPECT_EQ(app.record.opened, 3);

    // A file gone from the disk: message 1433 under caption 647, no viewer.
    shown.clear();
    app.record.refuse = false;
    const CDirRefTable gone = One(pictures / "a.jpg");
    fs::remove(pictures / "a.jpg");
    browser->OpenViewer(gone, 0, false, 0, 1, 0, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, LoadResourceString(nullptr, 1433));
    EXPECT_EQ(shown[0].second, LoadResourceString(nullptr, 647));
    EXPECT_EQ(app.record.opened, 3);
    EXPECT_TRUE(browser->IsShown());

    // The burn basket's open asks the missing-file check to tell only: message 147.
    shown.clear();
    browser->OpenViewer(gone, 0, false, 0, 1, 1, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, LoadResourceString(nullptr, 147));
    EXPECT_EQ(shown[0].second, LoadResourceString(nullptr, 10544));
    EXPECT_EQ(app.record.opened, 3);

    // A file of a catalogued disc lives in the catalog, on the disc or not: no message, and the
    // viewer opens it.
    shown.clear();
    gone.GetAt(0)->SetParentFolder(std::make_shared<KindFolder>(*data, FolderKindNorrith, Wide(pictures)));
    browser->OpenViewer(gone, 0, false, 0, 1, 0, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(app.record.opened, 4);
    EXPECT_EQ(app.record.names, (std::vector<std::wstring>{L"a.jpg"}));
    EXPECT_FALSE(browser->IsShown());
}

TEST_F(FrameNavigation, RefreshRunsOnceWithinHalfASecond) {
    Run(kRefreshCommand);
    Run(kRefreshCommand);
    EXPECT_EQ(browser->GetFacts().refreshes, 1);
    ASSERT_TRUE(WaitUntil([&] {
        Run(kRefreshCommand);
        return browser->GetFacts().refreshes == 2;
    })) << "timer 7 allows the next one";
}

TEST_F(FrameNavigation, UpSelectsTheFolderLeftAndBackWithNothingBehindIsDisabled) {
    // Into "trip" through the selection, then up again: "trip" is selected in the listing.
    Select(pictures / "trip");
    EXPECT_TRUE(Enabled(kBrowseIntoCommand));
    Run(kBrowseIntoCommand);
    ASSERT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 1; }));
    EXPECT_TRUE(Enabled(kUpCommand));
    Run(kUpCommand);
    ASSERT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 3 && !SelectedNames().empty(); }));
    EXPECT_EQ(SelectedNames(), std::vector<std::wstring>{L"trip"});

    // Back as far as it goes: then the command is disabled and does nothing.
    for (int i = 0; i < 10 && Enabled(kBackCommand); ++i) {
        Run(kBackCommand);
        WaitUntil([&] { return !browser->GetBrowseManager() || !browser->GetBrowseManager()->IsBusy(); });
    }
    EXPECT_FALSE(Enabled(kBackCommand));
    EXPECT_TRUE(Enabled(kForwardCommand));
    const std::wstring before = browser->GetBrowsedFolder();
    Run(kBackCommand);
    Pump();
    EXPECT_EQ(browser->GetBrowsedFolder(), before);
}

TEST_F(FrameNavigation, CataloguingBesideASecondFrameIsRefused) {
    Select(pictures / "trip");
    ASSERT_TRUE(Enabled(kCatalogueSelectedCommand));
    app.visibleFrames = 2;
    Dialogs dialogs;
    Run(kCatalogueSelectedCommand);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, LoadResourceString(nullptr, 1508));
    EXPECT_EQ(dialogs.shown, 0) << "no wizard";
    // A file is no folder to catalogue.
    Select(pictures / "a.jpg");
    EXPECT_FALSE(Enabled(kCatalogueSelectedCommand));
}

TEST_F(FrameNavigation, TheToolsMenusEditorReceivesTheSelectedPicture) {
    const fs::path odd = pictures / "a b 'q' $HOME.jpg";
    fs::rename(pictures / "b.jpg", odd);
    Run(kRefreshCommand);
    ASSERT_TRUE(WaitUntil([&] { return Item(odd) && controller->GetItemCount(1) == 3 && [&] {
        CDirRefTable items;
        controller->GetItemsLocked(items, true, false);
        for (int i = 0; i < items.GetCount(); ++i)
            if (items.GetAt(i)->GetPath() == Wide(odd)) return true;
        return false;
    }(); }));
    Select(odd);
    EXPECT_TRUE(Enabled(PhotoEditorList::kFirstEditorCommand));
    EXPECT_TRUE(Enabled(PhotoEditorList::kDefaultEditorCommand)) << "the only entry is the default";
    EXPECT_FALSE(Enabled(PhotoEditorList::kFirstEditorCommand + 1));
    Run(PhotoEditorList::kFirstEditorCommand);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(record()); }));
    EXPECT_EQ(ReadAll(record()), pictures.string() + "\n" + odd.string() + "\n");
}

// The options dialog's report, flag by flag, over the real listing: which of the tray, the
// fatal-signal handler, the colours, the thumbnail size and a new listing each one reaches.
TEST_F(FrameNavigation, EachOptionsChangeFlagReachesWhatItChanges) {
    struct Observer_ : Observer {
        int32_t Update(Observable*, UpdateType* update) override {
            if (auto* options = dynamic_cast<OptionsUpdatedUT*>(update)) flags.push_back(options->changedFlags);
            return 1;
        }
        std::vector<uint32_t> flags;
    } told;
    browser->AddObserver(&told);
    int colours = 0;
    wxWindow* list = browser->GetFileList();
    list->Bind(wxEVT_SYS_COLOUR_CHANGED, [&](wxSysColourChangedEvent& e) {
        ++colours;
        e.Skip();
    });
    struct Row {
        const char* what;
        OptionsDialogReport report;
        int style;
        int trays, filters, relists;
        bool colours, sized, columnsTold;
    };
    const uint32_t none = 0;
    const Row rows[] = {
        {"cancel", {false, none, false, false}, 0, 0, 0, 0, false, false, false},
        {"ok, nothing changed", {true, none, false, false}, 0, 0, 0, 0, false, false, false},
        {"tray", {true, kOptionsChangedTray, false, false}, 0, 1, 1, 1, true, false, false},
        {"size in thumbnails", {true, kOptionsChangedThumbnailSize, false, false}, 0, 0, 0, 1, false, true, false},
        {"size in details", {true, kOptionsChangedThumbnailSize, false, false}, 1, 0, 0, 0, false, true, false},
        {"view settings", {true, kOptionsChangedView, false, false}, 1, 0, 0, 1, false, true, false},
        {"list view settings", {true, kOptionsChangedViewSettings, false, false}, 1, 0, 0, 1, false, false, false},
        {"new listing", {true, kOptionsChangedListing, false, false}, 1, 0, 0, 1, false, false, false},
        {"columns on cancel", {false, none, true, false}, 1, 0, 0, 1, false, false, true},
    };
    for (const Row& row : rows) {
        {
            auto group = browser->GetOptions()->GetFileListOptions();
            group.Lock()->m_flStyle = row.style;
            // Each row's size differs from the one the frame holds.
            auto thumbs = browser->GetOptions()->GetThumbnailOptions();
            thumbs.Lock()->m_thumbWidth = browser->GetThumbnailSize().cx == 240 ? 200 : 240;
        }
        const ThumbSize sizeBefore = browser->GetThumbnailSize();
        const int trays = app.trays, filters = app.filters, relists = browser->GetFacts().refreshes;
        colours = 0;
        told.flags.clear();
        browser->ApplyOptionsDialogReport(row.report, false);
        EXPECT_EQ(app.trays - trays, row.trays) << row.what;
        EXPECT_EQ(app.filters - filters, row.filters) << row.what;
        EXPECT_EQ(browser->GetFacts().refreshes - relists, row.relists) << row.what;
        EXPECT_EQ(colours > 0, row.colours) << row.what;
        EXPECT_EQ(browser->GetThumbnailSize().cx != sizeBefore.cx, row.sized) << row.what;
        const bool columnsTold = std::any_of(told.flags.begin(), told.flags.end(),
                                             [](uint32_t f) { return (f & kOptionsChangedColumns) != 0; });
        EXPECT_EQ(columnsTold, row.columnsTold) << row.what;
        // The listing is whole again before the next row.
        ASSERT_TRUE(WaitUntil([&] { return controller->GetItemCount(1) == 3; })) << row.what;
    }
    browser->RemoveObserver(&told);
}

}  // namespace
}  // namespace FrameNavigationTest_cpp
