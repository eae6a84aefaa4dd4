#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "BrowserUI/Browser.h"
#include "Data/ArchiveFolder.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "LumvueAppUI/DataWiring.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Options/Options.h"
#include "ViewerUI/Viewer.h"
#include "Win/TextCodec.h"

namespace FrameRecordsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// What a frame was told, one line per call.
struct Calls {
    std::vector<std::string> lines;
    bool wantsIdle = false;
};

std::string Names(const CDirRefTable& items) {
    std::string names;
    for (int i = 0; i < items.GetCount(); ++i) names += (i ? "," : "") + win::WideToUtf8(items.ElementAt(i)->GetName());
    return names;
}

template <typename Base>
class Recording : public Base {
public:
    using Base::Base;
    Calls calls;

    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override {
        calls.lines.push_back("added " + Names(items) + (select ? " selected" : "") + (folder ? " in folder" : ""));
    }
    void RemoveDirEntries(const CDirRefTable& items) override { calls.lines.push_back("removed " + Names(items)); }
    void OnDirEntriesChanged(const CDirRefTable& items) override { calls.lines.push_back("changed " + Names(items)); }
    void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) override {
        calls.lines.push_back(oldItem && newItem ? "swapped" : "swapped empty");
    }
    void ResumeBrowsing() override { calls.lines.push_back("resumed"); }
    void OnPrivateFolderClosed() override { calls.lines.push_back("private closed"); }
    bool OnIdleTurn() override {
        calls.lines.push_back("idle");
        return calls.wantsIdle;
    }
};

// A viewer frame stands in with the questions every frame answers.
class ViewerBase : public wxFrame, public IBrowser {
public:
    ViewerBase() : wxFrame(nullptr, wxID_ANY, "viewer") {
        for (int message : {kDirEntriesChangedMessage, kChangedDirEntriesMessage})
            Bind(wxEVT_THREAD, [this](wxThreadEvent& e) { OnDirEntriesChanged(*e.GetPayload<DirEntryTablePayload>()); },
                 message);
    }
    void SelectAfterBrowse(const std::wstring&) override {}
    void RefreshView() override {}
    void ActivateFromViewer(bool) override {}
    void ActivateFromOnline() override {}
};

using RecordingBrowser = Recording<CBrowser>;
using RecordingViewer = Recording<ViewerBase>;

DirEntryRefCountPtr Item(const wchar_t* name) {
    FindData data;
    data.name = name;
    return DirEntryRefCountPtr(new CDirEntry(std::wstring(L"/photos/") + name, data));
}

class FrameRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto*& browser : browsers_) {
            browser = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
            records_.Add(browser);
        }
        viewer_ = new RecordingViewer();
        // The second record shows its viewer.
        ASSERT_TRUE(records_.SetViewerFrame(browsers_[1], viewer_));
    }
    void TearDown() override {
        for (auto* browser : browsers_) records_.Remove(browser);
        for (auto* browser : browsers_) browser->Destroy();
        viewer_->Destroy();
        wxTheApp->ProcessIdle();
    }
    void Deliver() {
        for (int i = 0; i < 10; ++i) wxTheApp->ProcessPendingEvents();
    }

    CWindowRegistry windows_;
    CFrameRecords records_{windows_};
    RecordingBrowser* browsers_[2] = {};
    RecordingViewer* viewer_ = nullptr;
};

}  // namespace

// Who hears what: "frames" are the browser and viewer frames, some broadcasts go to browser
// frames only.
TEST_F(FrameRecordsTest, BroadcastsReachTheirFrames) {
    CDirRefTable items;
    items.Add(Item(L"a.jpg"));
    items.Add(Item(L"b.jpg"));
    const DirEntryRefCountPtr folder = Item(L"folder");

    records_.NotifyDirEntriesAdded(folder, items, true);
    records_.RemoveDirEntriesFromFrames(items);
    records_.NotifyDirEntrySwapped(items.ElementAt(0), items.ElementAt(1));
    records_.ResumeBrowsingInFrames();
    records_.OnPrivateFolderClosed();
    records_.ClosePrivateFolderInFrames();

    const std::vector<std::string> browser = {"added a.jpg,b.jpg selected in folder",
                                              "removed a.jpg,b.jpg",
                                              "swapped",
                                              "resumed",
                                              "private closed",
                                              "private closed"};
    EXPECT_EQ(browsers_[0]->calls.lines, browser);
    EXPECT_EQ(browsers_[1]->calls.lines, browser);
    EXPECT_EQ(viewer_->calls.lines, (std::vector<std::string>{"added a.jpg,b.jpg selected in folder", "swapped"}));

    // The frame records in the look-ups: viewer frames first.
    EXPECT_EQ(records_.GetFrameWindows(), (std::vector<wxFrame*>{viewer_, browsers_[0], browsers_[1]}));
    EXPECT_EQ(records_.GetBrowserFrame(viewer_), browsers_[1]);
    EXPECT_EQ(records_.GetBrowserFrameAt(2), nullptr);
}

// Each frame gets its own copy of the table in a message; the sender's table may change at
// once, and a frame that is gone never sees its copy, which is freed with the message.
TEST_F(FrameRecordsTest, PostedTablesAreEachFramesOwnCopy) {
    const DirEntryRefCountPtr item = Item(L"c.jpg");
    {
        CDirRefTable items;
        items.Add(item);
        EXPECT_EQ(records_.PostDirEntriesToFrames(items), 3);
        EXPECT_EQ(records_.PostChangedDirEntriesToFrames(items), 3);
        items.RemoveAll();
    }
    EXPECT_EQ(item.GetNode()->count.load(), 7) << "one copy in each of six messages";
    Deliver();
    for (const Calls* calls : {&browsers_[0]->calls, &browsers_[1]->calls, &viewer_->calls})
        EXPECT_EQ(calls->lines, (std::vector<std::string>{"changed c.jpg", "changed c.jpg"}));
    EXPECT_EQ(item.GetNode()->count.load(), 1) << "the copies went with their messages";

    CDirRefTable items;
    items.Add(item);
    records_.Remove(browsers_[0]);
    EXPECT_EQ(records_.PostDirEntriesToFrames(items), 2);
    Deliver();
    EXPECT_EQ(browsers_[0]->calls.lines.size(), 2u) << "a closed record's frame hears nothing";
    records_.Add(browsers_[0]);  // for the tear-down
}

// Posts from a worker while the UI thread closes and opens a record: nothing is posted to a frame
// that left the registry, and every copy goes with its message.
TEST_F(FrameRecordsTest, PostsFromAnotherThreadWhileRecordsChange) {
    const DirEntryRefCountPtr item = Item(L"d.jpg");
    std::atomic<bool> done = false;
    std::thread worker([&] {
        CDirRefTable items;
        items.Add(item);
        for (int i = 0; i < 300; ++i) EXPECT_GE(records_.PostChangedDirEntriesToFrames(items), 2);
        done = true;
    });
    while (!done) {
        records_.Remove(browsers_[0]);
        records_.Add(browsers_[0]);
        wxTheApp->ProcessPendingEvents();
    }
    worker.join();
    for (int i = 0; i < 1000 && item.GetNode()->count.load() > 1; ++i) wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(item.GetNode()->count.load(), 1);
    EXPECT_EQ(browsers_[1]->calls.lines.size(), 300u) << "the record that stayed heard every post";
}

TEST_F(FrameRecordsTest, IdleTurnAsksForMoreWhileAnyFrameWantsIt) {
    EXPECT_FALSE(records_.IdleTurn());
    viewer_->calls.wantsIdle = true;
    EXPECT_TRUE(records_.IdleTurn());
    for (const Calls* calls : {&browsers_[0]->calls, &browsers_[1]->calls, &viewer_->calls})
        EXPECT_EQ(calls->lines.size(), 2u) << "every frame gets its turn";
}

// A data manager closes when the last frame record that uses it lets go, never before, and
// takes its archive passwords along.
TEST_F(FrameRecordsTest, DataManagerClosesWithItsLastRecord) {
    CDataManager* shared = records_.AdoptDataManager(std::make_unique<CDataManager>());
    ASSERT_NE(shared, nullptr);
    CDataManager foreign;
    CArchiveFolder::CPasswordCache& passwords = CArchiveFolder::Passwords();
    const int sharedPassword = passwords.FindOrAdd(L"/frames/shared.zip", shared);
    const int foreignPassword = passwords.FindOrAdd(L"/frames/foreign.zip", &foreign);
    passwords.SetPassword(sharedPassword, "pw");
    passwords.SetPassword(foreignPassword, "pw");
    auto* first = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    auto* second = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    records_.Add(first, shared);
    records_.Add(second, shared);

    EXPECT_FALSE(records_.ReleaseDataManager(shared)) << "still used";
    EXPECT_TRUE(records_.Remove(first));
    EXPECT_EQ(records_.DataManagerCount(), 1u);
    EXPECT_TRUE(passwords.HasPassword(sharedPassword));
    EXPECT_TRUE(records_.Remove(second));
    EXPECT_EQ(records_.DataManagerCount(), 0u) << "closed with its last record";
    EXPECT_FALSE(records_.Remove(second)) << "no record holds it any more";
    EXPECT_FALSE(passwords.HasPassword(sharedPassword));
    EXPECT_TRUE(passwords.HasPassword(foreignPassword)) << "another data manager's password stays";
    passwords.RemoveEntriesOf(&foreign);

    EXPECT_FALSE(records_.ReleaseDataManager(&foreign)) << "not the application's";
    EXPECT_FALSE(records_.ReleaseDataManager(nullptr));
    first->Destroy();
    second->Destroy();
}

// Each record holds its own mode-return state, found by any of its frames.
TEST_F(FrameRecordsTest, EachRecordHoldsItsModeReturnState) {
    auto* first = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    auto* second = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    auto* viewer = new wxFrame(nullptr, wxID_ANY, "viewer");
    auto* stranger = new wxFrame(nullptr, wxID_ANY, "stranger");
    records_.Add(first);
    records_.Add(second);
    ASSERT_TRUE(records_.SetViewerFrame(second, viewer));
    ModeReturnState* ofFirst = records_.GetModeReturnState(first);
    ASSERT_NE(ofFirst, nullptr);
    EXPECT_NE(records_.GetModeReturnState(second), ofFirst);
    EXPECT_EQ(records_.GetModeReturnState(viewer), records_.GetModeReturnState(second));
    EXPECT_EQ(records_.GetModeReturnState(stranger), nullptr);
    EXPECT_EQ(records_.GetModeReturnState(nullptr), nullptr);
    EXPECT_EQ(ofFirst->GetFlags(), 0) << "made as the constructor leaves it";
    EXPECT_TRUE(records_.Remove(first));
    EXPECT_EQ(records_.GetModeReturnState(first), nullptr);
    EXPECT_TRUE(records_.SetViewerFrame(second, nullptr));
    EXPECT_TRUE(records_.Remove(second));
    for (wxWindow* window : std::initializer_list<wxWindow*>{first, second, viewer, stranger}) window->Destroy();
}

// The category tree of a catalog goes with its data manager; a holder keeps a whole tree.
TEST_F(FrameRecordsTest, CategoryTreeLeavesWithItsDataManager) {
    struct RootsCatalog : CNullCatalog {
        int32_t GetCategoryRootList(std::vector<CDBCategoryRootRec>&) override { return 513; }
        int32_t AddCategoryRoot(CDBCategoryRootRec&, int64_t&, bool) override { return 513; }
    } catalog;
    CDataManager* manager = records_.AdoptDataManager(std::make_unique<CDataManager>(&catalog));
    auto* browser = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    records_.Add(browser, manager);
    EXPECT_EQ(records_.CategoryTrees().Get(manager, false), nullptr) << "built only when asked to";
    const std::shared_ptr<CCategoryTree> tree = records_.CategoryTrees().Get(manager, true);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(records_.CategoryTrees().Get(manager, false), tree);
    EXPECT_TRUE(records_.Remove(browser));
    EXPECT_EQ(records_.DataManagerCount(), 0u);
    EXPECT_EQ(records_.CategoryTrees().Get(manager, false), nullptr);
    EXPECT_EQ(tree->GetRoot(), tree->FindByID(tree->GetRoot(), 0, true));
    browser->Destroy();
}

// A record over a data manager gives its browser frame two browse-and-scan managers; the frame
// lists a folder through the task messages, and closing the record stops its work before the
// managers and the data manager go.
TEST_F(FrameRecordsTest, RecordsBrowseThroughTheirManagers) {
    ThreadLib::Init(0);
    std::vector<std::wstring> shown;
    const MessageBoxHandler messages = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    InstallDataLayerHooks(windows_, records_, L"Software\\Test");
    const DataManagerHooks& hooks = GetDataManagerHooks();
    // The data layer's messages and the windows of file operations are the program's.
    ASSERT_NE(hooks.ShowMessage, nullptr);
    hooks.ShowMessage(17292, L"Trips");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"Trips"), std::wstring::npos);
    EXPECT_FALSE(InstalledFileOperationCallbacks().IsEmpty());
    int32_t removable = -1, cd = -1, highQuality = -1;
    hooks.GetFileListValues(&removable, &cd);
    hooks.GetThumbnailPassDefault(&highQuality);
    EXPECT_EQ(removable, 1);  // the option groups' defaults
    EXPECT_EQ(cd, 1);
    EXPECT_EQ(highQuality, 1);
    EXPECT_EQ(hooks.ReadSetting(), 1) << "ExifRotate without a stored value";
    const fs::path folder = fs::temp_directory_path() / ("frame-records-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Twenty small pictures, made out of name order.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    for (int i = 19; i >= 0; --i) {
        wxImage picture(48, 32);
        picture.SetRGB(wxRect(0, 0, 48, 32), 10 * i, 120, 200 - 5 * i);
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.jpg", i);
        ASSERT_TRUE(picture.SaveFile((folder / name).string(), wxBITMAP_TYPE_JPEG));
    }

    CDataManager* data = records_.AdoptDataManager(std::make_unique<CDataManager>());
    auto* browser = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    records_.Add(browser, data);
    const CBrowserViewerTreo& record = records_.All().back();
    ASSERT_TRUE(record.m_browseManagers[0] && record.m_browseManagers[1]);
    EXPECT_NE(record.m_browseManagers[0], record.m_browseManagers[1]);

    ASSERT_TRUE(browser->BrowseFolder(win::Utf8ToWide(folder.string())));
    CFileListController* controller = browser->GetFileListController();
    ASSERT_NE(controller, nullptr);
    for (int i = 0; i < 250 && browser->GetFileList()->GetItemCount() < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(browser->GetFileList()->GetItemCount(), 20) << "a row each";
    ASSERT_EQ(controller->GetItemCount(1), 20);
    EXPECT_EQ(controller->GetItemOfRow(0)->GetName(), L"p00.jpg") << "listed by name";

    // Three selected, the focus on the middle one; its file is deleted through the file layer and
    // the removal handed to the frames: the other two stay selected, the focus moves to the next
    // row. (In a block: the items held here go while their data manager lives.)
    {
        std::vector<int32_t> ids;
        for (int row = 4; row <= 6; ++row) ids.push_back(controller->GetItemOfRow(row)->GetUniqueID());
        controller->SelectIdentifiersFocus(ids, ids[1]);
        const DirEntryRefCountPtr first = controller->GetItemOfRow(4), gone = controller->GetItemOfRow(5),
                                  kept = controller->GetItemOfRow(6);
        CFileOperationRequest request;
        request.operation = kFileOpDelete;
        request.flags = kFileOpPermanent;
        request.target = data->GetDirEntry(win::Utf8ToWide(folder.string()));
        request.ui.confirm = [](void*, int32_t, const std::wstring&) { return int32_t(1); };
        request.AddEntry(gone);
        int32_t result = -1;
        data->DoFileOperation(&request, nullptr, &result);
        ASSERT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(win::WideToUtf8(gone->GetPath())));
        CDirRefTable removed;
        removed.Add(gone);
        browser->CBrowser::RemoveDirEntries(removed);  // the frame's own, not the recording
        EXPECT_EQ(controller->GetItemCount(1), 19);
        CDirRefTable selection;
        ASSERT_EQ(controller->GetSelection(selection), 2);
        EXPECT_EQ(selection.GetAt(0), first);
        EXPECT_EQ(selection.GetAt(1), kept);
        EXPECT_EQ(browser->GetFileList()->GetFocusedItem(), 5);
        EXPECT_EQ(controller->GetItemOfRow(5), kept);
    }
    EXPECT_FALSE(browser->BrowseFolder(win::Utf8ToWide((folder / "missing").string())));
    // The scans end, and the tables of items they posted to every frame are handled, while the
    // data manager lives.
    for (const auto& manager : record.m_browseManagers) manager->CancelAllAndWait();
    wxTheApp->ProcessPendingEvents();

    EXPECT_TRUE(records_.Remove(browser));
    EXPECT_EQ(records_.DataManagerCount(), 0u);
    EXPECT_FALSE(browser->BrowseFolder(win::Utf8ToWide(folder.string()))) << "detached";
    browser->Destroy();
    RemoveDataLayerHooks();
    EXPECT_TRUE(InstalledFileOperationCallbacks().IsEmpty());
    SetMessageBoxHandler(messages);
    ThreadLib::Shutdown();
    fs::remove_all(folder);
}

// A real viewer leaves its record while another thread posts tables to every frame: posts to the
// viewer that left are dropped or go with it, none reaches a freed frame, and every table is freed.
TEST_F(FrameRecordsTest, ViewerClosesWhileTablesArePostedToIt) {
    const DirEntryRefCountPtr item = Item(L"e.jpg");
    COptions options(L"Software\\Test");
    std::atomic<bool> done = false;
    std::atomic<int> posted = 0;
    std::thread worker([&] {
        CDirRefTable items;
        items.Add(item);
        while (!done) {
            posted += records_.PostDirEntriesToFrames(items);
            std::this_thread::sleep_for(std::chrono::microseconds(50));  // the UI thread keeps up
        }
    });
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round) {
        auto* viewer = new Viewer(nullptr, &options, nullptr, nullptr, nullptr, nullptr, L"Software\\Test");
        ASSERT_TRUE(viewer->LoadFrame());
        ASSERT_TRUE(records_.SetViewerFrame(browsers_[0], viewer));
        for (int i = 0; i < 3; ++i) wxTheApp->ProcessPendingEvents();
        // Closing: the record lets go of the viewer first, then it is destroyed with what is queued.
        ASSERT_TRUE(records_.SetViewerFrame(browsers_[0], nullptr));
        viewer->Destroy();
        if (round % 50 == 0) wxTheApp->ProcessIdle();
    }
    done = true;
    worker.join();
    for (int i = 0; i < 1000 && item.GetNode()->count.load() > 1; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_GT(posted.load(), 0);
    EXPECT_EQ(item.GetNode()->count.load(), 1) << "a posted table was never freed";
}

// A pane queues to itself: the properties pane's keyword-list reload, asked for by a worker's
// notice as a background task ended. A record's frames are destroyed only at the next idle turn,
// after their catalog has closed with the record: what their panes still held never runs on it.
TEST_F(FrameRecordsTest, WhatItsPanesQueuedGoesWithTheRecord) {
    CDataManager* catalog = records_.AdoptDataManager(std::make_unique<CDataManager>());
    auto* browser = new RecordingBrowser("Lumvue Pro", L"Software\\Test");
    auto* viewer = new RecordingViewer();
    records_.Add(browser, catalog);
    ASSERT_TRUE(records_.SetViewerFrame(browser, viewer));
    int handled = 0, afterClose = 0;
    std::vector<wxWindow*> panes;
    for (wxFrame* frame : std::initializer_list<wxFrame*>{browser, viewer}) {
        auto* pane = new wxPanel(frame);
        pane->Bind(wxEVT_THREAD, [&](wxThreadEvent&) {
            ++handled;
            if (records_.DataManagerCount() == 0) ++afterClose;
        });
        panes.push_back(new wxPanel(pane));  // a page inside the pane queues to itself too
        panes.back()->Bind(wxEVT_THREAD, [&](wxThreadEvent&) { ++handled; });
        panes.push_back(pane);
    }
    std::thread worker([&] {
        for (wxWindow* pane : panes) wxQueueEvent(pane, new wxThreadEvent());
    });
    worker.join();

    ASSERT_TRUE(records_.Remove(browser));
    EXPECT_EQ(records_.DataManagerCount(), 0u) << "the catalog closed with its last record";
    viewer->Destroy();
    browser->Destroy();
    Deliver();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(afterClose, 0);
    EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace FrameRecordsTest_cpp
