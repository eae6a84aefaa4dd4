// The import dialog's file list bound to a CFileListCtrl over a folder made by the test: every
// thumbnail carries its mark's box in both colour schemes, and Space marks and then unmarks the
// two selected rows. The controller's fixed answers stay whatever the file-list options say, and
// files dragged from another program are neither taken nor copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imagpng.h>

#include "../../tests/ImportTestFrame.h"
#include "BrowserTesting/UriListDrop.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "Data/WiaController.h"
#include "DataTesting/WiaFake.h"
#include "FileListUI/FileListCtrl.h"
#include "ImageLib/DIBManager.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportUI/ImportFLController.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ImportFLControllerTest_cpp {
namespace {

namespace fs = std::filesystem;

// The getters return addresses of the frame's own members, so a ListFrame must outlive each
// manager user, session, model and controller built on it. That is why the tests declare it before
// them.
class ListFrame : public IFileListFrame {
public:
    ListFrame() : options(L"Software\\LumvueTest\\ImportList"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
    CDataManager manager;
};

// Adds nothing but the harness's name; the folder_ in which the tests create their files comes
// from the base.
class ImportFileListWindow : public testing_frame::FrameHarness {
protected:
    ImportFileListWindow() : FrameHarness("lumvue-import-list") {}
};

// A browser frame whose options are the list frame's, so that the session reads them too.
class OptionsFrame : public ImportTestFrame {
public:
    // Borrows both the manager and the options from `frame` and owns neither. The base gets the
    // manager, and the override below replaces whatever options it would otherwise answer with.
    explicit OptionsFrame(ListFrame& frame) : ImportTestFrame(&frame.manager), m_options(&frame.options) {}
    COptions* GetOptions() override { return m_options; }

private:
    COptions* m_options;
};

// The import of a folder "card" of one JPEG made by the test, its options those of `frame`.
struct OneFileImport {
    // The member order matters: the session takes the address of `browser`, and the model that of
    // the session, so they are built in that order and destroyed in reverse. The session gets the
    // folder's path before the folder exists; the body then makes it.
    OneFileImport(const fs::path& folder, ListFrame& frame)
        : browser(frame), session(&browser, win::Utf8ToWide((folder / "card").string()).c_str()) {
        fs::create_directories(folder / "card");
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the model is made.
        std::ofstream(folder / "card" / "a.jpg") << "x";
        session.SetSourceKind(17);
        // Made last, by pointer, because the folder, its file and the source kind must be in place
        // before the model is constructed.
        model = std::make_unique<CImportFileListModel>(&session);
    }
    OptionsFrame browser;
    CImportSession session;
    std::unique_ptr<CImportFileListModel> model;
};

// The cell's picture as the list paints it.
wxImage Shot(CFileListCtrl& list) {
    const wxSize size = list.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block ends the DC, and so deselects the bitmap, before the pixels are
        // converted; a bitmap still selected into a DC must not be read.
        wxMemoryDC dc(bitmap);
        list.Render(dc);
    }
    return bitmap.ConvertToImage();
}

// How many pixels of the mark's box of `row` differ between two shots.
int BoxDifference(CFileListCtrl& list, const wxImage& a, const wxImage& b, int row) {
    // Gives -1 when the row has no cell, which fails both the "greater than 0" and the "equal to
    // 0" checks of the caller, so a missing row can't pass as an unchanged one.
    RECT cell{};
    if (!list.GetItemRect(row, &cell)) return -1;
    const RECT box = CImportFileListModel::GetCheckBoxRect(cell);
    int differing = 0;
    // Right and bottom edges are exclusive and the loop is clipped to `a` alone, so `b` must be at
    // least as large; both shots come from the same list at the same size. A pixel counts once
    // however many channels differ: a 10 x 10 box repainted entirely gives 100.
    for (int y = box.top; y < box.bottom && y < a.GetHeight(); ++y)
        for (int x = box.left; x < box.right && x < a.GetWidth(); ++x)
            differing += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
    return differing;
}

// Marks are checked twice over: in the model, as one byte per row, and on screen, by comparing a
// shot taken before Space with one taken after it.
TEST_F(ImportFileListWindow, TheBoxesShowTheMarksAndSpaceTogglesTheSelectedRows) {
    const fs::path source = folder_ / "card";
    fs::create_directories(source);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) std::ofstream(source / name) << "x";
    ListFrame frame;
    // The test looks at the name alone, so files holding a single "x" count as pictures.
    frame.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    ImportTestFrame browser(&frame.manager);
    CImportSession session(&browser, win::Utf8ToWide(source.string()).c_str());
    session.SetSourceKind(17);
    CImportFileListModel model(&session);
    ASSERT_EQ(model.GetItemCount(1), 4);

    auto* window = new wxFrame(nullptr, wxID_ANY, "import list", wxDefaultPosition, wxSize(460, 260));
    CImportFLController controller(model, &frame);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    // Two rows have to be selected at once below, so single selection is turned off.
    list->SetSingleSelection(false);
    list->SetSize(0, 0, 440, 220);
    controller.SetListCtrl(list);
    window->Show();
    Settle(5);
    ASSERT_EQ(list->GetItemCount(), 4);

    // The baseline shot and the first marked shot must share a scheme, or every repainted colour
    // would count as a difference.
    SetUiColorScheme(0);
    list->OnOptionsChanged();
    // Focus and selection go to row 1, then row 2 is added to the selection. Both happen before
    // the baseline shot, so the selection's highlight is in both pictures and only the marks can
    // differ.
    list->FocusAndSelect(1);
    list->SetItemState(2, IFileListView::kSelected, IFileListView::kSelected);
    Settle(3);
    const wxImage unmarked = Shot(*list);
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    space.SetEventObject(list);
    // The key goes straight to the list's handler and is processed before the call returns, so the
    // marks can be checked at once and no keyboard focus from the desktop is needed.
    list->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(model.GetMarks(), (std::vector<unsigned char>{0, 1, 1, 0}));
    Settle(3);
    for (const int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        list->OnOptionsChanged();
        Settle(3);
        const wxImage marked = Shot(*list);
        // LUMVUE_SHOT_DIR keeps the shots for a look.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR")) {
            // Image handlers are kept for the whole process, so the handler is added only if an
            // earlier pass or test has not done it; wxImage then owns it.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            marked.SaveFile(wxString((fs::path(shots) / ("import-list-scheme" + std::to_string(scheme) + ".png")).string()),
                            wxBITMAP_TYPE_PNG);
            unmarked.SaveFile(wxString((fs::path(shots) / "import-list-unmarked.png").string()), wxBITMAP_TYPE_PNG);
        }
        // `unmarked` was taken in scheme 0, so it can be compared only with the shot in that
        // scheme. Row 1 was marked and must differ; row 3 was not and must match pixel for pixel.
        if (scheme == 0) {
            EXPECT_GT(BoxDifference(*list, unmarked, marked, 1), 0) << "the marked row's box shows its mark";
            EXPECT_EQ(BoxDifference(*list, unmarked, marked, 3), 0) << "an unmarked row's box stays";
        }
    }
    // The scheme is set without reference to this window, so it is put back for whatever runs
    // next.
    SetUiColorScheme(0);
    // Rows 1 and 2 are still selected and both marked, so the same key event now clears both: {0,
    // 1, 1, 0} becomes {0, 0, 0, 0}.
    list->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(model.GetMarks(), (std::vector<unsigned char>{0, 0, 0, 0}));

    // The controller lets go of the list before the window goes. Destroy only queues a top-level
    // window for deletion, so Settle follows while the controller, to which the list holds a
    // pointer, is still alive.
    controller.SetListCtrl(nullptr);
    window->Destroy();
    Settle(5);
}

// Keeps the kind of each notice in order of arrival, so that a test can count the notices of one
// kind.
struct KindNotices : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        return 1;
    }
    std::vector<int32_t> kinds;
};

// A click that selects a row tells the list's observers (kind 0), as the dialog's example name
// follows it; a new thumbnail size lays the cells out at that size.
TEST_F(ImportFileListWindow, AClickedRowTellsTheObserversAndTheCellsTakeANewSize) {
    const fs::path source = folder_ / "card";
    fs::create_directories(source);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) std::ofstream(source / name) << "x";
    ListFrame frame;
    frame.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    ImportTestFrame browser(&frame.manager);
    CImportSession session(&browser, win::Utf8ToWide(source.string()).c_str());
    session.SetSourceKind(17);
    CImportFileListModel model(&session);
    ASSERT_EQ(model.GetItemCount(1), 3);

    auto* window = new wxFrame(nullptr, wxID_ANY, "import list", wxDefaultPosition, wxSize(560, 360));
    CImportFLController controller(model, &frame);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSingleSelection(false);
    list->SetSize(0, 0, 540, 320);
    controller.SetListCtrl(list);
    KindNotices notices;
    // Added only after the list is bound, so notices sent during the binding are not recorded.
    model.AddObserver(&notices);
    window->Show();
    // The cell's rectangle is read next, so the wait is for both the rows and a window that is
    // really on screen.
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return list->GetItemCount() == 3 && list->IsShownOnScreen(); }));

    RECT cell{};
    ASSERT_TRUE(list->GetItemRect(1, &cell));
    // The cell's middle: the picture, not the mark's box at its top right.
    const wxPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + 4);
    // A click is a press and a release at one point. The left button counts as held only in the
    // press, as in real mouse input.
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent click(type);
        click.SetPosition(at);
        click.m_leftDown = type == wxEVT_LEFT_DOWN;
        click.SetEventObject(list);
        list->ProcessWindowEvent(click);
    }
    // The notice may come after the click's handlers return, so it is waited for rather than
    // checked at once.
    EXPECT_TRUE(testing_frame::PumpUntil([&] {
        return std::count(notices.kinds.begin(), notices.kinds.end(), kImportListSelectionChanged) != 0;
    }));
    EXPECT_TRUE(controller.IsRowSelected(1));
    // Two separate checks that the click left the marks alone: no notice of a change was sent, and
    // the model counts no checked row.
    EXPECT_EQ(std::count(notices.kinds.begin(), notices.kinds.end(), kImportListMarksChanged), 0)
        << "a click beside the box marks nothing";
    EXPECT_EQ(model.GetCheckedCount(), 0);

    const LONG oldWidth = cell.right - cell.left, oldHeight = cell.bottom - cell.top;
    controller.SetThumbSize(wxSize(160, 120));
    wxSize thumb;
    controller.GetThumbSize(&thumb);
    EXPECT_EQ(thumb, wxSize(160, 120));
    EXPECT_EQ(model.GetThumbSize().cx, 160);
    // The new layout may take several turns of the event loop. A failed GetItemRect just means
    // another try, and both sides must have grown past the sizes saved above.
    ASSERT_TRUE(testing_frame::PumpUntil([&] {
        RECT now{};
        return list->GetItemRect(1, &now) && now.right - now.left > oldWidth && now.bottom - now.top > oldHeight;
    }));
    EXPECT_EQ(list->GetItemCount(), 3);
    controller.SetThumbSize(wxSize(0, 0));
    controller.GetThumbSize(&thumb);
    EXPECT_EQ(thumb, wxSize(160, 120)) << "an empty size is refused";

    // `notices` was declared after the model and so is destroyed first; it must be taken off the
    // model's list before that.
    model.RemoveObserver(&notices);
    controller.SetListCtrl(nullptr);
    window->Destroy();
    Settle(5);
}

// A camera's file shows the thumbnail its device gave, never a decode of the file; a file
// without one shows none, and an index outside the list nothing.
TEST_F(ImportFileListWindow, ACamerasThumbnailIsTheDevicesOwn) {
    using namespace wia;
    InitDIBManager();
    ListFrame frame;
    auto fake = std::make_shared<FakeBackend>();
    // One shared instance, tied here to this frame's manager. It is destroyed at the end of the
    // test so that a later one does not get an instance pointing at a manager that is gone.
    CWIAController* devices = CWIAController::GetInstance(&frame.manager);
    devices->SetBackend(fake);
    DeviceInfo info{{L"Unique Device ID", std::wstring(L"cam-1")}};
    const ItemKey camera = fake->AddDevice(info, {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    // 2 x 1 pixels: red, then blue, three bytes each as the device sends them.
    fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0001")},
                           {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 1}, {kThumbWidth, 2},
                           {kThumbHeight, 1}, {kThumbnail, std::vector<uint8_t>{0, 0, 255, 255, 0, 0}}},
                  "1");
    fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0002")},
                           {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 1}},
                  "2");
    // A green picture of 40 x 30 as the list shows it.
    std::vector<uint8_t> green(size_t(40 * 30 * 3));
    // Sets the middle byte of each three, which is green whether the pixel starts with red or
    // blue. The buffer holds 40 x 30 x 3 = 3600 bytes, so 1200 pixels become (0, 200, 0).
    for (size_t i = 1; i < green.size(); i += 3) green[i] = 200;
    fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_0003")},
                           {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 1}, {kThumbWidth, 40},
                           {kThumbHeight, 30}, {kThumbnail, green}},
                  "3");
    // Comes after the device and its three files are in the fake backend, and before the session
    // opens "cam-1" by the ID given above.
    devices->Refresh();
    ImportTestFrame browser(&frame.manager);
    CImportSession session(&browser, L"cam-1");
    session.SetSourceKind(CImportFileListModel::kCameraSource);
    {
        // This block ends the model and the controller before the device controller is destroyed
        // below.
        CImportFileListModel model(&session);
        ASSERT_EQ(model.GetItemCount(1), 3);
        CImportFLController controller(model, &frame);
        CDIBPtr picture = controller.GetThumbnail(0, 0);
        ASSERT_FALSE(picture.IsNull());
        EXPECT_EQ(picture->GetWidth(), 2);
        EXPECT_EQ(picture->GetHeight(), 1);
        const uint8_t* row = picture->GetScanLine(0);
        // The six bytes must arrive in the order the device sent them, with no swap of red and
        // blue; only the two pixels are compared, not anything after them in the row.
        EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0}));
        EXPECT_TRUE(controller.GetThumbnail(1, 0).IsNull());
        // Three files have the indexes 0 to 2, so 3 is the first past the end and -1 the last
        // before the start.
        EXPECT_TRUE(controller.GetThumbnail(3, 0).IsNull());
        EXPECT_TRUE(controller.GetThumbnail(-1, 0).IsNull());

        // The list paints the device's picture in the cell of its file, in both schemes.
        auto* window = new wxFrame(nullptr, wxID_ANY, "camera list", wxDefaultPosition, wxSize(460, 200));
        auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
        list->SetSize(0, 0, 440, 180);
        controller.SetListCtrl(list);
        window->Show();
        ASSERT_TRUE(testing_frame::PumpUntil([&] { return list->GetItemCount() == 3 && list->IsShownOnScreen(); }));
        RECT cell{};
        ASSERT_TRUE(list->GetItemRect(2, &cell));
        for (const int scheme : {0, 2}) {
            SetUiColorScheme(scheme);
            list->OnOptionsChanged();
            wxImage shot;
            int greenPixels = 0;
            // Each try paints the list anew, since the thumbnail may not be there on the first
            // paint. The count restarts with each shot, and both live outside the lambda so that
            // the message and the saved file show the last try.
            EXPECT_TRUE(testing_frame::PumpUntil([&] {
                shot = Shot(*list);
                greenPixels = 0;
                for (int y = cell.top; y < cell.bottom && y < shot.GetHeight(); ++y)
                    for (int x = cell.left; x < cell.right && x < shot.GetWidth(); ++x)
                        greenPixels += shot.GetGreen(x, y) > 150 && shot.GetRed(x, y) < 60 && shot.GetBlue(x, y) < 60;
                // The picture has 1200 green pixels, each at 200 against the limit of 150. Asking
                // for just over 200 of them leaves room for scaling and for anything drawn over
                // the picture.
                return greenPixels > 200;
            })) << "scheme " << scheme << ": " << greenPixels << " green pixels";
            if (const char* shots = std::getenv("LUMVUE_SHOT_DIR")) {
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                shot.SaveFile(wxString((fs::path(shots) / ("import-camera-list-scheme" + std::to_string(scheme) + ".png")).string()),
                              wxBITMAP_TYPE_PNG);
            }
        }
        SetUiColorScheme(0);
        controller.SetListCtrl(nullptr);
        window->Destroy();
        Settle(5);
    }
    CWIAController::DestroyInstance();
}

TEST_F(ImportFileListWindow, TheFixedAnswersStayWhateverTheOptionsSay) {
    ListFrame frame;
    frame.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    OneFileImport import(folder_, frame);
    CImportFLController controller(*import.model, &frame);
    ASSERT_EQ(controller.GetItemCount(1), 1);

    struct Settings {
        const char* what;
        int style, spacingX, spacingY, clickToRename, showLabels, overlay;
    };
    // Each row contradicts some of the fixed answers: styles 1, 4 and 5 would turn on the other
    // modes, no spacing pair is 3 and 3, renaming is on throughout, and the last three rows hide
    // labels and overlays.
    for (const Settings& s : {Settings{"as stored", 0, 2, 2, 1, 1, 1}, Settings{"details", 1, 20, 30, 1, 0, 0},
                              Settings{"tiles", 4, 0, 9, 1, 0, 0}, Settings{"thumbs plus", 5, 7, 1, 1, 0, 0}}) {
        {
            // The block ends both locks before the controller is asked anything.
            auto list = frame.options.GetFileListOptions().Lock();
            list->m_flStyle = s.style;
            list->m_clickToRename = s.clickToRename;
            auto thumbs = frame.options.GetThumbnailOptions().Lock();
            thumbs->m_thumbSpacingX = s.spacingX;
            thumbs->m_thumbSpacingY = s.spacingY;
            thumbs->m_showLabels = s.showLabels;
            for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbs->SetOverlay(i, s.overlay);
        }
        wxSize spacing;
        controller.GetThumbSpacing(&spacing);
        // Starts as a real entry on purpose: the hit test must empty it as well as return false,
        // and a target that began empty would prove nothing.
        DirEntryRefCountPtr target = controller.GetItem(0);
        const bool hit = controller.HitTestDropTarget(target, nullptr, -1, kDragFiles);
        // Every answer is turned into a long, true being 1, so that one loop can compare them all
        // and name the setting and the operation that failed.
        const struct {
            const char* operation;
            long answer, fixed;
        } answers[] = {
            {"drag over", long(controller.OnDragOver(nullptr, nullptr, kKeyLeftButton, {1, 1})), 0},
            {"drop", long(controller.OnDrop(nullptr, nullptr, kDropEffectCopy, {1, 1})), 0},
            {"extended drop", long(controller.OnDropEx(nullptr, nullptr, kDropEffectCopy, kDropEffectCopy, {1, 1})), 0},
            {"drop target found", long(hit), 0},
            {"drop target empty", long(target.IsNull()), 1},
            {"style 0", long(controller.IsThumbnailsMode()), 1},
            {"style 1", long(controller.IsDetailsMode()), 0},
            {"style 4", long(controller.IsTilesMode()), 0},
            {"style 5", long(controller.IsThumbsPlusMode()), 0},
            {"style", long(controller.GetViewStyle()), 0},
            {"spacing x", long(spacing.x), 3},
            {"spacing y", long(spacing.y), 3},
            {"click to rename", long(controller.GetClickToRename()), 0},
            {"overlays shown", long(controller.IsAnyOverlayShown()), 1},
            {"labels shown", long(controller.GetShowLabels()), 1},
        };
        for (const auto& a : answers) EXPECT_EQ(a.answer, a.fixed) << s.what << ": " << a.operation;
        // These two calls are checked by what they leave behind: the list must still hold its one
        // file.
        controller.OnDragLeave(nullptr);
        controller.OnBeginDrag();
        EXPECT_EQ(controller.GetItemCount(1), 1) << s.what;
    }
}

TEST_F(ImportFileListWindow, FilesDraggedFromAnotherProgramAreNotTaken) {
    // `source` is the folder that OneFileImport creates and imports from, so a copied file would
    // turn up there.
    const fs::path source = folder_ / "card", outside = folder_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "new.jpg") << "picture";
    ListFrame frame;
    frame.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    OneFileImport import(folder_, frame);
    // The handler as the list's drop site calls it; no list is shown, so no thumbnail is made.
    CImportFLController controller(*import.model, &frame);
    wxWindow* list = nullptr;
    // As a file manager offers them: a URI list.
    testing_browser::UriListDrop files({win::Utf8ToWide((outside / "new.jpg").string())});
    // Plain left, left with Control, and right button: key states by which a drop target commonly
    // tells a move, a copy and a menu apart. The casts give the list a single element type.
    for (const uint32_t keys : {uint32_t(kKeyLeftButton), uint32_t(kKeyLeftButton | kKeyControl), uint32_t(kKeyRightButton)}) {
        EXPECT_EQ(controller.OnDragEnter(list, &files, keys, {20, 20}), 0u) << keys;
        EXPECT_EQ(controller.OnDragOver(list, &files, keys, {20, 20}), 0u) << keys;
        // Both copy and move are offered, so a refusal here is not for want of a permitted effect.
        EXPECT_EQ(controller.OnDropEx(list, &files, kDropEffectCopy, kDropEffectCopy | kDropEffectMove, {20, 20}), 0) << keys;
        EXPECT_FALSE(controller.OnDrop(list, &files, kDropEffectCopy, {20, 20})) << keys;
    }
    // No copy was made, the original was not moved away, and the model still counts only a.jpg.
    EXPECT_FALSE(fs::exists(source / "new.jpg"));
    EXPECT_TRUE(fs::exists(outside / "new.jpg"));
    EXPECT_EQ(import.model->GetItemCount(1), 1);
}

}  // namespace
}  // namespace ImportFLControllerTest_cpp
