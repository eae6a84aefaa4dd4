// The received files' list of the scan and phone wizards over JPEGs made by the test, shown on a
// page in the test's own process: twelve files numbered 1 to 12 and numbered from 1 again after
// three went, the moves keeping their files selected and focused, the pictures of files the
// catalog keeps nothing of (again after the image cache let one go), the main list's options
// kept out, and files dragged from another program refused. Light and dark shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "Browser/DropFormats.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "DragDrop/DropSite.h"
#include "FileListUI/FileListCtrl.h"
#include "GtkTheme/ThemeVariant.h"
#include "ImportTestFrame.h"
#include "ImportUI/TwainFileList.h"
#include "ImportWindowTesting.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace TwainFileListTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;
using testing_program::kHangBound;

// The wizard's frame: its options and image cache.
class ListBrowser : public ImportTestFrame {
public:
    explicit ListBrowser(CDataManager* data)
        : ImportTestFrame(data), options(L"Software\\LumvueTest\\TwainFileList"), cache(nullptr, 64ull << 20) {}
    // Hands out a pointer to a member of this object, as GetImageCache does, so the list that uses
    // them has to be destroyed before the browser; TearDown keeps that order.
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// JPEG coding shifts colours a little, so each channel may be off by up to 23: 200 against 223
// passes, 200 against 224 does not.
bool Near(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) < 24 && std::abs(a.Green() - b.Green()) < 24 && std::abs(a.Blue() - b.Blue()) < 24;
}

// A test makes its files with Made, builds the list over them with MakeList, then reads it back in
// two ways: through the list's own answers (Labels, SelectedRows) and through the pixels captured
// from the shown window (ShowsPictures, InkWidth).
class TwainFileListWindow : public import_testing::CardFixture {
protected:
    TwainFileListWindow() : CardFixture("lumvue-twain-list") {}
    void SetUp() override {
        CardFixture::SetUp();
        // The list's colours are the scheme's.
        SetUiColorScheme(0);
        m_browser = std::make_unique<ListBrowser>(&m_data);
        m_window = new wxFrame(nullptr, wxID_ANY, "organise page", wxPoint(0, 0), wxSize(640, 480));
        m_page = new wxPanel(m_window);
    }
    void TearDown() override {
        // The list goes first because it was built on both m_browser and m_page. The browser goes
        // last, after the base class has torn down its part.
        m_list.reset();
        SetUiColorScheme(0);
        SetThemeVariant(ThemeVariant::kLight);
        CardFixture::TearDown();
        m_browser.reset();
    }

    // `count` JPEGs made in the card folder, as the page hands them over.
    CDirRefTable Made(int count) {
        import_testing::MakeJpegs(m_source, count, 120, 90, 4);
        CDirRefTable items;
        // File i is named IMG_(100 + i).jpg, so index 3 is IMG_103.jpg. The tests use this index
        // as the identity of a file, whatever row it moves to.
        for (int i = 0; i < count; ++i)
            items.Add(m_data.GetDirEntry(win::Utf8ToWide((m_source / ("IMG_" + std::to_string(100 + i) + ".jpg")).string())));
        return items;
    }
    void MakeList(const CDirRefTable& items, bool numbered) {
        m_list = std::make_unique<CTwainFileList>(m_browser.get(), m_page, wxRect(10, 10, 600, 420));
        m_list->SetNumbered(numbered);
        m_list->AddItems(items);
        m_window->Show();
    }
    CFileListCtrl& Ctrl() { return *m_list->GetList(); }
    // A row without a rectangle fails the test here and yields an empty rectangle, so even a wait
    // that polls a cell's width may ask only for rows that exist.
    wxRect Cell(int row) {
        RECT r{};
        EXPECT_TRUE(Ctrl().GetItemRect(row, &r)) << row;
        return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The label's place in the cell of `row`.
    wxRect LabelOf(int row) {
        wxSize thumb;
        m_list->GetThumbSize(&thumb);
        // The painter gives the label's rectangle relative to the cell for the current thumbnail
        // size; the cell's top left corner is added below to place it in the window.
        const RECT label = Ctrl().Painter().GetLabelRect(thumb.x, thumb.y, 0);
        return wxRect(Cell(row).GetTopLeft() + wxPoint(label.left, label.top),
                      wxSize(label.right - label.left, label.bottom - label.top));
    }
    // Whether each row shows the picture of file `made[row]` with its label below, as the screen
    // shows it (a made thumbnail is drawn at once, the rest of the cell with the next paint).
    bool ShowsPictures(const std::vector<int>& made) {
        const wxImage shot = testing_frame::CaptureClient(&Ctrl());
        if (!shot.IsOk()) return false;
        for (size_t row = 0; row < made.size(); ++row) {
            const wxRect cell = Cell(int(row));
            // The middle of the picture above the label.
            const wxPoint centre(cell.x + cell.width / 2, (cell.y + LabelOf(int(row)).y) / 2);
            // Reading a pixel outside the image is not allowed, so a cell whose centre lies beyond
            // the captured area counts as not shown.
            if (!wxRect(shot.GetSize()).Contains(centre)) return false;
            // The picture alone is not enough, as the label can come with a later paint; a label
            // without ink keeps the wait going.
            if (!Near(wxColour(shot.GetRed(centre.x, centre.y), shot.GetGreen(centre.x, centre.y), shot.GetBlue(centre.x, centre.y)),
                      import_testing::MadeJpegColour(made[row])) ||
                InkWidth(shot, int(row)) == 0)
                return false;
        }
        return true;
    }
    // How many pixel columns the label text of `row` spans in `shot`.
    int InkWidth(const wxImage& shot, int row) {
        // Clipped to the shot so that the pixel reads below stay inside the image; nothing left
        // after clipping counts as no ink.
        const wxRect label = LabelOf(row).Intersect(wxRect(shot.GetSize()));
        if (label.IsEmpty()) return 0;
        const auto pixel = [&](int x, int y) { return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
        // The label's top left pixel stands for the background, and every pixel that differs from
        // it at all counts as ink.
        const wxColour back = pixel(label.x, label.y);
        // Both ends start crossed over, so a label without ink comes out as 0. For columns 10 to
        // 19 they start at 20 and 9, which gives -10 and is raised to 0; ink from column 12 to 15
        // gives 4, gaps between digits included.
        int left = label.GetRight() + 1, right = label.x - 1;
        for (int y = label.y; y <= label.GetBottom(); ++y)
            for (int x = label.x; x <= label.GetRight(); ++x)
                if (pixel(x, y) != back) left = std::min(left, x), right = std::max(right, x);
        return std::max(0, right - left + 1);
    }
    std::vector<std::wstring> Labels() {
        std::vector<std::wstring> labels(size_t(m_list->GetItemCount(1)));
        for (size_t i = 0; i < labels.size(); ++i) m_list->GetItemName(int(i), labels[i]);
        return labels;
    }
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        // The row found is the start of the next search; -1 begins before the first row and a
        // negative answer ends the loop.
        for (int row = Ctrl().GetNextSelected(-1); row >= 0; row = Ctrl().GetNextSelected(row)) rows.push_back(row);
        return rows;
    }
    void Select(const std::vector<int>& rows, int focus) {
        // Cleared first, so that the selection is exactly `rows` and nothing is left from an
        // earlier step.
        Ctrl().ClearSelections();
        for (const int row : rows) Ctrl().SetItemState(row, IFileListView::kSelected, IFileListView::kSelected);
        Ctrl().FocusItem(focus);
    }
    void Shoot(const std::string& name) {
        for (const auto& [variant, scheme, look] :
             {std::tuple{ThemeVariant::kLight, 0, "light"}, std::tuple{ThemeVariant::kDark, 2, "dark"}}) {
            // The toolkit's theme and the program's colour scheme are separate settings, so both
            // are switched before the list is told to read its colours again.
            SetThemeVariant(variant);
            SetUiColorScheme(scheme);
            Ctrl().OnOptionsChanged();
            Ctrl().Refresh();
            // The list's free corner in the scheme's background: the list painted anew.
            const COLORREF back = m_list->GetThumbnailBackColor();
            const wxColour wanted(GetRValue(back), GetGValue(back), GetBValue(back));
            // Waits for the new background before the shot is saved, as the repaint comes later
            // than the request. The colour is compared exactly, since a painted background has no
            // JPEG loss. A timeout is reported, but the shot is still saved.
            EXPECT_TRUE(PumpUntil([&] {
                const wxImage shot = testing_frame::CaptureClient(&Ctrl());
                const wxPoint corner(shot.GetWidth() - 3, shot.GetHeight() - 3);
                return shot.IsOk() && wxColour(shot.GetRed(corner.x, corner.y), shot.GetGreen(corner.x, corner.y),
                                               shot.GetBlue(corner.x, corner.y)) == wanted;
            })) << look;
            import_testing::SaveShot(m_window, "twain-file-list-" + name + "-" + look);
        }
        // Back to the light look, so that the steps after a shot run under the same colours as
        // those before it.
        SetUiColorScheme(0);
        SetThemeVariant(ThemeVariant::kLight);
        Ctrl().OnOptionsChanged();
    }

    std::unique_ptr<ListBrowser> m_browser;
    wxPanel* m_page = nullptr;
    std::unique_ptr<CTwainFileList> m_list;
};

// The end is left out: Range(3, 12) gives the nine numbers 3 to 11.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

std::vector<std::wstring> Numbers(int count) {
    std::vector<std::wstring> out;
    for (int i = 1; i <= count; ++i) out.push_back(std::to_wstring(i));
    return out;
}

TEST_F(TwainFileListWindow, TwelveFilesAreNumberedFromOneAndFromOneAgainAfterThreeWent) {
    const CDirRefTable made = Made(12);
    MakeList(made, true);
    ASSERT_EQ(m_list->GetItemCount(1), 12);
    EXPECT_EQ(Labels(), Numbers(12));
    ASSERT_TRUE(PumpUntil([&] { return ShowsPictures(Range(0, 12)); }, kHangBound));
    // "12" under the twelfth picture is drawn wider than "2" under the second.
    const wxImage shot = testing_frame::CaptureClient(&Ctrl());
    // Rows count from 0 and labels from 1, so row 1 carries "2" and row 11 carries "12".
    const int two = InkWidth(shot, 1), twelve = InkWidth(shot, 11);
    // Without this check a blank label of width 0 would let the comparison below pass.
    EXPECT_GT(two, 0);
    EXPECT_GT(twelve, two);
    Shoot("numbered");

    Select({0, 1, 2}, 2);
    m_list->RemoveSelected();
    EXPECT_EQ(Labels(), Numbers(9));
    CDirRefTable left;
    m_list->GetItems(left);
    ASSERT_EQ(left.GetCount(), 9);
    // With files 0 to 2 gone, row i holds the file that was at i + 3, in the old order.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(left.GetAt(i), made.GetAt(i + 3)) << i;
    // The selection went with the removed files; it does not pass to the rows that took their
    // places.
    EXPECT_TRUE(SelectedRows().empty());
    ASSERT_TRUE(PumpUntil([&] { return ShowsPictures(Range(3, 12)); }, kHangBound));
    Shoot("after-removal");

    // Without numbers a label is the file's name. Row 0 now holds file 3, hence IMG_103.jpg.
    m_list->SetNumbered(0);
    std::wstring name;
    m_list->GetItemName(0, name);
    EXPECT_EQ(name, L"IMG_103.jpg");
    m_list->Clear();
    EXPECT_EQ(m_list->GetItemCount(1), 0);
    // With nothing in the list, removing and moving leave it empty.
    m_list->RemoveSelected();
    m_list->MoveSelectionDown();
    EXPECT_EQ(m_list->GetItemCount(1), 0);
}

TEST_F(TwainFileListWindow, MovedFilesStaySelectedAndTheFocusFollowsItsFile) {
    const CDirRefTable made = Made(5);
    MakeList(made, true);
    Select({1, 2}, 2);
    // The steps build on each other: each starts from the order and selection the one before left.
    // In the first, files 1 and 2 move down as a block and file 3 goes above them, which turns 0 1
    // 2 3 4 into 0 3 1 2 4. `order` gives the file in each row; `selected` and `focus` are rows.
    const struct {
        const char* what;
        bool down;
        std::vector<int> order, selected;
        int focus;
    } steps[] = {
        {"block down", true, {0, 3, 1, 2, 4}, {2, 3}, 3},
        {"block down again", true, {0, 3, 4, 1, 2}, {3, 4}, 4},
        {"the last down stays", true, {0, 3, 4, 1, 2}, {3, 4}, 4},
        {"block up", false, {0, 3, 1, 2, 4}, {2, 3}, 3},
    };
    for (const auto& s : steps) {
        s.down ? m_list->MoveSelectionDown() : m_list->MoveSelectionUp();
        CDirRefTable items;
        m_list->GetItems(items);
        ASSERT_EQ(items.GetCount(), 5) << s.what;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(items.GetAt(i), made.GetAt(s.order[size_t(i)])) << s.what << " " << i;
        EXPECT_EQ(SelectedRows(), s.selected) << s.what;
        EXPECT_EQ(Ctrl().GetFocusedItem(), s.focus) << s.what;
        CDirRefTable selected;
        EXPECT_EQ(m_list->GetSelectedItems(&selected), int(s.selected.size())) << s.what;
    }
    // The numbers follow the places, not the files.
    EXPECT_EQ(Labels(), Numbers(5));
    // New files join at the end; the selection stays.
    m_list->AddItemsNoRedraw(Made(6));
    EXPECT_EQ(m_list->GetItemCount(1), 11);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3}));

    // The page hears of a selection the user changes (not of the moves above).
    int notices = 0;
    m_page->Bind(TWAIN_FILE_LIST_SELECTION_CHANGED, [&](wxCommandEvent& e) {
        EXPECT_EQ(e.GetId(), CTwainFileList::kSelectionChangedMessage);
        ++notices;
    });
    ASSERT_TRUE(PumpUntil([&] { return Ctrl().IsShownOnScreen(); }));
    // The count has to be 0 before the key is sent, so that a notice counted afterwards belongs to
    // the key.
    EXPECT_EQ(notices, 0);
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    right.SetEventObject(&Ctrl());
    // The key event goes straight to the control's handler, so the test does not depend on the
    // window having the keyboard.
    Ctrl().GetEventHandler()->ProcessEvent(right);
    EXPECT_TRUE(PumpUntil([&] { return notices > 0; }, kHangBound));
    // The focus was on row 3 after the last move, so the key takes it to row 4, and the selection
    // of rows 2 and 3 shrinks to that one row.
    EXPECT_EQ(SelectedRows(), (std::vector<int>{4}));
}

TEST_F(TwainFileListWindow, AFileTheCatalogKeepsNothingOfShowsItsPictureAlsoAfterTheCacheLetItGo) {
    const CDirRefTable made = Made(4);
    // The premise of the test: a picture kept by the catalog could be shown without being made
    // from the file.
    for (int i = 0; i < made.GetCount(); ++i) ASSERT_FALSE(CImageCache::KeptByCatalog(made.GetAt(i))) << i;
    MakeList(made, false);
    ASSERT_TRUE(PumpUntil([&] { return ShowsPictures(Range(0, 4)); }, kHangBound));
    Shoot("pictures");
    // The main list filled the shared cache: the picture of the third file went.
    ASSERT_TRUE(m_browser->cache.Remove(made.GetAt(2)));
    Ctrl().Refresh();
    EXPECT_TRUE(PumpUntil([&] { return ShowsPictures(Range(0, 4)); }, kHangBound));
}

TEST_F(TwainFileListWindow, TheMainListsStyleAndSpacingDoNotReachIt) {
    MakeList(Made(3), true);
    ASSERT_TRUE(PumpUntil([&] { return Cell(0).width > 0; }));
    // Cell 1 is measured because it lies after a gap: a spacing taken over from the options would
    // move it, while the first cell could stay where it is.
    const wxRect before = Cell(1);
    const struct {
        const char* what;
        int style, spacingX, spacingY, showLabels, overlay;
    } settings[] = {
        {"details", 1, 20, 30, 0, 1},
        {"list", 2, 2, 2, 1, 0},
        {"tiles", 4, 0, 9, 0, 1},
        {"thumbs plus", 5, 40, 1, 0, 0},
    };
    for (const auto& s : settings) {
        {
            // The inner block releases both locked option groups before the update is sent, so the
            // list's handling of it does not meet a lock held here.
            auto list = m_browser->options.GetFileListOptions().Lock();
            list->m_flStyle = s.style;
            auto thumbs = m_browser->options.GetThumbnailOptions().Lock();
            thumbs->m_thumbSpacingX = s.spacingX;
            thumbs->m_thumbSpacingY = s.spacingY;
            thumbs->m_showLabels = s.showLabels;
            for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbs->SetOverlay(i, s.overlay);
        }
        OptionsUpdatedUT update(0, &m_browser->options, m_browser.get());
        EXPECT_EQ(m_list->Update(nullptr, &update), 0) << s.what;
        // Whatever re-reads the options reads the list's own answers.
        Ctrl().OnOptionsChanged();
        EXPECT_EQ(Cell(1), before) << s.what;
        wxSize spacing;
        m_list->GetThumbSpacing(&spacing);
        EXPECT_EQ(spacing, wxSize(5, 5)) << s.what;
        // The options now hold 1, 2, 4 or 5, so an answer of 0 cannot come from them.
        EXPECT_EQ(m_list->GetViewStyle(), 0) << s.what;
        EXPECT_TRUE(m_list->IsThumbnailsMode() && m_list->IsPictureMode()) << s.what;
        EXPECT_FALSE(m_list->IsDetailsMode() || m_list->IsTilesMode() || m_list->IsThumbsPlusMode()) << s.what;
        EXPECT_FALSE(m_list->IsFilmstripMode() || m_list->IsAnyOverlayShown() || m_list->IsThumbsModeTextShown()) << s.what;
        EXPECT_TRUE(m_list->GetShowLabels()) << s.what;
        EXPECT_EQ(m_list->GetItemCount(1), 3) << s.what;
    }
}

TEST_F(TwainFileListWindow, FilesDraggedFromAnotherProgramAreRefused) {
    const CDirRefTable made = Made(2);
    const fs::path outside = folder_ / "outside";
    import_testing::MakeJpegs(outside, 1, 50, 40, 0);
    MakeList(made, true);
    ASSERT_TRUE(PumpUntil([&] { return Cell(0).width > 0; }));
    // A point 20 pixels inside the first cell, so the drag is over a listed file and not over the
    // empty background.
    const wxPoint at = Cell(0).GetPosition() + wxPoint(20, 20);
    // What the toolkit's drop site hands over for a file manager's drag: its URI list.
    const std::string uris = win::WriteUriList({win::Utf8ToWide((outside / "IMG_100.jpg").string())});
    const dragdrop::Snapshot data{{dropformat::kUriList, std::vector<uint8_t>(uris.begin(), uris.end())}};
    // The left button, the left button with Ctrl and the right button are tried in turn, since
    // keys and buttons can change what a drop means.
    for (const uint32_t keys : {uint32_t(kKeyLeftButton), uint32_t(kKeyLeftButton | kKeyControl), uint32_t(kKeyRightButton)}) {
        dragdrop::DragState state;
        state.keyState = keys;
        // The source allows copy, move and link, so an answer of 0 is the list's own refusal and
        // not a lack of a common effect.
        state.sourceEffects = kDropEffectCopy | kDropEffectMove | kDropEffectLink;
        CMyDropTarget& site = m_list->GetDropSite();
        EXPECT_EQ(site.Enter(data, state, at.x, at.y), 0u) << keys;
        EXPECT_EQ(site.Over(state, at.x + 5, at.y), 0u) << keys;
        // The drop is delivered even though Enter and Over refused it, with copy as the effect;
        // the answer must still be 0.
        EXPECT_EQ(site.Drop(state, kDropEffectCopy, at.x + 5, at.y), 0u) << keys;
        site.Leave();
    }
    EXPECT_EQ(m_list->GetItemCount(1), 2);
    EXPECT_EQ(import_testing::CountFiles(m_source), 2u);
    // A drop taken as a move would have removed the file from its folder.
    EXPECT_TRUE(fs::exists(outside / "IMG_100.jpg"));
}

}  // namespace
}  // namespace TwainFileListTest_cpp
