// The item and selection commands of the manage-mode list and its context menus, against a fake
// grouped list, a frame that records what it is told, and a temporary folder tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <filesystem>
#include <fstream>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/modalhook.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DateRange.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/DirEntry.h"
#include "Data/ExtensionTable.h"
#include "FileList/CategoryAssignJob.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListCommands.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/SaveClipboardImage.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"
#include "WinTesting/EachFuseImage.h"
#include "WinTesting/FileProbes.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace FileListCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

fs::path g_root;
ResourceModule g_texts;

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        ThreadLib::Init(0);
        InitDIBManager();
        char tmpl[] = "/tmp/lumvue-flcommands-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        g_root = tmpl;
        fs::create_directories(g_root / "data");
        ::setenv("LUMVUE_REGISTRY_DIR", g_root.c_str(), 1);
        // The trash lies in the test's own data folder.
        ::setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, g_texts, error)) << win::WideToUtf8(error);
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_RESOURCES) / "strings.txt", g_texts, error)) << win::WideToUtf8(error);
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(g_root);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable& out) override { out = sources; }
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
    CDirRefTable sources;
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueTest\\Commands" + std::to_wstring(++s_frames)), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    CDataManager* GetDataManager() override { return &manager; }
    void BrowseItems(const CDirRefTable& items, int, int) override { browsed = items.GetCount() ? items.GetAt(0)->GetPath() : L""; }
    void OpenViewer(CDirRefTable items, int, bool several, int, int, int, int) override {
        viewed = items.GetCount();
        viewedSeveral = several;
    }
    void RemoveDirEntries(const CDirRefTable& items) override { removed += items.GetCount(); }
    void GetCurrentFolder(DirEntryRefCountPtr& folder) override { folder = current; }
    void OnDirEntriesChanged(const CDirRefTable& items) override {
        changed += items.GetCount();
        log.push_back("changed " + std::to_string(items.GetCount()));
    }
    void SetConsumerValue(int value) override { log.push_back("consumer " + std::to_string(value)); }
    void RefreshCategories(int) override { log.push_back("refresh categories"); }
    bool IsOnlineModeFrame() override { return online; }
    bool online = false;
    void NotifyKind44() override { log.push_back("kind 44"); }
    void OnDirEntriesAdded(const DirEntryRefCountPtr&, const CDirRefTable& items, bool) override {
        if (added) added(items);
    }
    int StopFolderWatchers() override {
        log.push_back("stop watchers");
        return 1;
    }
    void StartFolderWatchers() override { log.push_back("start watchers"); }

    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
    CDataManager manager;
    std::wstring browsed;
    int viewed = 0, removed = 0, changed = 0;
    bool viewedSeveral = false;
    DirEntryRefCountPtr current;
    std::function<void(const CDirRefTable&)> added;
    std::vector<std::string> log;
};

// The desktop and the user, answered by the test.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, Filter& filter) : CFileListController(&frame, nullptr, &filter) {}

    bool shift = false, ctrl = false;
    std::vector<int> messages;
    int answer = wxOK;
    std::wstring typedName;
    bool typed = false;
    std::vector<std::wstring> shellOpened, shellMenu;
    std::vector<std::pair<int, int>> menus;  // menu, submenu
    std::function<int32_t(CFileOperationRequest&)> fileOperation;  // null: the data layer's
    int folderChoice = 1;  // dialog 228's answer; -1 cancels it
    std::vector<std::string>* log = nullptr;
    std::vector<int> labelEdits;
    struct Rated {
        bool withProgress;
        int count, rating, subfolders;
    };
    std::vector<Rated> rated;

protected:
    bool IsShiftDown() override { return shift; }
    bool IsCtrlDown() override { return ctrl; }
    int ShowMessage(int id, long) override {
        messages.push_back(id);
        return answer;
    }
    bool AskNewName(std::wstring& name) override {
        if (typed) name = typedName;
        return typed;
    }
    int RunShellVerbFor(const std::wstring& path, const std::wstring&, const std::wstring&) override {
        shellOpened.push_back(path);
        return 0;
    }
    bool ShowShellMenu(const std::vector<std::wstring>& paths, wxPoint) override {
        shellMenu = paths;
        return true;
    }
    void ShowListMenu(int menu, int submenu, wxPoint) override { menus.emplace_back(menu, submenu); }
    int32_t RunFileOperation(CDataManager& manager, CFileOperationRequest& request) override {
        return fileOperation ? fileOperation(request) : CFileListController::RunFileOperation(manager, request);
    }
    void StartLabelEdit(int row) override { labelEdits.push_back(row); }
    // ".raw" is a format whose decoder opens it elsewhere (bit 0) and is no plain image (0x4).
    uint32_t DecoderFlagsOf(const DirEntryRefCountPtr& item) override {
        return fs::path(item->GetPath()).extension() == ".raw" ? 0x5 : 0;
    }
    bool IsImageItem(const DirEntryRefCountPtr& item) override {
        const fs::path ext = fs::path(item->GetPath()).extension();
        return !item->IsFolder() && (ext == ".jpg" || ext == ".raw");
    }
    int RatingOf(const DirEntryRefCountPtr& item) override {
        const std::string name = fs::path(item->GetPath()).stem().string();
        return name.rfind("rated", 0) == 0 ? 3 : -1;
    }
    bool IsTaggedItem(const DirEntryRefCountPtr&) override { return false; }
    int RowAtPoint(POINT point, int* part) override {
        *part = 0;
        return point.y / 10;  // rows of ten pixels
    }
    bool AskFolderChoice(int& choice) override {
        log->push_back("ask");
        choice = folderChoice;
        return folderChoice >= 0;
    }
    void RunCategoryJob(CategoryAssignJob& job, bool withProgress) override {
        log->push_back(std::string(withProgress ? "progress" : "direct") + " choice " + std::to_string(job.folderChoice));
    }
    void RunRating(RatingWorkerParam& param, bool withProgress) override {
        rated.push_back({withProgress, param.items.GetCount(), param.rating, param.includeSubfolders});
    }
};

// A folder of the test's own with its files, listed ungrouped or in two groups.
struct Fixture {
    explicit Fixture(std::initializer_list<const char*> names)
        : window(new wxFrame(nullptr, wxID_ANY, "list")), controller(frame, filter) {
        // The bundle's texts and menus, and names without the extensions of known types (so a
        // shown name can hide one), for this fixture's life only.
        previousTexts = GetDefaultResourceModule();
        SetDefaultResourceModule(&g_texts);
        CExtensionTable::Get().SetShowsAllExtensions(false);
        folder = g_root / ("tree" + std::to_string(++s_count));
        fs::create_directories(folder);
        for (const char* name : names) {
            const fs::path path = folder / name;
            if (path.extension().empty()) fs::create_directories(path);
            else std::ofstream(path) << "bytes";
            items.Add(frame.manager.GetDirEntry(path.wstring()));
        }
        frame.current = frame.manager.GetDirEntry(folder.wstring());
        // The window owns the warnings; the fake list stands for its rows.
        controller.SetListWindow(&list, window, false);
        controller.log = &frame.log;
        // The frame's listing takes what is added, as the view filter does.
        frame.added = [this](const CDirRefTable& added) {
            for (int i = 0; i < added.GetCount(); ++i) items.Add(added.GetAt(i));
            Show();
        };
    }
    ~Fixture() {
        controller.SetListWindow(nullptr, nullptr, false);
        window->Destroy();
        CExtensionTable::Get().SetShowsAllExtensions(true);
        SetDefaultResourceModule(previousTexts);
    }
    void Show(bool grouped = false) {
        filter.table.RemoveAll();
        if (grouped) {
            filter.table.SetField(CDirEntry::kNameField);
            filter.table.AddItemsWithoutValues(items);
        } else {
            filter.table.AddItemsAsBlock(items);
        }
        controller.ShowListing();
    }
    void Select(std::initializer_list<int> rows) {
        list.selected.clear();
        for (int row : rows) list.selected.insert(row);
        list.focused = rows.size() ? *rows.begin() : -1;
    }
    std::set<std::string> SelectedNames() {
        std::set<std::string> names;
        for (int row : list.selected)
            if (DirEntryRefCountPtr item = controller.GetItemOfRow(row)) names.insert(fs::path(item->GetPath()).filename().string());
            else names.insert("header");
        return names;
    }

    static inline int s_count = 0;
    const ResourceModule* previousTexts = nullptr;
    wxFrame* window;
    Frame frame;
    Filter filter;
    FakeList list;
    Controller controller;
    fs::path folder;
    CDirRefTable items;
};

// The message boxes the toolkit would show, with their texts.
struct Boxes : wxModalDialogHook {
    Boxes() { Register(); }
    ~Boxes() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(box ? box->GetMessage().ToStdWstring() : L"?");
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::wstring> shown;
};

}  // namespace

TEST(FileListCommands, OpenGoesToTheViewerTheDesktopOrTheFolder) {
    Fixture f({"a.jpg", "b.jpg", "c.raw", "sub"});
    f.Show();
    // Two selected items: the viewer with both, whatever their types.
    f.Select({0, 3});
    f.controller.OpenFocused();
    EXPECT_EQ(f.frame.viewed, 2);
    EXPECT_TRUE(f.frame.viewedSeveral);
    // One image of a format whose decoder entry has bit 0: the desktop's program.
    f.Select({2});
    f.controller.OpenFocused();
    EXPECT_EQ(f.controller.shellOpened, (std::vector<std::wstring>{(f.folder / "c.raw").wstring()}));
    // One plain image: the viewer; a folder is browsed.
    f.frame.viewed = 0;
    f.Select({1});
    f.controller.OpenFocused();
    EXPECT_EQ(f.frame.viewed, 1);
    EXPECT_FALSE(f.frame.viewedSeveral);
    f.Select({3});
    f.controller.OpenFocused();
    EXPECT_EQ(f.frame.browsed, (f.folder / "sub").wstring());
    // Nothing selected: nothing happens; an empty shell open says so.
    f.Select({});
    f.controller.OpenFocused();
    f.controller.ShellOpenFocused();
    EXPECT_EQ(f.controller.messages, (std::vector<int>{CFileListController::kNoFileText}));
}

TEST(FileListCommands, RenameKeepsTheHiddenExtensionAndRefusesWhatItMust) {
    Fixture f({"photo.jpg", "other.jpg"});
    f.Show();
    ASSERT_EQ(f.items.GetAt(0)->GetDisplayName(), L"photo");
    {
        auto lock = f.frame.options.GetThumbnailOptions().Lock();
        lock->m_showLabels = 0;
    }
    f.Select({0});
    f.controller.typed = true;
    struct Case {
        std::wstring typed;
        std::vector<std::string> files;  // what the folder holds after
        size_t boxes;                    // warnings shown
    } cases[] = {
        {L"photo", {"other.jpg", "photo.jpg"}, 0},      // the same name does nothing
        {L"a/b", {"other.jpg", "photo.jpg"}, 1},        // refused, with its warning
        {L"beach", {"beach.jpg", "other.jpg"}, 0},      // the hidden extension stays
    };
    for (const Case& c : cases) {
        Boxes boxes;
        f.controller.typedName = c.typed;
        f.controller.RenameFocusedItem();
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(f.folder)) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files) << win::WideToUtf8(c.typed);
        ASSERT_EQ(boxes.shown.size(), c.boxes) << win::WideToUtf8(c.typed);
        if (c.boxes) {
            EXPECT_EQ(boxes.shown[0], LoadResourceString(&g_texts, 1119));
        }
    }
    // With labels shown the name is typed in place, on the item's row.
    {
        auto lock = f.frame.options.GetThumbnailOptions().Lock();
        lock->m_showLabels = 1;
    }
    f.Show();
    f.Select({1});
    f.controller.RenameFocusedItem();
    EXPECT_EQ(f.controller.labelEdits, (std::vector<int>{1}));
    // A name longer than the system's limit renames nothing.
    EXPECT_FALSE(f.controller.CommitNewName(0, 1, std::wstring(300, L'x')));
    EXPECT_TRUE(fs::exists(f.folder / "other.jpg"));
}

TEST(FileListCommands, RenameIsOneFileOperationWithTheFolderWatchersStopped) {
    struct Case {
        int confirmReadOnly;
        int32_t result;
        uint32_t flags;
    } cases[] = {
        {1, 0, kFileOpAskExtension},
        {0, 0, kFileOpAskExtension | kFileOpNoConfirmReadOnly},
        {1, kFileOpFailed, kFileOpAskExtension},  // the watchers start again after a failure too
    };
    for (const Case& c : cases) {
        Fixture f({"photo.jpg"});
        f.Show();
        {
            auto lock = f.frame.options.GetFileOperationOptions().Lock();
            lock->m_confirmReadOnly = c.confirmReadOnly;
        }
        f.controller.fileOperation = [&](CFileOperationRequest& request) {
            f.frame.log.push_back("rename");
            EXPECT_EQ(request.operation, kFileOpRename);
            EXPECT_EQ(request.flags, c.flags);
            EXPECT_EQ(request.newName, L"beach.jpg");
            EXPECT_EQ(request.GetEntryCount(), 1u);
            EXPECT_EQ(request.target->GetPath(), f.folder.wstring());
            return c.result;
        };
        f.frame.log.clear();
        EXPECT_EQ(f.controller.RenameItem(0, 0, L"beach.jpg"), c.result);
        EXPECT_EQ(f.frame.log, (std::vector<std::string>{"stop watchers", "rename", "start watchers"}));
    }
}

TEST(FileListCommands, ADroppedCategoryRunsDirectlyOrUnderTheProgressDialog) {
    using Log = std::vector<std::string>;
    struct Case {
        const char* name;
        int files;
        bool folder;
        int64_t category;
        int choice;  // dialog 228's answer, -1 cancelled
        Log log;
    } cases[] = {
        {"50 files", 50, false, 7, 1, {"consumer 1", "direct choice 0", "consumer 0", "changed 50", "kind 44"}},
        {"51 files", 51, false, 7, 1, {"consumer 1", "progress choice 0", "consumer 0", "changed 51", "kind 44"}},
        {"a folder mirrored", 1, true, 7, 1,
         {"ask", "consumer 1", "progress choice 1", "consumer 0", "refresh categories", "changed 2", "kind 44"}},
        {"a folder's files", 1, true, 7, 0, {"ask", "consumer 1", "progress choice 0", "consumer 0", "changed 2", "kind 44"}},
        {"the dialog cancelled", 1, true, 7, -1, {"ask", "consumer 1", "progress choice 0", "consumer 0", "changed 2", "kind 44"}},
        // Nothing is assigned to category 0, but the frame is told as after any drop.
        {"category 0", 1, false, 0, 1, {"consumer 1", "direct choice 0", "consumer 0", "changed 1", "kind 44"}},
    };
    for (const Case& c : cases) {
        Fixture f(std::initializer_list<const char*>{});
        CDirRefTable items;
        for (int i = 0; i < c.files; ++i) {
            const fs::path path = f.folder / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "bytes";
            items.Add(f.frame.manager.GetDirEntry(path.wstring()));
        }
        if (c.folder) {
            fs::create_directories(f.folder / "Trip");
            items.Add(f.frame.manager.GetDirEntry((f.folder / "Trip").wstring()));
        }
        f.controller.folderChoice = c.choice;
        f.frame.log.clear();
        f.controller.AssignCategoryToItems(c.category, items);
        EXPECT_EQ(f.frame.log, c.log) << c.name;
    }
}

TEST(FileListCommands, DeleteFlagsFollowTheKeysAndTheOptions) {
    struct Case {
        bool shift, ctrl;
        int useRecycleBin, confirmDelete, confirmReadOnly;
        uint32_t flags;
    } cases[] = {
        {false, false, 1, 1, 1, 0x20},
        {true, false, 1, 1, 1, 0x22},   // Shift bypasses the trash even with it on
        {false, true, 1, 1, 1, 0x2c},   // Ctrl: no confirmations
        {false, false, 0, 0, 0, 0x36},  // the options alone
    };
    for (const Case& c : cases) {
        Fixture f({"a.jpg"});
        f.Show();
        {
            auto lock = f.frame.options.GetFileOperationOptions().Lock();
            lock->m_useRecycleBin = c.useRecycleBin;
            lock->m_confirmDelete = c.confirmDelete;
            lock->m_confirmReadOnly = c.confirmReadOnly;
        }
        f.controller.shift = c.shift;
        f.controller.ctrl = c.ctrl;
        f.Select({0});
        f.controller.DeleteSelection();
        EXPECT_EQ(f.controller.GetLastDeleteFlags(), c.flags) << c.shift << c.ctrl << c.useRecycleBin;
        EXPECT_FALSE(fs::exists(f.folder / "a.jpg"));
        EXPECT_EQ(f.frame.removed, 1);
    }
}

TEST(FileListCommands, DeletedFilesLandInTheTrashOrAreGoneWithShift) {
    for (bool shift : {false, true}) {
        const std::string name = shift ? "gone-for-good.jpg" : "to-the-trash.jpg";
        Fixture f({name.c_str()});
        f.Show();
        f.controller.shift = shift;
        f.Select({0});
        f.controller.DeleteSelection();
        EXPECT_FALSE(fs::exists(f.folder / name));
        // The trash as the freedesktop.org layout gives it (gio's trash:// needs a gvfs daemon).
        const fs::path trash = g_root / "data/Trash";
        EXPECT_EQ(fs::exists(trash / "files" / name), !shift);
        EXPECT_EQ(fs::exists(trash / "info" / (name + ".trashinfo")), !shift);
    }
}

TEST(FileListCommands, RatingRunsAtOnceOrInTheProgressDialogAndAsksForFolders) {
    struct Case {
        int files;
        bool folder;
        int answer;
        int runs;
        bool withProgress;
        int subfolders;
    } cases[] = {
        {50, false, wxOK, 1, false, 0},
        {51, false, wxOK, 1, true, 0},
        {1, true, wxYES, 1, true, 1},
        {1, true, wxNO, 1, true, 0},
        {1, true, wxCANCEL, 0, false, 0},  // Cancel rates nothing
    };
    for (const Case& c : cases) {
        Fixture f(std::initializer_list<const char*>{});
        CDirRefTable items;
        for (int i = 0; i < c.files; ++i) {
            const fs::path path = f.folder / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            items.Add(f.frame.manager.GetDirEntry(path.wstring()));
        }
        if (c.folder) {
            fs::create_directories(f.folder / "sub");
            items.Add(f.frame.manager.GetDirEntry((f.folder / "sub").wstring()));
        }
        f.controller.answer = c.answer;
        f.controller.ApplyRating(4, items);
        ASSERT_EQ(int(f.controller.rated.size()), c.runs) << c.files << c.folder << c.answer;
        EXPECT_EQ(f.controller.messages.size(), c.folder ? 1u : 0u);
        if (!c.runs) continue;
        EXPECT_EQ(f.controller.rated[0].withProgress, c.withProgress);
        EXPECT_EQ(f.controller.rated[0].count, items.GetCount());
        EXPECT_EQ(f.controller.rated[0].subfolders, c.subfolders);
    }
}

TEST(FileListCommands, RatingsOutsideTheRangeChangeNothingAndTheWorkerReportsItsEnd) {
    Fixture f(std::initializer_list<const char*>{});
    const fs::path path = f.folder / "rated.jpg";
    std::ofstream(path) << "x";
    const DirEntryRefCountPtr rated = f.frame.manager.GetDirEntry(path.wstring());
    ASSERT_TRUE(rated && rated->GetAsset());
    ASSERT_TRUE(rated->GetAsset()->SetRating(2, 0));
    const struct {
        int rating;
        bool quit;
        int kept;
    } cases[] = {{6, false, 2}, {-1, false, 2}, {3, true, 2} /* stopped before the first item */, {4, false, 4}};
    for (const auto& c : cases) {
        wxEvtHandler window;
        int done = 0;
        window.Bind(wxEVT_THREAD, [&](wxThreadEvent&) { ++done; }, CFileListController::kRatingDoneMessage);
        RatingWorkerParam param;
        param.window = &window;
        param.rating = c.rating;
        param.items.Add(rated);
        // A free item has no catalog record: nothing can change, yet the end is reported.
        FindData data;
        data.name = L"x.jpg";
        param.items.Add(DirEntryRefCountPtr(new CDirEntry(L"/nowhere/x.jpg", data)));
        if (c.quit) param.worker.quit->SetQuitRequested(1);
        RatingWorker(param);
        window.ProcessPendingEvents();
        EXPECT_EQ(done, 1) << c.rating;
        int32_t now = -1;
        EXPECT_TRUE(rated->GetAsset()->GetRating(now, 0));
        EXPECT_EQ(now, c.kept) << c.rating;
    }
}

// A rating the item kept from its file's scan (an earlier embedding) gives way to the one applied,
// so that the lists and the next embedding read the new one.
TEST(FileListCommands, AnAppliedRatingReplacesTheOneTheFilesScanGave) {
    Fixture f(std::initializer_list<const char*>{});
    const fs::path path = f.folder / "embedded.jpg";
    std::ofstream(path) << "x";
    const DirEntryRefCountPtr item = f.frame.manager.GetDirEntry(path.wstring());
    ASSERT_TRUE(item && item->GetAsset());
    // The scan's value as the item keeps it: the rating field, an integer.
    MetadataField rating(21, 0, 0, MetadataField::kEditText, false, false, 0, false, 0, 0);
    rating.SetKind(MetadataField::kInteger);
    const MetadataField* field = &rating;
    for (const int applied : {5, 3}) {  // a new rating, and the one the catalog already holds
        ASSERT_TRUE(item->GetAsset()->SetRating(3, 0));
        ASSERT_TRUE(item->SetMetadataValue(21, MetadataValue(field, 1), 2, true));
        RatingWorkerParam param;
        param.rating = applied;
        param.items.Add(item);
        RatingWorker(param);
        int32_t stored = -1;
        EXPECT_TRUE(item->GetAsset()->GetRating(stored, 0));
        EXPECT_EQ(stored, applied);
        // What the item answers now comes from the catalog's record (which this fixture's handler,
        // without the rating field, cannot make a value of), never the scan's 1.
        MetadataValue value;
        int32_t shown = -1;
        const bool answered = item->GetMetadataValue(21, value, 1, false) && value.GetInt(&shown);
        EXPECT_TRUE(!answered || shown == applied) << "the item still shows " << shown;
    }
}

TEST(FileListCommands, SelectionCommandsSelectExactlyTheMatchingItems) {
    Fixture f({"a.jpg", "rated.jpg", "c.raw", "notes.txt", "sub", "rated2.jpg"});
    f.Show();
    f.Select({3, 4});
    f.controller.SelectAllImages();
    // Images of a format with decoder flag 0x4 (a video's), folders and other files end up
    // deselected.
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"a.jpg", "rated.jpg", "rated2.jpg"}));
    f.controller.SelectByRating(-1);
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"a.jpg", "c.raw", "notes.txt", "sub"}));
    f.list.visible.clear();
    f.controller.SelectByRating(3);
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"rated.jpg", "rated2.jpg"}));
    EXPECT_EQ(f.list.visible, std::vector<int>{1});  // the first match only
    f.controller.SelectAllFiles();
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"a.jpg", "rated.jpg", "c.raw", "notes.txt", "rated2.jpg"}));
    // On a list where every item is rated, the unrated are none.
    Fixture rated({"rated.jpg", "rated2.jpg"});
    rated.Show();
    rated.Select({0, 1});
    rated.controller.SelectByRating(-1);
    EXPECT_TRUE(rated.list.selected.empty());
}

TEST(FileListCommands, ADateRangeSelectsItsItemsAndNoneWithoutADate) {
    Fixture f({"early.jpg", "inside.jpg", "undated.jpg", "end.jpg", "late.jpg"});
    // The capture date as the metadata schemes define it: a date and time.
    CMetadataHandler handler;
    handler.Load();
    MetadataField* field = handler.GetField(76);
    ASSERT_NE(field, nullptr);
    field->SetKind(MetadataField::kDateTime);
    auto day = [](int d) {
        SYSTEMTIME t{};
        t.wYear = 2024, t.wMonth = 3, t.wDay = WORD(d);
        return CDBTimestamp(t);
    };
    f.Show();
    const int days[] = {1, 5, 0, 10, 11};  // 0: no capture date
    for (int i = 0; i < 5; ++i) {
        if (!days[i]) continue;
        const uint64_t ticks = day(days[i]).GetValue();
        const MetadataValue value(field, int32_t(uint32_t(ticks)), int32_t(ticks >> 32));
        ASSERT_TRUE(f.items.GetAt(i)->SetMetadataValue(76, value, 0, true));
    }
    f.Select({0, 2});
    f.list.visible.clear();
    CCalendarDateRange range;
    range.SetStartDate(day(5));
    range.SetEndDate(day(10));
    f.controller.SelectInDateRange(range);
    // Both ends count; the undated item after one inside the range stays out.
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"inside.jpg", "end.jpg"}));
    EXPECT_EQ(f.list.visible, std::vector<int>{1});
}

TEST(FileListCommands, AMetadataValueSelectsByRangeTextOrListEntry) {
    Fixture f({"beach.jpg", "beachy.jpg", "none.jpg", "wide.jpg"});
    CMetadataHandler handler;
    handler.Load();
    MetadataField* keywords = handler.GetField(358);
    MetadataField* width = handler.GetField(47);
    MetadataField* caption = handler.GetField(6);
    ASSERT_TRUE(keywords && width && caption);
    keywords->SetKind(MetadataField::kOpenList);
    width->SetKind(MetadataField::kInteger);
    const auto list = [&](std::initializer_list<const wchar_t*> texts) {
        MetadataValueArray entries;
        for (const wchar_t* text : texts) entries.emplace_back().Value = text;
        MetadataValue value;
        value.SetList(keywords, entries);
        return value;
    };
    f.Show();
    ASSERT_TRUE(f.items.GetAt(0)->SetMetadataValue(358, list({L"sea", L"beach"}), 0, true));
    ASSERT_TRUE(f.items.GetAt(1)->SetMetadataValue(358, list({L"beachy"}), 0, true));
    ASSERT_TRUE(f.items.GetAt(1)->SetMetadataValue(47, MetadataValue(width, 800), 0, true));
    ASSERT_TRUE(f.items.GetAt(3)->SetMetadataValue(47, MetadataValue(width, 4000), 0, true));
    ASSERT_TRUE(f.items.GetAt(0)->SetMetadataValue(6, MetadataValue(caption, std::wstring(L"Sunset")), 0, true));
    ASSERT_TRUE(f.items.GetAt(2)->SetMetadataValue(6, MetadataValue(caption, std::wstring(L"sunset")), 0, true));

    const CMetadataFieldNode listField(keywords, CMetadataFieldNode::kKnownValues, 0, 0, -1);
    const CMetadataFieldNode textField(caption, CMetadataFieldNode::kCatalogValues, 0, 0, -1);
    const CMetadataFieldNode rangeField(width, CMetadataFieldNode::kLookupList, 0, 0, -1);
    const auto range = [](MetadataLookupItem::RangeKind kind, double low, double high) {
        MetadataLookupItem item;
        item.rangeKind = kind, item.low = low, item.high = high, item.text = L"range";
        return item;
    };
    struct Case {
        const char* name;
        CMetadataValueNode criterion;
        std::set<std::string> expected;
    } cases[] = {
        // A list entry counts only whole: "beachy" does not stand for "beach".
        {"list entry", CMetadataValueNode(listField, L"beach", -1), {"beach.jpg"}},
        {"exact text, with case", CMetadataValueNode(textField, L"Sunset", -1), {"beach.jpg"}},
        {"range, both ends included", CMetadataValueNode(rangeField, range(MetadataLookupItem::kBothEnds, 800, 4000), -1),
         {"beachy.jpg", "wide.jpg"}},
        {"range from its low end", CMetadataValueNode(rangeField, range(MetadataLookupItem::kFromLow, 801, 0), -1),
         {"wide.jpg"}},
        {"range up to its high end", CMetadataValueNode(rangeField, range(MetadataLookupItem::kUpToHigh, 0, 800), -1),
         {"beachy.jpg"}},
        {"no match", CMetadataValueNode(listField, L"mountain", -1), {}},
    };
    for (const Case& c : cases) {
        f.Select({2, 3});
        f.controller.SelectByMetadataValue(c.criterion);
        EXPECT_EQ(f.SelectedNames(), c.expected) << c.name;
    }
}

TEST(FileListCommands, IdentifiersSelectTheirItemsAndAnUnlistedOneNothing) {
    Fixture f({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    f.Show();
    f.Select({1, 2});
    const int refreshes = f.list.refreshes;
    f.controller.SelectIdentifiers({-5, -7});
    EXPECT_TRUE(f.list.selected.empty());
    EXPECT_EQ(f.list.refreshes, refreshes + 1);  // the rows that lost their selection are painted
    const int32_t first = f.items.GetAt(0)->GetUniqueID(), last = f.items.GetAt(3)->GetUniqueID();
    f.controller.SelectIdentifiersFocus({first, last}, last);
    EXPECT_EQ(f.SelectedNames(), (std::set<std::string>{"a.jpg", "d.jpg"}));
    EXPECT_EQ(f.list.focused, 3);
    EXPECT_EQ(f.list.anchor, 3);
    f.controller.SelectIdentifiers({last, first});
    EXPECT_EQ(f.list.focused, 3);  // the first found
}

TEST(FileListCommands, InvertingWithGroupHeadersFlipsTheHeadersToo) {
    Fixture f({"a.jpg", "b.jpg"});
    f.Show(true);
    ASSERT_GT(f.list.rows.size(), size_t(f.items.GetCount()));
    const int rows = int(f.list.rows.size());
    f.Select({1});
    f.controller.InvertSelection();
    std::set<int> expected;
    for (int row = 0; row < rows; ++row)
        if (row != 1) expected.insert(row);
    EXPECT_EQ(f.list.selected, expected);
    EXPECT_TRUE(f.SelectedNames().count("header"));
}

TEST(FileListCommands, TheContextMenuFollowsTheSelectionAndTheKeys) {
    Fixture f({"a.jpg", "b.jpg", "sub", "notes.txt"});
    f.Show();
    struct Case {
        std::vector<int> selected;
        int y;  // the row under the point
        int submenu;
    } cases[] = {
        {{}, 100, 2},     // empty space, nothing selected
        {{0}, 0, 0},      // an image
        {{2}, 20, 1},     // a folder
        {{3}, 30, 3},     // another file
        {{0, 1}, 0, 0},   // images only
        {{0, 3}, 0, 3},   // an image and another file
        {{0, 2}, 0, 1},   // any folder
        {{0}, 500, -1},   // one item, but the point is on none
    };
    for (const Case& c : cases) {
        f.list.selected = {c.selected.begin(), c.selected.end()};
        f.controller.menus.clear();
        f.controller.ShowContextMenu(5, c.y);
        if (c.submenu < 0) EXPECT_TRUE(f.controller.menus.empty());
        else EXPECT_EQ(f.controller.menus, (std::vector<std::pair<int, int>>{{410, c.submenu}}));
    }
    // Ctrl wishes the desktop's menu for items of the file system.
    f.list.selected = {0, 1};
    f.controller.menus.clear();
    f.controller.ctrl = true;
    f.controller.ShowContextMenu(5, 0);
    EXPECT_EQ(f.controller.shellMenu, (std::vector<std::wstring>{(f.folder / "a.jpg").wstring(), (f.folder / "b.jpg").wstring()}));
    EXPECT_TRUE(f.controller.menus.empty());
    // The option turns the wish around.
    {
        auto lock = f.frame.options.GetGenericOptions().Lock();
        lock->m_showShellContextAsDefault = 1;
    }
    f.controller.shellMenu.clear();
    f.controller.ShowContextMenu(5, 0);
    EXPECT_TRUE(f.controller.shellMenu.empty());
    EXPECT_EQ(f.controller.menus.size(), 1u);
    {
        auto lock = f.frame.options.GetGenericOptions().Lock();
        lock->m_showShellContextAsDefault = 0;
    }
    f.controller.ctrl = false;
    // On a column header: the column menu, whatever is selected.
    f.list.header = 1;
    f.controller.menus.clear();
    f.controller.ShowContextMenu(5, 0);
    EXPECT_EQ(f.controller.menus, (std::vector<std::pair<int, int>>{{410, 4}}));
    EXPECT_TRUE(f.controller.shellMenu.empty());
    f.list.header = -1;
    // Shift wishes the desktop's menu, but Shift+F10 is the keyboard's menu key: the program's.
    f.controller.shift = true;
    f.list.selected = {0};
    f.list.focused = 0;
    f.list.rects = {RECT{0, 0, 10, 10}};
    f.controller.menus.clear();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F10;
    key.SetShiftDown(true);
    f.window->ProcessWindowEvent(key);
    EXPECT_EQ(f.controller.menus, (std::vector<std::pair<int, int>>{{410, 0}}));
    EXPECT_TRUE(f.controller.shellMenu.empty());
    f.controller.ShowContextMenu(5, 0);
    EXPECT_EQ(f.controller.shellMenu, (std::vector<std::wstring>{(f.folder / "a.jpg").wstring()}));
}

// The online storage frame's short menu: its first submenu for one item, its second for several,
// whatever the keys; with nothing selected the list's own menu.
TEST(FileListCommands, TheOnlineFrameShowsItsShortMenuForSelectedItems) {
    Fixture f({"a.jpg", "b.jpg", "sub"});
    f.Show();
    f.frame.online = true;
    f.controller.ctrl = true;  // a wish for the desktop's menu changes nothing here
    const struct Case {
        std::vector<int> selected;
        std::pair<int, int> menu;
    } cases[] = {
        {{0}, {21894, 0}},
        {{2}, {21894, 0}},
        {{0, 1, 2}, {21894, 1}},
        {{}, {410, 2}},
    };
    for (const Case& c : cases) {
        f.list.selected = {c.selected.begin(), c.selected.end()};
        f.controller.menus.clear();
        f.controller.ShowContextMenu(5, 100);
        EXPECT_EQ(f.controller.menus, (std::vector<std::pair<int, int>>{c.menu})) << c.selected.size();
        EXPECT_TRUE(f.controller.shellMenu.empty());
    }
}

// The desktop's menu gets each path whole, however long: a cut path names another file.
TEST(FileListCommands, TheDesktopMenuGetsLongPathsWhole) {
    Fixture f(std::initializer_list<const char*>{});
    fs::path deep = f.folder;
    while (deep.native().size() < 3700) deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const fs::path photo = deep / (std::string(4000 - deep.native().size() - 5, 'p') + ".jpg");
    ASSERT_EQ(photo.native().size(), 4000u);
    std::ofstream(photo) << "bytes";
    f.items.Add(f.frame.manager.GetDirEntry(photo.wstring()));
    f.Show();
    f.Select({0});
    f.controller.ctrl = true;
    f.controller.ShowContextMenu(5, 0);
    EXPECT_EQ(f.controller.shellMenu, (std::vector<std::wstring>{photo.wstring()}));
}

TEST(FileListCommands, AnItemOutsideTheFileSystemGetsTheListsOwnMenu) {
    Frame frame;
    Filter filter;
    FakeList list;
    Controller controller(frame, filter);
    controller.SetListWindow(&list, nullptr, false);
    FindData data;
    data.name = L"free.jpg";
    CDirRefTable items;
    items.Add(DirEntryRefCountPtr(new CDirEntry(L"/nowhere/free.jpg", data)));
    filter.table.AddItemsAsBlock(items);
    controller.ShowListing();
    list.selected = {0};
    controller.ctrl = true;
    controller.ShowContextMenu(5, 0);
    EXPECT_TRUE(controller.shellMenu.empty());
    EXPECT_EQ(controller.menus, (std::vector<std::pair<int, int>>{{410, 0}}));
    controller.SetListWindow(nullptr, nullptr, false);
}

// The new folder goes into the frame's current folder, or, where the frame keeps none (a folder
// listed from the tree, the path box or a start), into the one folder the list shows.
TEST(FileListCommands, ANewFolderIsNamedInPlace) {
    for (const bool frameKeepsOne : {true, false}) {
        SCOPED_TRACE(frameKeepsOne);
        Fixture f({"a.jpg"});
        if (!frameKeepsOne) {
            f.filter.sources.Add(f.frame.current);
            f.frame.current = DirEntryRefCountPtr();
        }
        f.Show();
        f.controller.CreateNewFolder();
        DirEntryRefCountPtr made;
        for (int i = 0; i < f.items.GetCount(); ++i)
            if (f.items.GetAt(i)->IsFolder()) made = f.items.GetAt(i);
        ASSERT_TRUE(made);
        EXPECT_TRUE(fs::is_directory(made->GetPath()));
        EXPECT_EQ(fs::path(made->GetPath()).parent_path(), f.folder);
        std::vector<int32_t> rows;
        ASSERT_TRUE(f.controller.GetRowsOfItem(made->GetUniqueID(), rows));
        EXPECT_EQ(f.controller.labelEdits, (std::vector<int>{rows.front()}));
    }
}

TEST(FileListCommands, TheMenusOfTheBundleHaveTheirSubmenus) {
    for (const auto& [menu, submenus] : {std::pair{410, 6}, std::pair{21894, 2}}) {
        const auto items = LoadMenuTemplate(&g_texts, UINT(menu));
        ASSERT_TRUE(items) << menu;
        int top = 0;
        for (const MenuTemplateItem& item : *items) top += item.level == 0 && (item.flags & MF_POPUP);
        EXPECT_EQ(top, submenus) << menu;
    }
}

// The pasted picture takes a free name, and a file that appears under that name while the
// picture is written is never replaced; also where the file system lacks RENAME_NOREPLACE and
// hard links (exFAT and FAT through FUSE answer EINVAL and EPERM).
TEST(FileListCommands, APastedPictureTakesAFreeNameAndReplacesNothing) {
    struct Case {
        const char* what;
        int noReplace, link;  // what each call answers; 0: it is made
    };
    for (const Case& c : {Case{"every call there", 0, 0}, Case{"a card through FUSE", EINVAL, EPERM}}) {
        SCOPED_TRACE(c.what);
        const fs::path folder = g_root / "paste";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const win::RefusedFileCalls refused{{win::OptionalFileCall::RenameNoReplace, c.noReplace},
                                            {win::OptionalFileCall::Link, c.link}};
        std::ofstream(folder / "Pasted Image.png") << "older";
        auto write = [&](const std::wstring& path) {
            // Another program takes the next free name meanwhile.
            std::ofstream(folder / "Pasted Image_2.png") << "theirs";
            std::ofstream(fs::path(path)) << "picture";
            return 0;
        };
        const std::wstring made = SaveImageUnderFreeName(folder.wstring(), L"Pasted Image.png", L'_', write);
        EXPECT_EQ(made, (folder / "Pasted Image_3.png").wstring());
        auto content = [](const fs::path& path) {
            std::ifstream in(path);
            std::string text;
            std::getline(in, text);
            return text;
        };
        EXPECT_EQ(content(folder / "Pasted Image.png"), "older");
        EXPECT_EQ(content(folder / "Pasted Image_2.png"), "theirs");
        EXPECT_EQ(content(folder / "Pasted Image_3.png"), "picture");
        // A writer that fails leaves nothing behind, not even its temporary file.
        EXPECT_TRUE(
            SaveImageUnderFreeName(folder.wstring(), L"Other.png", L'_', [](const std::wstring&) { return -1; }).empty());
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
        EXPECT_EQ(files, 3);
    }
}

// The same on a card's file systems, images made by the test and mounted through FUSE: the picture
// takes the free name and nothing else is left there.
TEST(FileListCommands, APastedPictureTakesAFreeNameOnFatAndExfatThroughFuse) {
    wintest::OnEachFuseImage([](const fs::path& card) -> std::string {
        std::ofstream(card / "Pasted Image.png") << "older";
        const auto write = [](const std::wstring& path) { return (std::ofstream(fs::path(path)) << "picture") ? 0 : -1; };
        const std::wstring made = SaveImageUnderFreeName(card.wstring(), L"Pasted Image.png", L'_', write);
        if (made != (card / "Pasted Image_2.png").wstring()) return "the free name: " + win::WideToUtf8(made);
        std::ifstream older(card / "Pasted Image.png"), picture(card / "Pasted Image_2.png");
        std::string a, b;
        std::getline(older, a);
        std::getline(picture, b);
        if (a != "older" || b != "picture") return "the contents: " + a + ", " + b;
        const std::vector<std::string> alone{"Pasted Image.png", "Pasted Image_2.png"};
        return wintest::FolderEntries(card) == alone ? "" : "nothing left beside the pictures";
    });
}

}  // namespace
}  // namespace FileListCommandsTest_cpp
