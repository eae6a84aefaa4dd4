// What the calendar controls' window tests stand on: a frame that records the hand-overs, the
// files of a drag, a
// cache that answers the next and previous dates without a catalog, and a control of any kind
// that paints plain cells (a month of days per cell for the month controls, a day of hours for
// the day control, a year of months for the year control) and selects with the mouse as the
// controls to come will.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Notify/UpdateKinds.h"
#include "ChromeUI/UiDrawing.h"
#include "Options/Options.h"
#include "CalendarTestDates.h"
#include "Foundation/ResourceBundle.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace calendar_test {

// The registry of the test's own, the bundle's strings and the light scheme; the host frame a
// test opens goes with the test.
class CalendarWindowHarness : public testing_frame::FrameHarness {
protected:
    explicit CalendarWindowHarness(std::string prefix) : FrameHarness(std::move(prefix)) {}
    void SetUp() override {
        FrameHarness::SetUp();
        testing_frame::UseStringTable(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt");
        ApplyUiColorScheme(0);
    }
    void TearDown() override {
        if (host_) host_->Destroy();
        host_ = nullptr;
        testing_frame::Pump();
        ApplyUiColorScheme(0);
        FrameHarness::TearDown();
    }
    wxFrame* host_ = nullptr;
};

// The bundle's pictures and strings, as the program has them.
inline void LoadBundle(ResourceModule& module) {
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, module, error));
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", module, error));
}

// The colour schemes the window shots are taken in.
struct ShotScheme {
    int scheme;
    const char* name;
};
inline constexpr ShotScheme kShotSchemes[] = {{0, "light"}, {2, "dark"}};

// How many pixels of the shot have exactly the colour.
inline int DistinctColours(const wxImage& shot, const wxColour& colour) {
    int count = 0;
    const unsigned char* p = shot.GetData();
    for (int i = 0; i < shot.GetWidth() * shot.GetHeight(); ++i, p += 3) {
        if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue()) ++count;
    }
    return count;
}

// Waits, on the thread driving the pointer, for a state the toolkit's loop (a menu's, under a
// press's handler) comes to; the loop runs on meanwhile.
inline bool WaitOnThread(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Keeps a shot for the reader in LUMVUE_SHOT_DIR (else /tmp).
inline void Keep(const wxImage& shot, const char* name) {
    const char* dir = std::getenv("LUMVUE_SHOT_DIR");
    shot.SaveFile(wxString(dir ? dir : "/tmp") + "/" + name, wxBITMAP_TYPE_PNG);
}

// The screen coordinates of a client point, as xdotool takes them.
inline std::string ScreenAt(const wxWindow* window, wxPoint client) {
    const wxPoint p = window->ClientToScreen(client);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// The ranges a hand-over gave the frame.
inline CalendarRangeList Handed(const std::vector<CCalendarDateRange>& table) {
    CalendarRangeList list;
    for (const CCalendarDateRange& range : table) list.Add(FromCalendarDateRange(range));
    return list;
}

// A little inside the first client point whose hit is (kind, date); (-1, -1) when none is.
inline wxPoint PointOfHit(CCalendarBaseCtrl* control, int kind, const CalDateTime& date) {
    const wxSize size = control->GetClientSize();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            CalDateTime hit;
            int k = 0;
            control->HitTest(&hit, x, y, &k, nullptr);
            if (k == kind && hit == date) return {x + 3, y + 3};
        }
    }
    return {-1, -1};
}

// The files of a drag as the drop site hands them over, a URI list.
class FileListSource : public IDropDataSource {
public:
    explicit FileListSource(std::vector<std::filesystem::path> files) : m_files(std::move(files)) {}
    bool HasFormat(const std::string& format) override { return format == dropformat::kUriList; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        if (format != dropformat::kUriList) return std::nullopt;
        std::string list;
        for (const std::filesystem::path& file : m_files) list += "file://" + file.string() + "\r\n";
        return std::vector<uint8_t>(list.begin(), list.end());
    }

private:
    std::vector<std::filesystem::path> m_files;
};

class RecordingFrame : public IBrowser {
public:
    explicit RecordingFrame(const std::wstring& key) : options(key) {}
    COptions* GetOptions() override { return &options; }
    wxWindow* GetFrameWnd() override { return window; }
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control) override {
        browsed.push_back(ranges);
        flags.push_back(control);
    }
    int IsFilteringByCalendarDates() override { return filtering; }

    COptions options;
    wxWindow* window = nullptr;
    int filtering = 0;
    std::vector<std::vector<CCalendarDateRange>> browsed;
    std::vector<int> flags;
};

// No catalog: the answers are the test's, and the range is sent from a thread as the range
// thread would.
class AnsweringCache : public CCalendarCache {
public:
    AnsweringCache() : CCalendarCache(nullptr, nullptr) {}
    bool GetNextDate(const CalDateTime& date, CalDateTime* next) override {
        askedNext.push_back(date);
        if (!IsCalendarDateSet(nextAnswer)) return false;
        *next = nextAnswer;
        return true;
    }
    bool GetPreviousDate(const CalDateTime& date, CalDateTime* previous) override {
        askedPrevious.push_back(date);
        if (!IsCalendarDateSet(previousAnswer)) return false;
        *previous = previousAnswer;
        return true;
    }
    void SendRange(const CalDateTime& first, const CalDateTime& last) {
        std::thread([&] {
            CalendarDateRangeUT range(kUpdateCalendarCollectionRange, first, last);
            NotifyObservers(&range);
        }).join();
    }
    CalDateTime nextAnswer, previousAnswer;
    std::vector<CalDateTime> askedNext, askedPrevious;
};

// Answers every range of day counts from its table, from a thread as the worker does.
class CountingCache : public AnsweringCache {
public:
    bool RequestRange(CalDateTime start, CalDateTime end, int kind) override {
        std::vector<CDBDateCountRec> records;
        for (const auto& [day, count] : counts) {
            const CalDateTime date = CalendarAddDays(At(2000, 1, 1), day);
            if (date < start || date > end) continue;
            CDBDateCountRec record;
            FILETIME time{};
            date.ToFileTime(time);
            record.Date.Set(time);
            for (int i = 0; i < count; ++i) record.AssetIDs.Add(day * 100 + i);
            records.push_back(record);
        }
        std::thread([&] {
            // The year control asks for months (kind 0): one record a month, as the catalog groups them.
            CalendarDateCountSetUT set(kind == 0 ? kUpdateCalendarMonthCounts : kUpdateCalendarDayCounts,
                                       records.data(), int(records.size()));
            NotifyObservers(&set);
        }).join();
        ++requests;
        return kind == 1;
    }
    void Set(const CalDateTime& day, int count) { counts[CalDateTimeToDayNumber(day) - CalDateTimeToDayNumber(At(2000, 1, 1))] = count; }
    std::map<int, int> counts;  // days after 1 January 2000
    int requests = 0;
};

// A control of the given kind over the base: one layout unit per grid cell, its selectable
// units in a small grid inside the cell (7 × 6 days, 6 × 4 hours, 4 × 3 months).
class PlainCellsCtrl : public CCalendarBaseCtrl {
public:
    PlainCellsCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache, int kind)
        : CCalendarBaseCtrl(view, browser, cache) {
        SetKind(kind);
    }
    bool Create(wxWindow* parent, wxWindowID id) {
        if (!CCalendarBaseCtrl::Create(parent, id)) return false;
        Bind(wxEVT_PAINT, &PlainCellsCtrl::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Press(e.GetPosition()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            Move(e.GetPosition());
            e.Skip();  // the base sets the date tip and arms the hover
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLButtonUp(e.ControlDown()); });
        return true;
    }

    int ScrollToPosition(int position) override {
        SetFirstDate(CalendarDateAtPosition(Kind, EarliestDate, position));
        return 1;
    }
    void RequestDateCounts() override { ++countRequests; }
    CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) override {
        if (kind) *kind = 0;
        *out = FirstDate;
        const int across = Across(), down = Down();
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < Columns; ++column) {
                const wxRect cell = GetCellRect(column, row);
                if (!cell.Contains(x, y)) continue;
                const int i = (y - cell.y) * down / cell.height * across + (x - cell.x) * across / cell.width;
                const CalDateTime unit = UnitAt(row * Columns + column, i);
                if (!IsCalendarDateSet(unit)) return out;
                *out = unit;
                if (kind) *kind = 5;
                return out;
            }
        }
        return out;
    }
    // Where a unit is drawn: the centre of its box, for the pointer; (-1, -1) when not shown.
    wxPoint PointOf(const CalDateTime& unit) const {
        const int across = Across(), down = Down();
        for (int cellIndex = 0; cellIndex < Rows * Columns; ++cellIndex) {
            const wxRect cell = GetCellRect(cellIndex % Columns, cellIndex / Columns);
            for (int i = 0; i < across * down; ++i) {
                if (UnitAt(cellIndex, i) != CalendarUnitStart(Kind, unit)) continue;
                return {cell.x + (i % across) * cell.width / across + cell.width / across / 2,
                        cell.y + (i / across) * cell.height / down + cell.height / down / 2};
            }
        }
        return {-1, -1};
    }

    // A press, a drag and a release as the mouse makes them, for the tests without a pointer.
    void Drag(const CalDateTime& from, const CalDateTime& to, bool control) {
        PressOnly(from, control);
        DragEnd = CalendarUnitStart(Kind, to);
        OnLButtonUp(control);
    }
    void Click(const CalDateTime& date, bool control) { Drag(date, date, control); }
    // A press on a cell: without Ctrl the selection starts anew (the one before is kept to
    // compare with at the release), and the drag adds unless it starts on a selected date.
    void PressOnly(const CalDateTime& date, bool control = false) {
        ButtonDown = 1;
        DragKind = 5;
        if (!control && View) {
            View->GetPreviousSelection() = View->GetCalendarSelection();
            View->GetCalendarSelection().RemoveAll();
        }
        DragAnchor = DragEnd = CalendarUnitStart(Kind, date);
        Adding = Selection() && RangesContainDate(*Selection(), DragAnchor) ? 0 : 1;
        CaptureMouse();
    }
    int GetDragKind() const { return DragKind; }
    const CalDateTime& GetDragEnd() const { return DragEnd; }
    int GetButtonDown() const { return ButtonDown; }
    void SetRange(const CalDateTime& earliest, const CalDateTime& latest) {
        EarliestDate = earliest;
        LatestDate = latest;
    }
    void SetGrid(int rows, int columns) {
        Rows = rows;
        Columns = columns;
    }
    void SetFirst(const CalDateTime& first) { FirstDate = first; }

    int countRequests = 0;

private:
    int Across() const { return Kind == kCalendarDayCtrl ? 6 : Kind == kCalendarYearCtrl ? 4 : 7; }
    int Down() const { return Kind == kCalendarDayCtrl ? 4 : Kind == kCalendarYearCtrl ? 3 : 6; }
    // The i-th unit of the grid's cellIndex-th layout unit; unset past its end.
    CalDateTime UnitAt(int cellIndex, int i) const {
        const int position = CalendarScrollPosition(Kind, FirstDate, EarliestDate, LatestDate) + cellIndex;
        const CalDateTime layout = CalendarDateAtPosition(Kind, EarliestDate, position);
        switch (Kind) {
            case kCalendarYearCtrl: return CalDateTime(layout.year, i + 1, 1, 0, 0, 0);
            case kCalendarDayCtrl: return CalDateTime(layout.year, layout.month, layout.day, i, 0, 0);
            default:
                if (i >= CalDateTime::GetDaysInMonth(layout.year, layout.month)) return CalDateTime();
                return CalDateTime(layout.year, layout.month, i + 1, 0, 0, 0);
        }
    }
    void Press(const wxPoint& at) {
        SetFocus();
        ButtonDown = 1;
        int kind = 0;
        CalDateTime hit;
        HitTest(&hit, at.x, at.y, &kind, nullptr);
        if (kind == 5) PressOnly(hit, wxGetKeyState(WXK_CONTROL));
    }
    void Move(const wxPoint& at) {
        if (!ButtonDown || DragKind == 0) return;
        int kind = 0;
        CalDateTime hit;
        HitTest(&hit, at.x, at.y, &kind, nullptr);
        if (kind == DragKind && hit != DragEnd) {
            DragEnd = hit;
            Refresh(false);
        }
    }
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        LoadColors();
        dc.SetBackground(wxBrush(GetColor(kMargin)));
        dc.Clear();
        if (Rows == 0 || Columns == 0) {
            DrawEmpty(dc, GetGridRect());
            return;
        }
        const int across = Across(), down = Down();
        dc.SetPen(wxPen(GetColor(kGridPen)));
        if (View) dc.SetFont(View->GetFonts().Normal);
        for (int cellIndex = 0; cellIndex < Rows * Columns; ++cellIndex) {
            const wxRect cell = GetCellRect(cellIndex % Columns, cellIndex / Columns);
            for (int i = 0; i < across * down; ++i) {
                const CalDateTime unit = UnitAt(cellIndex, i);
                const wxRect box(cell.x + (i % across) * cell.width / across, cell.y + (i / across) * cell.height / down,
                                 cell.width / across, cell.height / down);
                const bool selected = IsCalendarDateSet(unit) && Selection() &&
                                      RangesContainDate(*Selection(), CalendarUnitStart(Kind, unit));
                dc.SetBrush(wxBrush(GetColor(selected ? kSelectionFocused : kCellFill)));
                dc.DrawRectangle(box);
                if (!IsCalendarDateSet(unit)) continue;
                dc.SetTextForeground(GetColor(selected ? kSelectedTextFocused : kEmptyNumber));
                const int number = Kind == kCalendarYearCtrl ? unit.month : Kind == kCalendarDayCtrl ? unit.hour : unit.day;
                dc.DrawText(wxString::Format("%d", number), box.x + 2, box.y + 1);
            }
        }
    }
};

// Opens the least view in a frame of its own with the month control that `make` constructs and
// creates as the view's child, and lays it out over 2007 and 2008 once the range arrives from
// the cache's thread.
template <class Control>
void OpenMonthView(wxFrame*& host, CCalendarView*& view, Control*& month, RecordingFrame& frame,
                   AnsweringCache& cache, const std::function<Control*(CCalendarView*)>& make, wxPoint at,
                   wxSize size, int layout) {
    host = new wxFrame(nullptr, wxID_ANY, "calendar", at, size);
    frame.window = host;
    view = new CCalendarView(&frame, layout);
    ASSERT_TRUE(view->Create(host, wxID_ANY, &cache));
    month = make(view);
    ASSERT_NE(month, nullptr);
    view->AdoptControl(month);
    view->SetMode(kCalendarMonthViewMode);
    host->Show();
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return month->IsShownOnScreen() && month->GetSize().y > 100; }));
    cache.SendRange(CalDateTime(2007, 1, 1, 0, 0, 0), CalDateTime(2008, 12, 31, 23, 59, 59));
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return month->GetRows() > 0 && month->GetPositionSet() == 1; }));
}

}  // namespace calendar_test
