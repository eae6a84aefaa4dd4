// The import file list without windows: a folder and a fake camera listed once with the
// companions hidden, the marks in both views over a fake dialog and list, the record of a
// marked-only row, the copy with its progress, cancel and taken names, the deletes with the
// camera's thumbnail twin, and the sync-device record of an imported file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/WiaController.h"
#include "Data/WiaEntry.h"
#include "DataTesting/WiaFake.h"
#include "FakeCatalog.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace ImportFileListModelTest_cpp {
namespace {

namespace fs = std::filesystem;

using Frame = ImportTestFrame;

// The dialog's view buttons: a click on show-all switches to all files as the dialog does.
struct FakeDialog : IImportDialogSide {
    int GetViewFilter() override { return filter; }
    bool IsShowMarkedEnabled() override { return showMarked; }
    void EnableShowMarked(bool on) override { showMarked = on; }
    void ClickShowAll() override {
        // The filter is already 0 when the model's ShowAll runs, so a model that asks
        // GetViewFilter during that call is told that all files are shown. With no model attached
        // the click is only counted.
        ++showAllClicks;
        filter = 0;
        if (model) model->ShowAll(1);
    }
    // 0 shows all files, 1 only the marked ones.
    int filter = 0;
    bool showMarked = false;
    int showAllClicks = 0;
    // Not owned. It stays null until the fixture has built the model, because the model takes this
    // dialog in its constructor and so has to come second.
    CImportFileListModel* model = nullptr;
};

// Stands for the list window: the test sets the selection and the focus directly, and the calls
// that would repaint are only counted. The selection is a set, so GetSelectedRows gives the rows
// in rising order without duplicates, whatever order they were put in.
struct FakeList : IImportListView {
    std::vector<int> GetSelectedRows() override { return {selected.begin(), selected.end()}; }
    int GetFocusedRow() override { return focused; }
    bool IsRowSelected(int row) override { return selected.count(row) != 0; }
    void ReloadKeepingSelection() override { ++reloads; }
    void Redraw() override { ++redraws; }
    // Adds the row to the selection and does not replace what was selected; only ClearSelection
    // empties it.
    void SelectAndFocus(int row) override {
        selected.insert(row);
        focused = row;
    }
    void ClearSelection() override { selected.clear(); }
    // Keeps the requested time and does not wait, so a test sees both how often the thumbnails
    // were stopped and for how long.
    void StopThumbnails(int milliseconds) override { stops.push_back(milliseconds); }
    std::set<int> selected;
    int focused = -1;
    int reloads = 0, redraws = 0;
    std::vector<int> stops;
};

// Keeps the kind of each notice in order of arrival, so a test can tell one notice for a whole
// operation from one per file.
struct MarkNotices : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        return 1;
    }
    std::vector<int32_t> kinds;
};

// A source folder of its own, on a volume of its own whose serial is 0x1234ABCD.
class ImportList : public testing::Test {
protected:
    ImportList() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char templ[] = "/tmp/lumvue-import-XXXXXX";
        root_ = mkdtemp(templ);
        source_ = root_ / "card";
        fs::create_directories(source_);
        // Two volumes nested in each other: the root on a bare device without an identity, and the
        // card mounted on source_ with its serial. A path below source_ belongs to the card, any
        // other path under root_ to the root volume, which the recording tests rely on.
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(Wide(source_), L"vfat", dev_.Device("sdb1", "1234-ABCD"), 17)};
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
        data_.SetImageTest([](const std::wstring& name) {
            // Takes what follows the last dot. Without a dot rfind gives npos, npos + 1 wraps to 0
            // and the whole name is compared, so a file named just "jpg" would pass as an image.
            const std::wstring extension = name.substr(name.rfind(L'.') + 1);
            for (const wchar_t* image : {L"jpg", L"cr2", L"crw", L"thm"})
                if (wcscasecmp(extension.c_str(), image) == 0) return true;
            return false;
        });
    }
    ~ImportList() override {
        // The camera tests create the controller with the address of data_. Members are destroyed
        // after this body, so here the controller still goes before the data manager it was given.
        CWIAController::DestroyInstance();
        fs::remove_all(root_);
    }

    static std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }
    fs::path Write(const fs::path& relative, const std::string& bytes = "x") {
        const fs::path path = source_ / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk before the path is returned and a model may list the folder at once.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::unique_ptr<CImportSession> Session(int kind = 2, std::wstring path = {}) {
        auto session = std::make_unique<CImportSession>(&frame_, path.empty() ? Wide(source_).c_str() : path.c_str());
        // The kind has to be set before a model is built from the session, since the model lists
        // its source in its constructor and a camera is listed differently from a folder.
        session->SetSourceKind(kind);
        return session;
    }
    static std::vector<std::wstring> Names(CImportFileListModel& model) {
        std::vector<std::wstring> names;
        // Goes by row, not by position in the full list: in the marked-only view this gives just
        // the files shown, in the order shown.
        for (int i = 0; i < model.GetItemCount(1); ++i) names.push_back(model.GetItemFileName(i));
        return names;
    }

    // The order of these members matters: data_ is given the address of catalog_, and frame_ that
    // of data_. Each is built after what it points to and destroyed before it.
    fs::path root_, source_;
    DeviceTree dev_;
    std::vector<MountEntry> mounts_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    Frame frame_{&data_};
};

// ---- listing ----

TEST_F(ImportList, AFolderListsSortedByNameWithItsCompanionsHiddenAndItsMovies) {
    // Ten files lie in the folder itself and seven are listed: the two .xmp files and the .THM
    // beside the .CRW are hidden, although the image test accepts "thm". The sort ignores case,
    // since by character code IMG_0001.CR2 would come before a.jpg. The file in "sub" is not
    // reached, as the listing does not descend.
    Write("b.jpg");
    Write("a.jpg");
    Write("IMG_0001.CR2");
    Write("IMG_0001.xmp");
    Write("IMG_0002.CRW");
    Write("IMG_0002.THM");
    Write("a.xmp");
    Write("clip.mov");
    Write("clip2.qt");
    // A read-only file is listed like the others; its permissions only matter when files are
    // deleted.
    const fs::path locked = Write("locked.jpg");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Write("sub/deep.jpg");
    auto session = Session();
    CImportFileListModel model(session.get());
    EXPECT_EQ(Names(model), (std::vector<std::wstring>{L"a.jpg", L"b.jpg", L"clip.mov", L"clip2.qt", L"IMG_0001.CR2",
                                                        L"IMG_0002.CRW", L"locked.jpg"}));
    EXPECT_EQ(model.GetMarks(), std::vector<unsigned char>(7, 0));
    EXPECT_EQ(model.GetAllMetadata().size(), 7u);
    // 7 is one past the last row. Out of range gives a null record here and size 0 below, not a
    // failure.
    EXPECT_EQ(model.GetItemMetadata(7), nullptr);
    EXPECT_EQ(model.GetItemFileSize(0), 1u);
    EXPECT_EQ(model.GetItemFileSize(7), 0u);
    // Row 4 is IMG_0001.CR2; the type code is the extension without its dot.
    EXPECT_EQ(model.GetItemTypeCode(4), L"CR2");
}

TEST_F(ImportList, TheSessionMakesItsFileListByListingItsSource) {
    Write("b.jpg");
    Write("a.jpg");
    // With the factory the session builds the list itself, so no model is made here. The same
    // pointer comes back on a second call, which shows that the source is not listed again into a
    // new object.
    CImportSession session(&frame_, Wide(source_).c_str(), CImportFileListModel::Factory());
    IImportFileList* list = session.GetFileListController();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(1), 2);
    EXPECT_EQ(list->GetItemFileName(0), L"a.jpg");
    EXPECT_EQ(session.GetFileListController(), list);
    // Its names come from the import's name builder.
    std::wstring name;
    // The cast holds because the factory given above makes this class. Row 1 is b.jpg: "*" becomes
    // its name without the extension, and "##" the counter 3 padded to two digits, so "Trip_*_##"
    // gives "Trip_b_03".
    EXPECT_EQ(static_cast<CImportFileListModel*>(list)->ApplyRenameTemplate(1, L"Trip_*_##", 3, name), 1);
    EXPECT_EQ(name, L"Trip_b_03");
}

TEST_F(ImportList, ACameraListsTheDevicesFilesDepthFirst) {
    using namespace wia;
    auto fake = std::make_shared<FakeBackend>();
    CWIAController* controller = CWIAController::GetInstance(&data_);
    controller->SetBackend(fake);
    DeviceInfo info{{L"Unique Device ID", std::wstring(L"cam-1")}, {L"Description", std::wstring(L"Camera")}};
    // The device tree is camera, DCIM, 100CANON, with IMG_0002 in the innermost folder and
    // IMG_0001 directly in DCIM. The subfolder's file is expected first, so the rows of a camera
    // are not sorted by name as those of a folder are.
    const ItemKey camera = fake->AddDevice(info, {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    const ItemKey dcim = fake->AddItem(camera, {{kItemFlags, kFolder}, {kItemName, std::wstring(L"DCIM")}});
    const ItemKey folder = fake->AddItem(dcim, {{kItemFlags, kFolder}, {kItemName, std::wstring(L"100CANON")}});
    // The device keeps the name and the extension apart; the row's label joins them, "IMG_0002"
    // and "JPG" to "IMG_0002.JPG".
    fake->AddItem(folder, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0002")},
                           {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 20},
                           {kFullItemName, std::wstring(L"/DCIM/100CANON/IMG_0002.JPG")}}, "2");
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0001")},
                         {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 10},
                         {kFullItemName, std::wstring(L"/DCIM/IMG_0001.JPG")}}, "1");
    // Called once the device and all its items are in the backend, and before the session and the
    // model that look the camera up by its id.
    controller->Refresh();
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    CImportFileListModel model(session.get());
    ASSERT_EQ(model.GetItemCount(1), 2);
    EXPECT_EQ(model.GetItemPath(0), L"/DCIM/100CANON/IMG_0002.JPG");
    EXPECT_EQ(model.GetItemPath(1), L"/DCIM/IMG_0001.JPG");
    EXPECT_EQ(model.GetItemFileSize(0), 20u) << "the camera's own size";
    EXPECT_EQ(model.GetItemName(0), L"IMG_0002.JPG") << "the list's label";
    // The device's forward slashes come back as backslashes, the same form as for a file on a
    // card, so both kinds of source can be matched and recorded alike.
    EXPECT_EQ(model.GetSourceRelativePath(model.GetItemPath(0)), L"\\DCIM\\100CANON\\IMG_0002.JPG");

    // No device has this id. The model is still built and is simply empty, so a camera that is
    // gone shows as a list without rows.
    auto other = Session(CImportFileListModel::kCameraSource, L"cam-2");
    CImportFileListModel unknown(other.get());
    EXPECT_EQ(unknown.GetItemCount(1), 0);
}

// The local calendar time of Unix seconds, as the C library sees it.
std::vector<int> LocalDay(time_t seconds) {
    tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0, hence the two additions; the result
    // has the same six parts as DayOf gives.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// The six parts of a file time without its milliseconds. A time that cannot be converted gives an
// empty vector, which never equals the six values of LocalDay, so the comparison fails visibly.
std::vector<int> DayOf(const FILETIME& time) {
    SYSTEMTIME s{};
    if (!FileTimeToSystemTime(&time, &s)) return {};
    return {s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond};
}

TEST_F(ImportList, AFilesTimesAreLocalAndACamerasAreTheDevicesClock) {
    // 2009-05-06 12:34:56 UTC as the file's last write.
    constexpr time_t kWritten = 1241613296;
    const fs::path file = Write("a.jpg");
    // The first entry is the access time, the second the last write. Whole seconds are used
    // because the comparison goes no finer.
    const timespec times[2] = {{kWritten, 0}, {kWritten, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // Where the file system keeps no birth time the creation time is the last write.
    struct statx st {};
    ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &st), 0);
    // Asking statx for the birth time does not ensure an answer; the returned mask tells whether
    // the field was filled, and only then may it be read.
    const time_t born = (st.stx_mask & STATX_BTIME) ? time_t(st.stx_btime.tv_sec) : kWritten;

    auto session = Session();
    CImportFileListModel model(session.get());
    ASSERT_EQ(model.GetItemCount(1), 1);
    FILETIME created{}, modified{};
    ASSERT_TRUE(model.GetItemCreationTime(0, &created));
    ASSERT_TRUE(model.GetItemModifiedTime(0, &modified));
    // The model hands out a file's time already shifted to local time, so the expected value goes
    // through localtime_r and the test holds in any time zone.
    EXPECT_EQ(DayOf(modified), LocalDay(kWritten));
    EXPECT_EQ(DayOf(created), LocalDay(born));
    // The list has one row, so these are the nearest indexes outside it on either side.
    for (const int outside : {-1, 1}) {
        EXPECT_FALSE(model.GetItemCreationTime(outside, &created)) << outside;
        EXPECT_FALSE(model.GetItemModifiedTime(outside, &modified)) << outside;
    }

    using namespace wia;
    auto fake = std::make_shared<FakeBackend>();
    CWIAController* controller = CWIAController::GetInstance(&data_);
    controller->SetBackend(fake);
    DeviceInfo info{{L"Unique Device ID", std::wstring(L"cam-1")}};
    const ItemKey camera = fake->AddDevice(info, {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    // The device's time is eight words in the order of SYSTEMTIME: year, month, day of the week,
    // day, hour, minute, second, milliseconds. {2011, 7, 0, 9, 8, 7, 6, 0} is therefore 9 July
    // 2011, 08:07:06, and no time zone is applied to it. The item has this one time, which serves
    // for both creation and change.
    fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0001")},
                           {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 1},
                           {kItemTime, std::vector<uint16_t>{2011, 7, 0, 9, 8, 7, 6, 0}}},
                  "1");
    controller->Refresh();
    auto cameraSession = Session(CImportFileListModel::kCameraSource, L"cam-1");
    CImportFileListModel cameraModel(cameraSession.get());
    ASSERT_EQ(cameraModel.GetItemCount(1), 1);
    ASSERT_TRUE(cameraModel.GetItemCreationTime(0, &created));
    ASSERT_TRUE(cameraModel.GetItemModifiedTime(0, &modified));
    EXPECT_EQ(DayOf(created), (std::vector<int>{2011, 7, 9, 8, 7, 6}));
    EXPECT_EQ(DayOf(modified), DayOf(created));
}

TEST_F(ImportList, ACancelledImportLeavesNoMarksOrRecords) {
    Write("a.jpg");
    Write("b.jpg");
    auto session = Session();
    // The cancel comes before the model is built. The rows are listed all the same, but the marks
    // and the records stay empty, so their length can differ from the row count, and access by row
    // has to give 0 or null instead of reading past their end.
    session->Cancel();
    CImportFileListModel model(session.get());
    EXPECT_EQ(model.GetItemCount(1), 2);
    EXPECT_TRUE(model.GetMarks().empty());
    EXPECT_TRUE(model.GetAllMetadata().empty());
    EXPECT_EQ(model.IsItemChecked(0), 0);
    EXPECT_EQ(model.GetItemMetadata(0), nullptr);
}

// ---- marks and the marked-only view ----

class Marks : public ImportList {
protected:
    // Runs for each test and once more for each case of the table test, so it puts every piece
    // back to its start state and does not count on fresh members.
    void SetUp() override {
        for (const char* name : {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"}) Write(name);
        dialog_ = FakeDialog();
        list_ = FakeList();
        notices_.kinds.clear();
        // The old model goes before the session it was built from is replaced.
        model_.reset();
        session_ = Session();
        model_ = std::make_unique<CImportFileListModel>(session_.get(), &dialog_);
        model_->SetListView(&list_);
        model_->AddObserver(&notices_);
        // Comes last because the dialog was reset above and the model did not exist then; without
        // it a click on show-all would be counted but the view would not change.
        dialog_.model = model_.get();
    }
    void TearDown() override { model_->RemoveObserver(&notices_); }
    // Marks files by their position in the full list, so it has to be called before EnterView. The
    // notices of this preparation are dropped, so that a test counts only those of the operation
    // it looks at.
    void Mark(std::vector<int> files) {
        if (!files.empty()) model_->SetItemsChecked(files, 1);
        notices_.kinds.clear();
    }
    // The filter is switched before the model is told, in the dialog's order, and the reloads and
    // redraws of the switch itself are forgotten.
    void EnterView() {
        dialog_.filter = 1;
        model_->ShowCheckedOnly();
        list_.reloads = list_.redraws = 0;
    }
    // The table test hides the fixture's Names behind a type alias of the same name, so it reads
    // the rows through this.
    std::vector<std::wstring> Shown() { return Names(*model_); }

    // model_ is declared last and so destroyed first, before the session, dialog, list and
    // observer it was handed pointers to.
    std::unique_ptr<CImportSession> session_;
    FakeDialog dialog_;
    FakeList list_;
    MarkNotices notices_;
    std::unique_ptr<CImportFileListModel> model_;
};

TEST_F(Marks, OperationsKeepTheMarksTheRowMapsAndTheDialogsButtons) {
    using Marks = std::vector<unsigned char>;
    using Rows = std::vector<int>;
    using Names = std::vector<std::wstring>;
    // One operation and everything it may change. The preparation is marked, view and selected;
    // the rest is the state expected after act has run.
    struct Case {
        const char* what;
        std::vector<int> marked;  // before, in the full list
        bool view;
        std::set<int> selected;
        std::function<void(CImportFileListModel&)> act;
        // By row of the current view. Clearing a row in the marked-only view closes the gap but
        // keeps the length: of three marked rows with the middle one cleared, {1, 1, 0} is left
        // while only two rows are shown.
        Marks marks;
        // By position in the full list: 1 where the marked-only view shows the file. Compared only
        // for the cases that enter the view.
        Marks shown;  // fullListShown
        // For each position in the full list its row in the marked-only view, or -1 if it is not
        // shown; empty while all files are shown. With 1, 3 and 4 marked it is {-1, 0, -1, 1, 2}.
        Rows toRow;
        Names names;
        std::vector<int32_t> notices;
        int showAllClicks;
        bool showMarked;
        int reloads;
    };
    // The marks box is the 16 pixel square at the top right: x from 181 - 16 = 165, y from 50 to
    // 66. So a click at 165, 50 just hits it and one at 164, 55 just misses.
    const RECT cell{100, 50, 181, 110};
    // In the marked-only view clearing goes by row, unless SetIndexFromFullList(1) was called,
    // while setting goes by full-list position: with 1 and 3 shown, setting 0 appends 0.jpg as row
    // 2. A toggle takes the opposite of one row's mark and gives it to the whole selection: with
    // row 1 unmarked and 3 marked, both end up marked. A click in the box returns 1 and acts on
    // the whole selection if its row is selected, otherwise on that row alone. When the last mark
    // goes, the model clicks show-all, which leaves the view, and disables the show-marked button.
    const Case cases[] = {
        {"set two", {}, false, {}, [](auto& m) { m.SetItemsChecked({1, 3}, 1); }, {0, 1, 0, 1, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"clear one of two", {1, 3}, false, {}, [](auto& m) { m.SetItemChecked(3, 0); }, {0, 1, 0, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"clear the last", {2}, false, {}, [](auto& m) { m.SetItemChecked(2, 0); }, {0, 0, 0, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 1, false, 0},
        {"set a marked one again", {2}, false, {}, [](auto& m) { m.SetItemChecked(2, 1); }, {0, 0, 1, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {}, 0, true, 0},
        {"an index outside", {2}, false, {}, [](auto& m) { m.SetItemChecked(9, 1); m.SetItemChecked(-1, 0); },
         {0, 0, 1, 0, 0}, {}, {}, {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {}, 0, true, 0},
        {"all on", {}, false, {}, [](auto& m) { m.SetAllChecked(1); }, {1, 1, 1, 1, 1}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"all off", {0, 4}, false, {}, [](auto& m) { m.SetAllChecked(0); }, {0, 0, 0, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 1, false, 0},
        {"toggle a selection whose first row is unmarked", {3}, false, {1, 3},
         [](auto& m) { m.ToggleCheckOfSelection(1); }, {0, 1, 0, 1, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"space on a marked focused row", {1, 3}, false, {1, 2, 3},
         [](auto& m) { m.OnKeyDown(' '); }, {0, 0, 0, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 1, false, 0},
        {"click the box of an unselected row", {}, false, {1, 2},
         [&](auto& m) { EXPECT_EQ(m.OnItemClick(4, cell, POINT{175, 55}), 0); }, {0, 0, 0, 0, 1}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"click the box of a selected row", {}, false, {1, 2},
         [&](auto& m) { EXPECT_EQ(m.OnItemClick(2, cell, POINT{165, 50}), 1); }, {0, 1, 1, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 0, true, 0},
        {"a click beside the box", {}, false, {1, 2},
         [&](auto& m) { EXPECT_EQ(m.OnItemClick(2, cell, POINT{164, 55}), 0); }, {0, 0, 0, 0, 0}, {}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {}, 0, false, 0},
        // The marked-only view: rows are the marked files, full-list positions map to them.
        {"enter the view", {1, 3, 4}, true, {}, [](auto&) {}, {1, 1, 1}, {0, 1, 0, 1, 1}, {-1, 0, -1, 1, 2},
         {L"1.jpg", L"3.jpg", L"4.jpg"}, {}, 0, true, 0},
        {"clear row 1 in the view", {1, 3, 4}, true, {}, [](auto& m) { m.SetItemChecked(1, 0); }, {1, 1, 0},
         {0, 1, 0, 0, 1}, {-1, 0, -1, -1, 1}, {L"1.jpg", L"4.jpg"}, {1}, 0, true, 1},
        {"clear a file by its full-list position", {1, 3, 4}, true, {},
         [](auto& m) { m.SetIndexFromFullList(1); m.SetItemsChecked({3}, 0); }, {1, 1, 0}, {0, 1, 0, 0, 1},
         {-1, 0, -1, -1, 1}, {L"1.jpg", L"4.jpg"}, {1}, 0, true, 1},
        {"set a file by its full-list position", {1, 3}, true, {}, [](auto& m) { m.SetItemsChecked({0}, 1); },
         {1, 1, 1}, {1, 1, 0, 1, 0}, {2, 0, -1, 1, -1}, {L"1.jpg", L"3.jpg", L"0.jpg"}, {1}, 0, true, 1},
        {"all on in the view", {3}, true, {}, [](auto& m) { m.SetAllChecked(1); }, {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1}, {1, 2, 3, 0, 4}, {L"3.jpg", L"0.jpg", L"1.jpg", L"2.jpg", L"4.jpg"}, {1}, 0, true, 1},
        {"all off leaves the view", {1, 3}, true, {}, [](auto& m) { m.SetAllChecked(0); }, {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}, {}, {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 1, false, 1},
        {"clear the last mark in the view", {2}, true, {}, [](auto& m) { m.SetItemChecked(0, 0); }, {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0}, {}, {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {1}, 1, false, 1},
        {"click a selected marked row in the view", {1, 3, 4}, true, {0, 2},
         [&](auto& m) { EXPECT_EQ(m.OnItemClick(0, cell, POINT{170, 60}), 1); }, {1, 0, 0}, {0, 0, 0, 1, 0},
         {-1, -1, -1, 0, -1}, {L"3.jpg"}, {1}, 0, true, 1},
        {"leave the view", {1, 3}, true, {}, [](auto& m) { m.ShowAll(1); }, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}, {},
         {L"0.jpg", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg"}, {}, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Mark(c.marked);
        dialog_.showAllClicks = 0;
        if (c.view) EnterView();
        list_.selected = c.selected;
        // The focus goes to the lowest selected row, the one whose mark decides which way a toggle
        // goes.
        list_.focused = c.selected.empty() ? -1 : *c.selected.begin();
        list_.reloads = 0;
        c.act(*model_);
        EXPECT_EQ(model_->GetMarks(), c.marks);
        if (c.view) {
            EXPECT_EQ(model_->GetFullListShown(), c.shown);
        }
        EXPECT_EQ(model_->GetFullListToRow(), c.toRow);
        EXPECT_EQ(Shown(), c.names);
        EXPECT_EQ(notices_.kinds, c.notices);
        EXPECT_EQ(dialog_.showAllClicks, c.showAllClicks);
        EXPECT_EQ(dialog_.showMarked, c.showMarked);
        EXPECT_EQ(list_.reloads, c.reloads);
        // The count has to agree with the marks in both views, so it must not include the emptied
        // slots at the end.
        EXPECT_EQ(model_->GetCheckedCount(), int(std::count(c.marks.begin(), c.marks.end(), 1)));
        // gtest calls TearDown again after the body, so removing an observer that is no longer
        // attached has to be harmless.
        TearDown();
    }
}

// A row of the marked-only view shows another file than the one at its number.
TEST_F(Marks, TheRecordOfAMarkedOnlyRowIsThatOfTheFileItShows) {
    Mark({1, 3, 4});
    EnterView();
    // Row 1 of the view is the second marked file, 3.jpg. A lookup that took the row for a
    // full-list position would return the record of 1.jpg.
    list_.selected = {1};
    const std::vector<CImportFileMetadata*> records = model_->GetSelectedMetadata();
    ASSERT_EQ(records.size(), 1u);
    // GetItemMetadata goes by full-list position even while the view is on, unlike GetItemFileName
    // below, which goes by row.
    EXPECT_EQ(records[0], model_->GetItemMetadata(3));
    EXPECT_EQ(model_->GetItemFileName(1), L"3.jpg");

    dialog_.filter = 0;
    model_->ShowAll(1);
    // The selection in the fake list has not changed, but row 1 now means 1.jpg, so the same row
    // gives another record.
    EXPECT_EQ(model_->GetSelectedMetadata(), (std::vector<CImportFileMetadata*>{model_->GetItemMetadata(1)}));
}

TEST(ImportListBox, TheMarksBoxIsTheSmallIconSquareAtTheCellsTopRight) {
    // Only the top right corner counts: left is 91 - 16 = 75 and bottom is 20 + 16 = 36, whatever
    // the width and height of the cell.
    const RECT box = CImportFileListModel::GetCheckBoxRect(RECT{10, 20, 91, 80});
    EXPECT_EQ(box.left, 75);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 91);
    EXPECT_EQ(box.bottom, 36);
}

}  // namespace
}  // namespace ImportFileListModelTest_cpp

namespace ImportFileListModelTest_cpp {
namespace {

// ---- the importer's work ----

// Handed to the importer's worker, the model asks neither the closing dialog nor its list window
// again, and reads its rows by the view filter the dialog had then: in the marked-only view the
// full list's 3 is the second row shown, and marked.
TEST_F(Marks, AListHandedToTheWorkerAsksNeitherTheDialogNorItsListAndKeepsItsView) {
    Mark({1, 3});
    EnterView();
    model_->HandOverToWorker();
    EXPECT_EQ(model_->GetDialogSide(), nullptr);
    EXPECT_EQ(model_->GetListView(), nullptr);
    // Changed after the handover on purpose: a model that still asked the dialog would now read
    // its rows as the full list.
    dialog_.filter = 0;
    // From here an index means a full-list position. 3 maps to row 1, which is marked; 2 has no
    // row in this view and so counts as unmarked.
    model_->SetIndexFromFullList(1);
    EXPECT_EQ(model_->IsItemChecked(3), 1);
    EXPECT_EQ(model_->IsItemChecked(2), 0);
    // Back to indexes by row, which Shown needs at the end.
    model_->SetIndexFromFullList(0);
    model_->StopThumbnails(100);
    EXPECT_TRUE(list_.stops.empty());
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"1.jpg", L"3.jpg"}));
}

// The session's progress notices, with a cancel at the first report when asked.
struct ProgressNotices : Observer {
    explicit ProgressNotices(CImportSession& session) : session(session) {}
    int32_t Update(Observable*, UpdateType* update) override {
        // The session sends other kinds of notice too. Only this kind is an ImportProgressUT, so
        // the test has to come before the cast.
        if (update->kind != kImportUpdateProgress) return 1;
        done.push_back(static_cast<ImportProgressUT*>(update)->done);
        // The cancel comes from inside the notice, on the thread that is copying, so the copy has
        // to check for it after it has reported.
        if (cancelAtFirst) session.Cancel();
        return 1;
    }
    CImportSession& session;
    bool cancelAtFirst = false;
    std::vector<uint64_t> done;
};

class Transfer : public ImportList {
protected:
    // A file that cannot be opened reads as an empty string, so a comparison with expected bytes
    // also fails when the file is missing.
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Creating a folder that exists is no error, so this may be called as often as a test needs
    // the path.
    fs::path Target() {
        fs::create_directories(root_ / "out");
        return root_ / "out";
    }
};

TEST_F(Transfer, TheProgressGoesOnFromTheBytesBeforeTheFile) {
    const std::string bytes(300000, 'p');
    Write("a.jpg", bytes);
    auto session = Session();
    CImportFileListModel model(session.get());
    // 1000 bytes count as done by earlier files out of 301000 in all. The notices for this file of
    // 300000 bytes therefore run from 1000 to 301000 and never fall back.
    session->SetProgress(1000, 1000 + bytes.size());
    ProgressNotices notices(*session);
    session->AddObserver(&notices);
    std::wstring dest = Wide(Target() / "IMG_1.jpg");
    EXPECT_EQ(model.TransferItem(0, dest), 1);
    session->RemoveObserver(&notices);
    // TransferItem may rewrite the destination it is given; here the name was free, so it comes
    // back as it was.
    EXPECT_EQ(dest, Wide(root_ / "out/IMG_1.jpg"));
    EXPECT_EQ(Read(root_ / "out/IMG_1.jpg"), bytes);
    ASSERT_FALSE(notices.done.empty());
    EXPECT_EQ(notices.done.front(), 1000u) << "the first report is of none of this file's bytes";
    EXPECT_EQ(notices.done.back(), 1000u + bytes.size());
    EXPECT_TRUE(std::is_sorted(notices.done.begin(), notices.done.end()));
}

TEST_F(Transfer, ACancelledCopyLeavesNothingUnderTheFinalName) {
    // 4 MiB. The cancel comes with the first report, which is sent before any byte of the file is
    // counted.
    Write("big.jpg", std::string(4 << 20, 'b'));
    auto session = Session();
    CImportFileListModel model(session.get());
    ProgressNotices notices(*session);
    notices.cancelAtFirst = true;
    session->AddObserver(&notices);
    std::wstring dest = Wide(Target() / "big.jpg");
    EXPECT_EQ(model.TransferItem(0, dest), 0);
    session->RemoveObserver(&notices);
    EXPECT_FALSE(fs::exists(root_ / "out/big.jpg"));
    // The copy must clean up whatever it wrote on the way, not just withhold the final name.
    EXPECT_TRUE(fs::is_empty(root_ / "out")) << "no temporary file stays";
}

TEST_F(Transfer, ATakenNameKeepsItsBytesAndTheCopyGoesBesideIt) {
    Write("a.jpg", "new");
    std::ofstream(Target() / "IMG_1.jpg") << "old";
    auto session = Session();
    CImportFileListModel model(session.get());
    std::wstring dest = Wide(root_ / "out/IMG_1.jpg");
    EXPECT_EQ(model.TransferItem(0, dest), 1);
    EXPECT_EQ(Read(root_ / "out/IMG_1.jpg"), "old");
    // The destination now holds the name really used, in the same folder. A caller has to go on
    // with this value, since the one it passed in still names the older file.
    EXPECT_NE(dest, Wide(root_ / "out/IMG_1.jpg"));
    EXPECT_EQ(fs::path(win::WideToUtf8(dest)).parent_path(), root_ / "out");
    EXPECT_EQ(Read(win::WideToUtf8(dest)), "new");

    std::wstring outside;
    // The list has a single row, so row 5 does not exist and nothing is copied.
    EXPECT_EQ(model.TransferItem(5, outside), 0);
}

// A card's movie comes with its thumbnail twin under its new name, which the copy of a ".mov" does
// not carry by itself (nor does a folder's, see AFolderThatIsNoCardTakesNoTwin); a twin listed as a file of its own is left to its own import; a twin whose
// name is taken at the destination fails the transfer, and the movie's copy goes with it.
TEST_F(Transfer, ACardsMovieBringsItsThumbnailTwinUnderItsNewName) {
    Write("DCIM/100CANON/IMG_0003.JPG", "picture");
    Write("DCIM/100CANON/IMG_0003.THM", "listed");
    const fs::path out = Target();
    {
        // This block ends its session and model before the twin is removed and the image test
        // replaced, as a model lists its folder only once, when it is built.
        auto session = Session(2, Wide(source_ / "DCIM/100CANON"));
        CImportFileListModel model(session.get());
        ASSERT_EQ(Names(model), (std::vector<std::wstring>{L"IMG_0003.JPG", L"IMG_0003.THM"}));
        std::wstring dest = Wide(out / "Trip 3.JPG");
        EXPECT_EQ(model.TransferItem(0, dest), 1);
        // With "thm" accepted by the image test, IMG_0003.THM is row 1 and would be imported on
        // its own. Bringing it along here too would import it twice.
        EXPECT_FALSE(fs::exists(out / "Trip 3.THM")) << "the listed twin is a file of its own";
    }
    fs::remove(source_ / "DCIM/100CANON/IMG_0003.THM");

    // As in the program, no codec reads ".thm": the movies' twins are not listed.
    data_.SetImageTest(
        [](const std::wstring& name) { return wcscasecmp(name.substr(name.rfind(L'.')).c_str(), L".jpg") == 0; });
    Write("DCIM/100CANON/MVI_0001.MOV", "movie");
    Write("DCIM/100CANON/MVI_0001.THM", "thumbnail");
    Write("DCIM/100CANON/MVI_0002.MOV", "second");
    Write("DCIM/100CANON/MVI_0002.THM", "second thumbnail");
    auto session = Session(2, Wide(source_ / "DCIM/100CANON"));
    CImportFileListModel model(session.get());
    ASSERT_EQ(Names(model), (std::vector<std::wstring>{L"IMG_0003.JPG", L"MVI_0001.MOV", L"MVI_0002.MOV"}));
    std::wstring dest = Wide(out / "Trip 1.MOV");
    // The twin takes its new name from the destination, with the extension exchanged: "Trip 1.MOV"
    // brings "Trip 1.THM".
    EXPECT_EQ(model.TransferItem(1, dest), 1);
    EXPECT_EQ(Read(out / "Trip 1.MOV"), "movie");
    EXPECT_EQ(Read(out / "Trip 1.THM"), "thumbnail");
    EXPECT_TRUE(fs::exists(source_ / "DCIM/100CANON/MVI_0001.THM")) << "a copy leaves the twin";

    // The movie's own name is free and only the twin's is taken. No other name is sought for the
    // twin, since the pair would then no longer match; the transfer returns 0, the movie's copy is
    // removed, and both source files and the older "Trip 2.THM" stay.
    std::ofstream(out / "Trip 2.THM") << "kept";
    dest = Wide(out / "Trip 2.MOV");
    EXPECT_EQ(model.TransferItem(2, dest), 0);
    EXPECT_FALSE(fs::exists(out / "Trip 2.MOV"));
    EXPECT_EQ(Read(out / "Trip 2.THM"), "kept");
    EXPECT_EQ(Read(source_ / "DCIM/100CANON/MVI_0002.MOV"), "second");
    EXPECT_EQ(Read(source_ / "DCIM/100CANON/MVI_0002.THM"), "second thumbnail");
}

TEST_F(Transfer, MediaKeepTheirNamesWhenTheImportSaysSo) {
    Write("MVI_0002.MOV");
    Write("IMG_0003.JPG");
    auto session = Session();
    CImportFileListModel model(session.get());
    // Replaces the name builder with one that just joins the text and the counter, so "Trip" and 7
    // give "Trip7" and a name that passed it by is easy to tell.
    model.SetNameBuilder([](const DirEntryRefCountPtr&, const std::wstring& text, int counter, std::wstring& out) {
        out = text + std::to_wstring(counter);
        return 1;
    });
    ASSERT_EQ(Names(model), (std::vector<std::wstring>{L"IMG_0003.JPG", L"MVI_0002.MOV"}));
    // Whether .MOV counts as a film depends on the system the test runs on, so the test is skipped
    // where it does not.
    if (!model.IsItemMedia(1)) GTEST_SKIP() << "no film type for .MOV here";
    std::wstring out;
    for (const int keep : {1, 0}) {
        session->SetKeepMediaNames(keep);
        EXPECT_EQ(model.ApplyRenameTemplate(1, L"Trip", 7, out), 1);
        // A kept name is the file's own without its extension, and neither the template nor the
        // counter enters it.
        EXPECT_EQ(out, keep ? L"MVI_0002" : L"Trip7");
        EXPECT_EQ(model.ApplyRenameTemplate(0, L"Trip", 8, out), 1);
        EXPECT_EQ(out, L"Trip8") << "a picture always takes the template";
    }
    EXPECT_EQ(model.ApplyRenameTemplate(2, L"Trip", 9, out), 0);
}

// ---- deleting ----

TEST(ImportDelete, TheCameraFileNamePattern) {
    // The path is \DCIM\, a folder of three digits from 100 up and five word characters, then four
    // word characters, a number from 0001 up and an extension of three. Letters match in either
    // case, and an underscore counts as a word character: "A_b10001.c_1" is read as "A_b1", "0001"
    // and "c_1".
    const struct {
        const wchar_t* path;
        bool matches;
    } cases[] = {
        {L"\\DCIM\\100CANON\\IMG_0001.JPG", true},
        {L"\\dcim\\999_abcd\\A_b10001.c_1", true},
        {L"\\DCIM\\000CANON\\IMG_0001.JPG", false},
        {L"\\DCIM\\100CANON\\IMG_0000.JPG", false},
        {L"\\DCIM\\10CANON\\IMG_0001.JPG", false},
        {L"\\DCIM\\100CANO\\IMG_0001.JPG", false},
        {L"\\DCIM\\100CANON\\IMG_0001.JPEG", false},
        {L"\\DCIM\\100CANON\\IMG-0001.JPG", false},
        {L"\\DCIM\\100CANON\\IMG_00A1.JPG", false},
        {L"DCIM\\100CANON\\IMG_0001.JPG", false},  // no root
        {L"\\MISC\\100CANON\\IMG_0001.JPG", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImportFileListModel::MatchesCameraFileName(c.path), c.matches) << win::WideToUtf8(c.path);
}

TEST_F(ImportList, DeletingSkipsReadOnlyFilesAndTakesTheCamerasThumbnailTwin) {
    Write("DCIM/100CANON/IMG_0001.JPG");
    Write("DCIM/100CANON/IMG_0001.THM");
    Write("DCIM/100CANON/IMG_0002.JPG");
    Write("DCIM/100CANON/IMG_0002.thm");
    const fs::path locked = Write("DCIM/100CANON/IMG_0003.JPG");
    // Deleting a file needs write access to its folder, not to the file, so Linux itself would not
    // keep this one; the model has to look at the permission.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto session = Session(2, Wide(source_ / "DCIM/100CANON"));
    CImportFileListModel model(session.get());
    FakeList list;
    model.SetListView(&list);
    ASSERT_EQ(Names(model), (std::vector<std::wstring>{L"IMG_0001.JPG", L"IMG_0001.THM", L"IMG_0002.JPG",
                                                        L"IMG_0002.thm", L"IMG_0003.JPG"}));
    EXPECT_EQ(model.GetSourceRelativePath(model.GetItemPath(0)), L"\\DCIM\\100CANON\\IMG_0001.JPG")
        << "below the card's mount point, not the chosen folder";
    // Rows 0, 2 and 4 are the three pictures. The first two go, and their twins with them although
    // rows 1 and 3 were not asked for; the twin is found as ".THM" and as ".thm". The read-only
    // picture is passed over, and the result is still 1.
    EXPECT_EQ(model.DeleteItems({0, 2, 4}), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(source_ / "DCIM/100CANON")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"IMG_0003.JPG"});
    // The thumbnails are stopped once for the whole call, not once for each file.
    EXPECT_EQ(list.stops, std::vector<int>{8000});
}

TEST_F(ImportList, AFolderThatIsNoCardTakesNoTwin) {
    Write("pics/IMG_0001.JPG");
    Write("pics/IMG_0001.THM");
    // Keeps the .THM out of the rows, so that what happens to it can only come from the handling
    // of the picture.
    data_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".JPG"); });
    auto session = Session(17, Wide(source_ / "pics"));
    CImportFileListModel model(session.get());
    // Its copy takes the twin along all the same.
    fs::create_directories(root_ / "out");
    std::wstring dest = Wide(root_ / "out/a.JPG");
    EXPECT_EQ(model.TransferItem(0, dest), 1);
    EXPECT_TRUE(fs::exists(root_ / "out/a.THM"));
    EXPECT_EQ(model.GetSourceRelativePath(model.GetItemPath(0)), L"\\IMG_0001.JPG") << "below the chosen folder";
    // The path below the chosen folder is "\IMG_0001.JPG", which is not of the form a camera gives
    // its files, so the picture is deleted alone and its twin stays.
    EXPECT_EQ(model.DeleteItems({0}), 1);
    EXPECT_TRUE(fs::exists(source_ / "pics/IMG_0001.THM"));
    EXPECT_FALSE(fs::exists(source_ / "pics/IMG_0001.JPG"));
}

TEST_F(ImportList, ACameraStopsDeletingAtItsFirstFailure) {
    using namespace wia;
    auto fake = std::make_shared<FakeBackend>();
    CWIAController* controller = CWIAController::GetInstance(&data_);
    controller->SetBackend(fake);
    DeviceInfo info{{L"Unique Device ID", std::wstring(L"cam-1")}};
    const ItemKey camera = fake->AddDevice(info, {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    std::vector<ItemKey> keys;
    // These are added straight below the camera with a size and a full name but no extension,
    // which is enough to list and delete them.
    for (const wchar_t* name : {L"A", L"B", L"C"})
        keys.push_back(fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(name)}, {kItemSize, 1},
                                              {kFullItemName, L"/" + std::wstring(name)}}));
    controller->Refresh();
    auto session = Session(CImportFileListModel::kCameraSource, L"cam-1");
    CImportFileListModel model(session.get());
    FakeList list;
    model.SetListView(&list);
    ASSERT_EQ(model.GetItemCount(1), 3);
    // The second delete of A fails: B after it is never tried.
    EXPECT_EQ(model.DeleteItems({0, 0, 1}), 0);
    // A was deleted before the failure and is not brought back: a result of 0 means that the call
    // stopped, not that nothing changed.
    EXPECT_EQ(fake->Find(keys[0]), nullptr);
    EXPECT_NE(fake->Find(keys[1]), nullptr);
    EXPECT_NE(fake->Find(keys[2]), nullptr);
    EXPECT_EQ(list.stops, std::vector<int>{8000});
    // Row 2 is still C's place in the listing of three, although A is gone from the camera. An
    // earlier failure does not block a later call.
    EXPECT_EQ(model.DeleteItems({2}), 1);
}

// ---- recording ----

TEST_F(ImportList, AnImportedFileIsRecordedBelowTheCardsRootWithItsTime) {
    const fs::path file = Write("DCIM/100CANON/IMG_0001.JPG");
    // 2024-05-17 12:30:45 UTC.
    const timespec times[2] = {{1715949045, 0}, {1715949045, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto session = Session(2, Wide(source_ / "DCIM/100CANON"));
    CImportFileListModel model(session.get());
    ASSERT_EQ(model.GetItemCount(1), 1);
    model.RecordImported(0);
    // The list has one row, so this index is outside and must add no second record.
    model.RecordImported(1);
    const int64_t device = session->GetSyncDeviceId();
    ASSERT_GE(device, 0);
    ASSERT_EQ(catalog_.syncJoins.size(), 1u);
    const CDBJoinSyncDeviceAssetRec& join = catalog_.syncJoins.begin()->second;
    EXPECT_EQ(join.SyncDeviceID, device);
    EXPECT_EQ(join.AssetID, 0);
    // The cast makes the comparison one of the stored byte, whether or not the field's type is
    // signed.
    EXPECT_EQ(uint8_t(join.IsDeleted), 255);
    EXPECT_EQ(join.DeviceFilePath, L"\\DCIM\\100CANON\\IMG_0001.JPG");
    // Recorded in UTC, unlike the local time that GetItemModifiedTime gives for the same file, so
    // the expected value is written out without any conversion.
    SYSTEMTIME when{};
    when.wYear = 2024, when.wMonth = 5, when.wDay = 17, when.wHour = 12, when.wMinute = 30, when.wSecond = 45;
    EXPECT_EQ(join.DeviceFileDate.Compare(CDBTimestamp(when)), 0);
}

TEST_F(ImportList, WithoutASyncDeviceNothingIsRecorded) {
    // The root volume has no identity: no sync device is recorded for it.
    fs::create_directories(root_ / "other");
    // This folder lies beside source_, not below it, so it is on the root volume.
    std::ofstream(root_ / "other/IMG_0001.JPG") << "x";
    auto session = Session(2, Wide(root_ / "other"));
    CImportFileListModel model(session.get());
    ASSERT_EQ(model.GetItemCount(1), 1);
    model.RecordImported(0);
    // -1 stands for no sync device; a real one has an id of 0 or more, as the test above checks.
    EXPECT_EQ(session->GetSyncDeviceId(), -1);
    EXPECT_TRUE(catalog_.syncJoins.empty());
}

// ---- threads ----

// The dialog's prepare worker lists while the window waits; then the import worker copies while
// the window reads the marks.
TEST_F(ImportList, TheWorkersAndTheWindowShareTheList) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) Write(name, std::string(100000, 'w'));
    fs::create_directories(root_ / "out");
    auto session = Session();
    std::unique_ptr<CImportFileListModel> model;
    // The model is built on another thread. The join orders that work before all use below, so the
    // pointer needs no lock.
    std::thread prepare([&] { model = std::make_unique<CImportFileListModel>(session.get()); });
    prepare.join();
    ASSERT_EQ(model->GetItemCount(1), 4);
    model->SetItemsChecked({0, 2}, 1);

    // The import starts only once the window has read, so the two always overlap however the
    // threads are scheduled.
    std::atomic<bool> windowReading{false}, done{false};
    // Written only by the import thread and read only after it has been joined, so it needs no
    // lock either.
    std::vector<std::wstring> copied;
    std::thread import([&] {
        while (!windowReading) std::this_thread::yield();
        for (int i = 0; i < 4; ++i) {
            std::wstring dest = Wide(root_ / "out" / ("IMG_" + std::to_string(i) + ".jpg"));
            // All four files are handed over, marked or not: TransferItem copies the row it is
            // given, and choosing the marked ones is the caller's part.
            if (model->TransferItem(i, dest)) copied.push_back(dest);
            model->RecordImported(i);
        }
        done = true;
    });
    do {
        // Copying and recording must leave the marks alone, so these two values hold at every
        // moment of the import: files 0 and 2 are marked, 1 is not.
        EXPECT_EQ(model->GetCheckedCount(), 2);
        EXPECT_EQ(model->IsItemChecked(1), 0);
        // Releases the import thread after the first reading. Setting it again on later rounds
        // changes nothing, and the loop goes on until the import has finished.
        windowReading = true;
    } while (!done);
    import.join();
    EXPECT_EQ(copied.size(), 4u);
}

}  // namespace
}  // namespace ImportFileListModelTest_cpp
