// The manage-mode list window over a controller, an item source and an owner of the test's own:
// the six styles in two colour schemes and the header, grid, hot, pressed, empty and icon-name
// states against reference pictures; the icon style's repaint bound; the visible ranges handed to
// the owner and taken by another thread; and the converted pictures made once per item and size.
// The registry and the DIB manager come from the environments of this binary's other files.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListControllerBase.h"
#include "MadePicture.h"
#include "ImageLib/DIBManager.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"

namespace AdvancedFileListCtrlTest_cpp {
namespace {
namespace {

class Frame : public IFileListFrame {
public:
    Frame() : options(L"Software\\LumvueTest\\AdvancedList" + std::to_wstring(++s_frames)), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return nullptr; }
    CImageCache* GetImageCache() override { return &cache; }
    bool SortViewFilter(int32_t, BOOL) override { return true; }
    BOOL GetFolderRunFlag() override { return 0; }
    static inline int s_frames = 0;
    COptions options;
    CImageCache cache;
};

// A controller whose groups are the first letters of the names (field 1 groups that way), whose
// pictures are made by the test and asked for only from what it holds (the cached-only rule).
class Controller : public CFileListControllerBase, public IAFLThumnailController, public IAdvancedFileListOwner {
public:
    explicit Controller(Frame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0) {
        // The texts of the columns through a metadata handler of the test's own.
        handler.Load();
        m_texts = FileListTexts(frame.options.GetFileListOptions(), &handler);
    }
    void GetColumnTitle(int column, std::wstring& out) override {
        int tag = -1;
        out = GetColumnTag(column, &tag) ? handler.GetFieldName(tag) : std::wstring();
    }
    CMetadataHandler handler;
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}

    void Fill(const std::vector<std::wstring>& names, bool grouped) {
        CDirRefTable items;
        for (const std::wstring& name : names) {
            FindData data;
            data.name = name;
            DirEntryRefCountPtr item(new CDirEntry(L"/photos/" + name, data));
                // The detail columns' values: a title, a kind and a size made from the name.
            const std::pair<int32_t, std::wstring> values[] = {
                {5, name.substr(0, name.find(L'.'))}, {9, L"JPEG image"}, {10, std::to_wstring(name.size() * 1000) + L" KB"}};
            for (const auto& [tag, text] : values)
                item->SetMetadataValue(tag, MetadataValue(handler.GetField(tag), text), 0, true);
            items.Add(item);
        }
        m_items = items;
        m_groups.RemoveAll();
        m_groups.SetField(grouped ? 1 : -1);
        for (int i = 0; i < items.GetCount(); ++i) m_groups.AddItem(items.GetAt(i));
        RebuildIdMap();
    }
    CGroupTable* Groups() { return &m_groups; }
    void SetPicture(int group, int item, CDIBPtr picture) { pictures[{group, item}] = std::move(picture); }

    // IAFLThumnailController.
    CDIBPtr GetThumbnailImageLarge(int group, int item) override { return GetThumbnailImage(group, item); }
    CDIBPtr GetThumbnailImage(int group, int item) override {
        ++asked;
        auto it = pictures.find({group, item});
        return it == pictures.end() ? CDIBPtr() : it->second;
    }
    int GetItemIconIndex(int, int) override { return -1; }
    IconRef GetItemIcon(int, int, BOOL) override { return {}; }
    SIZE GetItemDimensions(int, int) override { return SIZE{4, 3}; }
    BOOL GetThumbsLineText(int, int, int, std::wstring&) override { return 0; }
    BOOL GetTilesLineText(int group, int item, int i, std::wstring& out) override {
        out = L"Line " + std::to_wstring(i + 1);
        return i < 2;
    }
    void DrawOverlays(int, int, wxDC&, const wxRect&, BOOL) override {}

    // IAdvancedFileListOwner.
    void SetVisibleRanges(const std::vector<AdvancedFileList::GroupRange>& ranges, int maxCells) override {
        visible = ranges;
        cells = maxCells;
        ++rangeCalls;
    }
    bool GetGroupName(int group, std::wstring& name) override { return m_groups.GetGroupName(group, name); }
    bool GetCategoryName(int category, std::wstring& name) override {
        if (category != 7) return false;
        name = L"Holidays";
        return true;
    }
    bool IsCustomSortOrder() override { return false; }

    std::map<std::pair<int, int>, CDIBPtr> pictures;
    int asked = 0;
    std::vector<AdvancedFileList::GroupRange> visible;
    int cells = 0, rangeCalls = 0;
};

const wxFont& TestFont() {
    static const wxFont font(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
    return font;
}

// Twelve items in three groups: A (5), B (4) and C (3); pictures for the first two of each.
const std::vector<std::wstring> kNames = {L"Apple.jpg", L"Apricot.jpg", L"Avocado.jpg", L"Almond.jpg", L"Anise.jpg",
                                          L"Banana.jpg", L"Basil.jpg", L"Bean.jpg", L"Beet.jpg",
                                          L"Cherry.jpg", L"Chive.jpg", L"Clementine with a long name.jpg"};

struct Fixture {
    explicit Fixture(const wxSize& size) {
        // The program's own texts (counts, messages), for this window's life only.
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", texts, error))
            << wxString(error);
        SetDefaultResourceModule(&texts);
        window = new wxFrame(nullptr, wxID_ANY, "advanced list", wxDefaultPosition, wxSize(size.x + 40, size.y + 60));
        {
            auto thumbs = frame.options.GetThumbnailOptions();
            thumbs.Lock()->m_thumbWidth = 80;
        }
        controller = std::make_unique<Controller>(frame);
        controller->Fill(kNames, true);
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < 2; ++i) controller->SetPicture(g, i, MakePicture(80, 60, g * 2 + i));
        list = new CAdvancedFileListCtrl(window, controller.get(), controller.get(), controller.get());
        list->SetListFont(TestFont());
        list->SetSize(0, 0, size.x, size.y);
        list->Model().m_bAnimate = false;
        controller->SetList(list, list);
        window->Show();
        wxTheApp->Yield(true);
    }
    ~Fixture() {
        wxTheApp->Yield(true);
        controller->StopThumbnailThread(2000);
        controller->SetList(nullptr, nullptr);
        list->Shutdown();
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetDefaultResourceModule(nullptr);
    }
    void Style(int style) {
        frame.options.GetFileListOptions().Lock()->m_flStyle = style;
        list->ApplyStyle();
    }
    void Build(std::vector<std::wstring> collapsed = {}) {
        if (!collapsed.empty()) {
            // Collapse by name through the list's own memory of collapsed groups.
            list->BuildRows(controller->Groups());
            for (int r = 0; r < list->Model().RowCount(); ++r) {
                std::wstring name;
                const Item_Tag& t = list->Model().Row(r);
                if (t.type == 2 && controller->GetGroupName(t.group, name) &&
                    std::find(collapsed.begin(), collapsed.end(), name) != collapsed.end())
                    list->Model().Row(r).expanded = 0;
            }
            list->RememberCollapsedGroups();
        }
        list->BuildRows(controller->Groups());
    }
    wxImage Picture() {
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            list->Render(dc);
            if (list->Model().IsHeaderShown()) {
                wxBitmap header(list->Header()->GetClientSize().x, CHeaderWnd::kHeight, 24);
                wxMemoryDC hdc(header);
                list->Header()->Render(hdc);
                hdc.SelectObject(wxNullBitmap);
                dc.DrawBitmap(header, 0, 0);
            }
        }
        return bitmap.ConvertToImage();
    }
    ResourceModule texts;
    Frame frame;
    std::unique_ptr<Controller> controller;
    wxFrame* window = nullptr;
    CAdvancedFileListCtrl* list = nullptr;
};

void Paste(wxImage& gallery, const wxImage& part, int x, int y) { gallery.Paste(part, x, y); }

TEST(AdvancedFileListWindow, SixStylesInTwoSchemes) {
    const wxSize cell(360, 300);
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        Fixture f(cell);
        {
            ColumnInfoTable columns;
            for (int32_t tag : {5, 9, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
            f.frame.options.GetFileListOptions().Lock()->SetColumns(columns);
        }
        f.list->InsertColumns();
        wxImage gallery(cell.x * 3, cell.y * 2);
        for (int style = 0; style < 6; ++style) {
            f.Style(style);
            f.Build({L"B"});
            // The collapsed names are used once.
            f.list->BuildRows(f.controller->Groups());
            f.Build({L"B"});
            f.list->Model().SelectRow(2, true, true);
            f.list->Model().SetFocusedRow(1);
            Paste(gallery, f.Picture(), (style % 3) * cell.x, (style / 3) * cell.y);
        }
        EXPECT_TRUE(MatchesReference(gallery, "advanced-list-styles-scheme" + std::to_string(scheme)));
    }
    SetUiColorScheme(0);
}

TEST(AdvancedFileListWindow, GridHotHeaderPressedSortEmptyAndLongNames) {
    SetUiColorScheme(0);
    const wxSize cell(360, 240);
    Fixture f(cell);
    {
        ColumnInfoTable columns;
        for (int32_t tag : {5, 9, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
        auto lock = f.frame.options.GetFileListOptions().Lock();
        lock->SetColumns(columns);
        lock->m_showGrid = 1;
        lock->m_fullRowSelect = 0;
    }
    f.list->InsertColumns();
    wxImage gallery(cell.x * 3, cell.y * 2);

    // Details with the grid and without full-row selection: only the name cell is highlighted.
    f.Style(1);
    f.Build();
    f.list->Model().SelectRow(2, true, true);
    Paste(gallery, f.Picture(), 0, 0);

    // A hot group header (whole header) and a hot button.
    f.Style(0);
    f.Build();
    const wxImage plain = f.Picture();
    f.list->SetHotHeaderRow(0, false);
    const wxImage hot = f.Picture();
    Paste(gallery, hot, cell.x, 0);
    // The hot header is tinted towards its text colour: in scheme 0 (dark text on a light
    // header) it is darker than the same header when it is not hot.
    RECT header;
    ASSERT_TRUE(f.list->GetItemRect(0, &header));
    const int hx = 200, hy = (header.top + header.bottom) / 2 + 3;
    EXPECT_GT(int(plain.GetRed(hx, hy)) + plain.GetGreen(hx, hy) + plain.GetBlue(hx, hy),
              int(hot.GetRed(hx, hy)) + hot.GetGreen(hx, hy) + hot.GetBlue(hx, hy) + 5);
    f.list->SetHotHeaderRow(-1, false);

    // A pressed header item with the sort triangle.
    f.frame.options.GetFileListOptions().Lock()->m_sortIndexSuppressed = 0;
    f.controller->SetSortColumn(1);
    f.Style(1);
    f.Build();
    f.list->UpdateColumns(false);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(f.list->Header()->ColumnRect(1).GetPosition() + wxPoint(10, 5));
    down.m_leftDown = true;
    f.list->Header()->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(f.list->Header()->PressedColumn(), 1);
    Paste(gallery, f.Picture(), cell.x * 2, 0);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(down.GetPosition());
    f.list->Header()->GetEventHandler()->ProcessEvent(up);

    // The empty list with its icon: message 212 with a known category.
    f.Style(0);
    f.list->StoreListMessage(212, 7, 1);
    f.list->ClearRows();
    Paste(gallery, f.Picture(), 0, cell.y);

    // A long focused name in the icon style wraps under its icon; unfocused it is cut.
    f.Style(3);
    f.Build({L"A", L"B"});
    f.list->Model().DeselectAll();
    const int longRow = int(kNames.size()) + 2;  // the last item row (three headers before it)
    f.list->Model().SetFocusedRow(longRow);
    f.list->EnsureVisible(longRow);
    Paste(gallery, f.Picture(), cell.x, cell.y);
    f.list->Model().SetFocusedRow(longRow - 1);
    Paste(gallery, f.Picture(), cell.x * 2, cell.y);
    EXPECT_TRUE(MatchesReference(gallery, "advanced-list-states"));
}

TEST(AdvancedFileListWindow, AFocusedNameTheClipCutsAsksForOneFullRepaintOnly) {
    Fixture f(wxSize(360, 420));
    f.Style(3);
    f.Build();
    f.list->Model().DeselectAll();
    const int longRow = int(kNames.size()) + 2;
    f.list->Model().SetFocusedRow(longRow);
    f.list->EnsureVisible(longRow);
    f.list->Refresh();
    f.list->Update();
    RECT r;
    ASSERT_TRUE(f.list->GetItemRect(longRow, &r));
    const int before = f.list->PaintCount();
    // A repaint of the top of the name only: the expanded name does not fit the clip box.
    f.list->RefreshRect(wxRect(r.left, r.top + 36, r.right - r.left, 8), false);
    for (int i = 0; i < 50; ++i) {
        f.list->Update();
        wxTheApp->Yield(true);
    }
    EXPECT_EQ(f.list->RepaintRequests(), 1);
    EXPECT_LE(f.list->PaintCount() - before, 4);

    // A name below the client area's bottom is drawn clipped and asks for nothing.
    f.list->SetSize(360, r.top + 45);
    f.list->Refresh();
    for (int i = 0; i < 20; ++i) {
        f.list->Update();
        wxTheApp->Yield(true);
    }
    EXPECT_LE(f.list->RepaintRequests(), 2);
}

TEST(AdvancedFileListWindow, VisibleRangesGoToTheOwnerAndTheThumbnailThread) {
    Fixture f(wxSize(360, 240));
    f.Style(0);
    f.Build({L"B"});
    const CGroupingListModel& m = f.list->Model();
    ASSERT_GE(m.LastVisibleRow(), m.FirstVisibleRow());
    const auto expected = AdvancedFileList::VisibleGroupRanges(
        std::span<const Item_Tag>(&m.Row(0), size_t(m.RowCount())), true, m.FirstVisibleRow(), m.LastVisibleRow());
    f.controller->visible.clear();
    f.list->RequestVisibleRanges(true);
    EXPECT_EQ(f.controller->visible, expected);
    // Groups A and C meet the rows; B is collapsed.
    ASSERT_FALSE(expected.empty());
    for (const auto& range : expected) EXPECT_NE(range.group, 1);
    EXPECT_GT(f.controller->cells, 0);

    // The thumbnail thread takes the flat ranges while the window keeps reporting.
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    std::thread fetcher([&] {
        CVisibleRangeArray ranges;
        while (!done) {
            if (f.list->TakeChangedRanges(ranges)) {
                EXPECT_FALSE(ranges.empty());
                ++taken;
            }
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) {
        f.list->Model().OnVScroll(i % 2 ? GL_LINEUP : GL_LINEDOWN);
        f.list->RequestVisibleRanges(true);
    }
    done = true;
    fetcher.join();
    CVisibleRangeArray last;
    if (f.list->TakeChangedRanges(last)) ++taken;
    EXPECT_GE(taken.load(), 1);

    // Details report no triples but still the flat ranges.
    f.Style(1);
    f.controller->rangeCalls = 0;
    f.list->RequestVisibleRanges(true);
    EXPECT_EQ(f.controller->rangeCalls, 0);
    EXPECT_TRUE(f.list->TakeChangedRanges(last));
}

TEST(AdvancedFileListWindow, EachPictureIsConvertedOnceWhileScrollingAndAgainAfterASizeChange) {
    Fixture f(wxSize(360, 200));
    // Every item has its picture in an ungrouped list long enough to scroll.
    std::vector<std::wstring> names;
    for (int i = 0; i < 60; ++i) names.push_back(L"p" + std::to_wstring(100 + i) + L".jpg");
    f.controller->Fill(names, false);
    f.controller->pictures.clear();
    for (int i = 0; i < 60; ++i) f.controller->SetPicture(0, i, MakePicture(80, 60, i % 6));
    f.Style(0);
    f.Build();
    CDeviceBitmapCache& cache = f.list->BitmapCache();
    std::set<int> seen;
    auto paint = [&] {
        const CGroupingListModel& m = f.list->Model();
        for (int r = m.FirstVisibleRow(); r <= m.LastVisibleRow(); ++r) seen.insert(r);
        f.Picture();
    };
    paint();
    const uint64_t first = cache.Conversions();
    EXPECT_GT(first, 0u);
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 6; ++i) {
            f.list->Model().OnVScroll(GL_PAGEDOWN);
            paint();
        }
        for (int i = 0; i < 6; ++i) {
            f.list->Model().OnVScroll(GL_PAGEUP);
            paint();
        }
    }
    // One conversion per item seen, however often it was painted.
    EXPECT_EQ(cache.Conversions(), seen.size());
    // A redraw named by the fetcher drops that item's picture only.
    // (the row is in view, so it is painted at once and converted again, once).
    const uint64_t converted = cache.Conversions();
    f.list->RedrawItemNow(0);
    EXPECT_EQ(cache.Conversions(), converted + 1);
    f.list->RedrawItemNow(0);
    EXPECT_EQ(cache.Conversions(), converted + 2);
    // A new thumbnail size converts again.
    const uint64_t before = cache.Conversions();
    f.frame.options.GetThumbnailOptions().Lock()->m_thumbWidth = 96;
    f.list->RefreshCellSize();
    EXPECT_EQ(cache.Size(), 0u);
    paint();
    EXPECT_GT(cache.Conversions(), before);
}

// A repaint of the same screen is not another whole screen; the same items listed again are.
TEST(AdvancedFileListWindow, TheSameItemsListedAgainAreANewWholeScreen) {
    CAdvancedFileListCtrl::WatchWholeScreens();
    Fixture f(wxSize(360, 400));
    f.Style(0);
    f.Build();
    const auto repaint = [&] {
        const int paints = f.list->PaintCount();
        f.list->Refresh();
        return testing_frame::PumpUntil([&] { return f.list->PaintCount() > paints; });
    };
    ASSERT_TRUE(repaint());
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return f.list->CountWholeScreens() > 0; }));
    const int screens = f.list->CountWholeScreens();
    const std::vector<int32_t> screen = f.list->LastWholeScreen();
    ASSERT_TRUE(repaint());
    EXPECT_EQ(f.list->CountWholeScreens(), screens);
    f.list->ClearRows();
    f.Build();
    ASSERT_TRUE(repaint());
    EXPECT_TRUE(testing_frame::PumpUntil([&] { return f.list->CountWholeScreens() == screens + 1; }));
    EXPECT_EQ(f.list->LastWholeScreen(), screen);
}

TEST(AdvancedFileListWindow, ListRowsAnswerForTheirItems) {
    Fixture f(wxSize(360, 240));
    f.Style(1);
    f.Build({L"B"});
    int group = -1, position = -1;
    EXPECT_FALSE(f.list->GetItemAtRow(0, &group, &position));  // a header
    EXPECT_TRUE(f.list->GetItemAtRow(2, &group, &position));
    EXPECT_EQ(group, 0);
    EXPECT_EQ(position, 1);
    EXPECT_TRUE(f.list->GetItemAtRow(7, &group, &position));  // in the collapsed group
    EXPECT_EQ(group, 1);
    EXPECT_FALSE(f.list->GetItemAtRow(15, &group, &position));
    EXPECT_FALSE(f.list->GetItemAtRow(-1, &group, &position));
    EXPECT_EQ(f.list->GetGroupOfRow(12), 2);
    EXPECT_EQ(f.list->GetGroupOfRow(99), -1);
    std::wstring text;
    EXPECT_TRUE(f.list->GetEmptyListText(10, 7, text));
    EXPECT_FALSE(f.list->GetEmptyListText(11, 7, text));
    // The busy bar sits 30 pixels below the header.
    f.list->ShowBusy(true);
    EXPECT_TRUE(f.list->IsBusyShown());
    f.list->ShowBusy(false);
    EXPECT_FALSE(f.list->IsBusyShown());
}

}  // namespace
}  // namespace
}  // namespace AdvancedFileListCtrlTest_cpp
