// A full paint of the expanded month's large layout with a picture on each of the 31 days of
// March 2008, all in the frame's image cache, into a bitmap of the control's size; beside the peer
// in the same run: the same 31 cached pictures, made toolkit bitmaps once, drawn scaled into the
// same rectangles with wxGraphicsContext on a bitmap of the same size. Goal: within 1.3 x.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "BenchToolkit.h"
#include "CalendarBenchScene.h"
#include "Browser/IBrowser.h"
#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarMonthExpanded.h"
#include "BrowserCalendarUI/CalendarMonthExpandedCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "ImageLib/DIBManager.h"
#include "Notify/UpdateKinds.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

class PictureFrame : public IBrowser {
public:
    CDataManager* GetDataManager() override { return &manager; }
    CImageCache* GetImageCache() override { return &images; }
    CDataManager manager;
    CImageCache images{nullptr, uint64_t(1) << 30};
};

// Lets the queued messages (the range's relayout, the counts' repaint) run.
void Drain() {
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

CDBDate DayKey(int day) {
    SYSTEMTIME time{};
    time.wYear = 2008, time.wMonth = 3, time.wDay = WORD(day);
    CDBDate date;
    date.SetSystemTime(time);
    return date;
}

// A thumbnail of 160 x 120 in a colour of its own.
CDIBPtr Thumbnail(int day) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(160, 120, 24);
    for (int y = 0; y < 120; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < 160; ++x) row[3 * x] = uint8_t(day * 8), row[3 * x + 1] = uint8_t(x), row[3 * x + 2] = uint8_t(y);
    }
    return dib;
}

struct Scene {
    fs::path folder = fs::temp_directory_path() / ("calendar-expanded-bench-" + std::to_string(::getpid()));
    PictureFrame frame;
    calendar_bench::GivenCache cache;
    wxFrame* host = nullptr;
    CCalendarView* view = nullptr;
    CCalendarMonthExpandedCtrl* sheet = nullptr;
    std::vector<CDIBPtr> pictures;  // by day - 1
    std::vector<wxBitmap> bitmaps;  // the peer's
    std::vector<wxRect> targets;    // where the sheet draws each picture
    Scene() {
        InitDIBManager();
        fs::create_directories(folder);
        frame.images.SetCapacity(64);
        host = ShownFrame(wxSize(760, 520));
        view = new CCalendarView(&frame, -1);
        view->Create(host, wxID_ANY, &cache);
        sheet = dynamic_cast<CCalendarMonthExpandedCtrl*>(view->GetControl(kCalendarExpandedCtrl));
        view->SetMode(kCalendarExpandedViewMode);
        view->SetSize(host->GetClientSize());
        Drain();
        CalendarDateRangeUT range(kUpdateCalendarCollectionRange, CalDateTime(2008, 1, 1, 0, 0, 0),
                                  CalDateTime(2008, 3, 31, 23, 59, 59));
        cache.Send(&range);
        Drain();
        // Every day of March with items and a picture of its own, cached.
        std::vector<CDBDateCountRec> records;
        for (int day = 1; day <= 31; ++day) {
            CDBDateCountRec record;
            FILETIME time{};
            CalDateTime(2008, 3, day, 0, 0, 0).ToFileTime(time);
            record.Date.Set(time);
            record.AssetIDs.Add(day);
            records.push_back(record);
            const fs::path file = folder / ("day" + std::to_string(day) + ".jpg");
            std::ofstream(file) << "x";
            CCalendarDateInfo info;
            info.Date = DayKey(day);
            info.PictureAssetID = day;
            info.Item = frame.manager.GetDirEntry(win::Utf8ToWide(file.string()));
            pictures.push_back(Thumbnail(day));
            frame.images.Store(info.Item, pictures.back(), true, true);
            view->GetDateInfoCache()->SetDateInfo(info);
        }
        CalendarDateCountSetUT counts(kUpdateCalendarDayCounts, records.data(), int(records.size()));
        cache.Send(&counts);
        sheet->ScrollToPosition(2);
        Drain();
        sheet->LoadColors();  // as its paint handler does first
        wxBitmap warm(sheet->GetClientSize());
        {
            wxMemoryDC dc(warm);
            sheet->Draw(dc);
        }
        // The peer's bitmaps and the rectangles the sheet fitted them into.
        const int d0 = CalendarMonthFirstCellDay(2008, 3, 0);
        for (int day = 1; day <= 31; ++day) {
            const wxImage image(160, 120, pictures[size_t(day - 1)]->GetBits(), true);
            bitmaps.emplace_back(image.Copy());
            const int index = day - d0;
            const RECT cell = CalendarExpandedDayCell(sheet->GetLayout(), index / 7, index % 7);
            RECT target{};
            CalendarFitPicture(cell, 160, 120, &target);
            targets.emplace_back(target.left, target.top, target.right - target.left, target.bottom - target.top);
        }
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Scene* TheScene() {
    static Scene* scene = StartToolkit() ? new Scene : nullptr;
    return scene;
}

bool Ready(benchmark::State& state, Scene* s) {
    CDIBPtr image;
    if (s && s->sheet && s->sheet->GetLayout().IsLarge() && s->sheet->GetDateCount(CalDateTime(2008, 3, 31, 0, 0, 0)) > 0 &&
        s->view->GetDateInfoCache()->GetDateImage(DayKey(31), 70, 50, &image) && !image.IsNull())
        return true;
    state.SkipWithError("no display, or the sheet is not the large one with its pictures cached");
    return false;
}

void BM_ExpandedMonthDrawWithPictures(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    wxBitmap bitmap(s->sheet->GetClientSize());
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        s->sheet->Draw(dc);
    }
}
BENCHMARK(BM_ExpandedMonthDrawWithPictures)->Unit(benchmark::kMicrosecond);

void BM_PeerGraphicsContextScaledBitmaps(benchmark::State& state) {
    Scene* s = TheScene();
    if (!Ready(state, s)) return;
    wxBitmap bitmap(s->sheet->GetClientSize());
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        for (size_t i = 0; i < s->bitmaps.size(); ++i) {
            const wxRect& r = s->targets[i];
            gc->DrawBitmap(s->bitmaps[i], r.x, r.y, r.width, r.height);
        }
    }
}
BENCHMARK(BM_PeerGraphicsContextScaledBitmaps)->Unit(benchmark::kMicrosecond);

}  // namespace
