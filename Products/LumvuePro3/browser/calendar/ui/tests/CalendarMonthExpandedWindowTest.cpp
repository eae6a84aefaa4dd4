// The expanded month in the least view on the test's own X server, over January to March 2005
// with items on some days of March, the data tests' fake catalog (whose files find their records
// by path) and an image cache whose pictures are plain colours: both layouts in both schemes, the
// arrows stepping within the collection, drops of files onto days and the removal of a day's
// picture, each shown in the cell once the picture is ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

#include <wx/frame.h>

#include "Browser/DropFormats.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarMonthExpanded.h"
#include "BrowserCalendarUI/CalendarMonthExpandedCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarCatalogFiles.h"
#include "CalendarCatalogFixtures.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/ImageCache.h"
#include "Foundation/ResourceBundle.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"

namespace CalendarMonthExpandedWindowTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace testing_frame;
using calendar_test::FileListSource;
using calendar_test::At;
using calendar_test::Keep;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarMonthExpandedWindowTest";
const wxColour kSun(240, 190, 70);  // the placeholder's
const wxColour kRed(220, 30, 30), kBlue(30, 60, 220);  // the pictures of a.jpg and b.jpg

class PictureFrame : public calendar_test::RecordingFrame {
public:
    PictureFrame() : RecordingFrame(kKey) {}
    CDataManager* GetDataManager() override { return manager; }
    CImageCache* GetImageCache() override { return images.get(); }
    CDataManager* manager = nullptr;
    std::unique_ptr<CImageCache> images;
};

CDIBPtr Plain(const wxColour& colour, int width, int height) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = dib->GetScanLine(y) + 3 * x;
            p[0] = uint8_t(colour.Blue()), p[1] = uint8_t(colour.Green()), p[2] = uint8_t(colour.Red());
        }
    }
    return dib;
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 24) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class CalendarExpandedWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarExpandedWindow() : CalendarWindowHarness("calendar-expanded") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        InitDIBManager();
        // The bundle's arrows, placeholder and menu.
        ASSERT_TRUE(m_files.Open("calendar-expanded", {"a.jpg", "b.jpg", "clip.mp4"}));
        frame_.manager = m_manager.get();
        frame_.images = std::make_unique<CImageCache>(nullptr, uint64_t(1) << 30);
        frame_.images->SetCapacity(64);
        frame_.images->SetLoader([](const DirEntryRefCountPtr& item, int32_t, int32_t) {
            return Plain(item->GetName() == L"a.jpg" ? kRed : kBlue, 240, 160);
        });
        for (int day : {3, 9, 14, 21, 31}) cache_.Set(At(2005, 3, day), day == 14 ? 2 : 1);
        cache_.Set(At(2005, 1, 20), 4);
    }
    void TearDown() override {
        if (host_) host_->Destroy();
        host_ = nullptr;
        Pump();
        frame_.images.reset();
        m_files.Close();
        CalendarWindowHarness::TearDown();
        ShutdownDIBManager();
    }
    // The view in the expanded mode over January to March 2005; the latest month shows first.
    void Open(wxSize size) {
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), size);
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, -1);
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        sheet_ = dynamic_cast<CCalendarMonthExpandedCtrl*>(view_->GetControl(kCalendarExpandedCtrl));
        ASSERT_NE(sheet_, nullptr);
        view_->SetMode(kCalendarExpandedViewMode);
        host_->Show();
        ASSERT_TRUE(PumpUntil([&] { return sheet_->IsShownOnScreen() && sheet_->GetSize().y > 100; }));
        cache_.SendRange(At(2005, 1, 1), At(2005, 3, 31, 23, 59, 59));
        ASSERT_TRUE(PumpUntil([&] {
            return First() == At(2005, 3, 1) && sheet_->GetDateCount(At(2005, 3, 14)) == 2 &&
                   sheet_->GetLayout().RowCount > 0;
        }));
    }
    CalDateTime First() const {
        CalDateTime first;
        sheet_->GetFirstDate(&first);
        return first;
    }
    // The middle of a day's cell of the last paint, in client coordinates.
    wxPoint CentreOf(int day) const {
        const int index = day - CalendarMonthFirstCellDay(2005, 3, 0);
        const RECT cell = CalendarExpandedDayCell(sheet_->GetLayout(), index / 7, index % 7);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + 4};
    }
    wxColour ShownAt(wxPoint at) {
        const wxImage shot = CaptureClient(sheet_);
        if (!shot.IsOk() || at.x >= shot.GetWidth() || at.y >= shot.GetHeight()) return wxColour();
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    }
    std::string ScreenAt(wxPoint client) const {
        const wxPoint p = sheet_->ClientToScreen(client);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
    fs::path File(const char* name) const { return m_files.File(name); }
    int64_t Asset(const char* name) { return m_files.Asset(name); }
    // The catalog's record of 14 March: its picture, 0 for none.
    int64_t StoredPicture() {
        const auto found = m_catalog.records.find(CDBDate(calendar_test::Stamp(At(2005, 3, 14))).GetValue());
        return found == m_catalog.records.end() ? 0 : found->second.AssetID;
    }

    calendar_test::CatalogFiles m_files;
    calendar_test::InfoCatalog& m_catalog = m_files.catalog;
    std::unique_ptr<CDataManager>& m_manager = m_files.manager;
    PictureFrame frame_;
    calendar_test::CountingCache cache_;
    CCalendarView* view_ = nullptr;
    CCalendarMonthExpandedCtrl* sheet_ = nullptr;
};

TEST_F(CalendarExpandedWindow, SheetsInBothLayoutsAndSchemes) {
    LetToolkitFollowUiColorScheme();
    struct Layout {
        wxSize size;
        bool large;
        const char* name;
    } layouts[] = {{wxSize(760, 470), true, "large"}, {wxSize(340, 330), false, "small"}};
    for (const Layout& layout : layouts) {
        for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
            SCOPED_TRACE(std::string(layout.name) + " " + scheme.name);
            ApplyUiColorScheme(scheme.scheme);
            Open(layout.size);
            EXPECT_EQ(sheet_->GetLayout().IsLarge(), layout.large);
            wxImage shot;
            // The days with items show the placeholder (no picture is chosen nor found).
            ASSERT_TRUE(PumpUntil([&] {
                shot = CaptureClient(sheet_);
                return shot.IsOk() && calendar_test::DistinctColours(shot, kSun) > 5 * 5;
            }));
            Keep(shot, (std::string("calendar-expanded-") + layout.name + "-" + scheme.name + ".png").c_str());
            if (layout.large) {
                // The arrows stand beside the widest month's title.
                EXPECT_FALSE(sheet_->GetLayoutRect().IsEmpty());
                const CalendarExpandedTitleBoxes boxes =
                    CalendarExpandedBoxesFor(sheet_->GetLayout(), sheet_->GetLayoutRect().width);
                const wxImage arrow = shot.GetSubImage(wxRect(boxes.Previous.left, boxes.Previous.top, 24, 24));
                EXPECT_LT(calendar_test::DistinctColours(arrow, sheet_->GetColor(CCalendarBaseCtrl::kCellFill)), 24 * 24 - 20);
            }
            host_->Destroy();
            host_ = nullptr;
            Pump();
        }
    }
}

TEST_F(CalendarExpandedWindow, TheArrowsStepWithinTheCollection) {
    if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
    Open(wxSize(760, 470));
    const CalendarExpandedTitleBoxes boxes = CalendarExpandedBoxesFor(sheet_->GetLayout(), sheet_->GetLayoutRect().width);
    const wxPoint previous((boxes.Previous.left + boxes.Previous.right) / 2, (boxes.Previous.top + boxes.Previous.bottom) / 2);
    const wxPoint next((boxes.Next.left + boxes.Next.right) / 2, (boxes.Next.top + boxes.Next.bottom) / 2);
    int kind = 0;
    sheet_->HitTest(nullptr, previous.x, previous.y, &kind, nullptr);
    EXPECT_EQ(kind, kCalendarHitPreviousArrow);
    // The clicks are handled in their order: a step past an end would show in the month the
    // next click leads to.
    const auto click = [&](wxPoint at) { Output("xdotool mousemove " + ScreenAt(at) + " click 1"); };
    const auto shows = [&](const CalDateTime& month) { return PumpUntil([&] { return First() == month; }); };
    click(next);  // on the latest month: stays
    click(previous);
    EXPECT_TRUE(shows(At(2005, 2, 1))) << calendar_test::Text(First());
    click(previous);
    ASSERT_TRUE(shows(At(2005, 1, 1))) << calendar_test::Text(First());
    click(previous);  // on the earliest month: stays
    click(next);
    EXPECT_TRUE(shows(At(2005, 2, 1))) << calendar_test::Text(First());
    // Without a drag: the selection stays empty.
    EXPECT_TRUE(view_->GetCalendarSelection().GetSize() == 0);
    EXPECT_FALSE(sheet_->HasCapture());
}

TEST_F(CalendarExpandedWindow, ADroppedImageBecomesTheDaysPictureAndCanBeRemoved) {
    Open(wxSize(760, 470));
    const wxPoint fourteenth = CentreOf(14), fifteenth = CentreOf(15);
    struct Row {
        const char* what;
        std::vector<const char*> files;
        wxPoint at;
        bool fail;
        bool taken;
        int64_t stored;  // the catalog's picture of 14 March afterwards
        wxColour shown;  // at the 14th's centre
    } rows[] = {
        {"one image on a day with items", {"b.jpg"}, fourteenth, false, true, Asset("b.jpg"), kBlue},
        {"two files", {"a.jpg", "b.jpg"}, fourteenth, false, false, Asset("b.jpg"), kBlue},
        {"an image on a day without items", {"a.jpg"}, fifteenth, false, false, Asset("b.jpg"), kBlue},
        {"a film", {"clip.mp4"}, fourteenth, false, false, Asset("b.jpg"), kBlue},
        {"a refused save shows the picture before", {"a.jpg"}, fourteenth, true, false, Asset("b.jpg"), kBlue},
        {"another image", {"a.jpg"}, fourteenth, false, true, Asset("a.jpg"), kRed},
    };
    for (const Row& r : rows) {
        std::vector<fs::path> files;
        for (const char* name : r.files) files.push_back(File(name));
        FileListSource source(files);
        m_catalog.failWrites = r.fail;
        // No effect over the target until the drag's formats have arrived.
        EXPECT_EQ(sheet_->OnDragOver(sheet_, nullptr, 0, r.at), kDropEffectNone) << r.what;
        const bool accepted = !r.fail && r.taken;
        EXPECT_EQ(sheet_->OnDragOver(sheet_, &source, 0, r.at), r.taken || r.fail ? kDropEffectCopy : kDropEffectNone)
            << r.what;
        EXPECT_EQ(sheet_->OnDrop(sheet_, &source, kDropEffectCopy, r.at), accepted) << r.what;
        EXPECT_EQ(StoredPicture(), r.stored) << r.what;
        EXPECT_TRUE(PumpUntil([&] { return Near(ShownAt(fourteenth), r.shown); }))
            << r.what << ": " << ShownAt(fourteenth).GetAsString().ToStdString();
    }
    m_catalog.failWrites = false;
    Keep(CaptureClient(sheet_), "calendar-expanded-picture.png");

    // The day's menu command: enabled on a day with a stored picture, and it clears it.
    sheet_->SetPressedDate(At(2005, 3, 15));
    wxUpdateUIEvent disabled(CCalendarMonthExpandedCtrl::kRemoveDateThumbnailCommand);
    sheet_->ProcessWindowEvent(disabled);
    EXPECT_FALSE(disabled.GetEnabled());
    sheet_->SetPressedDate(At(2005, 3, 14));
    wxUpdateUIEvent enabled(CCalendarMonthExpandedCtrl::kRemoveDateThumbnailCommand);
    sheet_->ProcessWindowEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled());
    wxCommandEvent command(wxEVT_MENU, CCalendarMonthExpandedCtrl::kRemoveDateThumbnailCommand);
    sheet_->ProcessWindowEvent(command);
    EXPECT_EQ(StoredPicture(), 0);
    EXPECT_FALSE(sheet_->CanRemoveDateThumbnail());
    EXPECT_TRUE(PumpUntil([&] { return !Near(ShownAt(fourteenth), kRed); }));
}

}  // namespace
}  // namespace CalendarMonthExpandedWindowTest_cpp
