// View › Calendar's events list on a catalog of 20,000 dated pictures (one small JPEG copied under
// each name, the copies' dates taken ten to a day over 2,000 days), beside the manage mode's file list showing
// the same pictures' folder, in the same run (goal: the events list at most 1.0 x the list).
// Each round is a start of the program on the folder's parent, left by Ctrl+Q; the untimed first
// one lists the folder, which catalogues its pictures, and waits until the program is quiet. Each
// later round times, one after the other, with the process idle before each step:
// - the list: from Enter injected on the folder's selected row to the file list's "first screen
//   painted" of its pictures;
// - the calendar, over that folder: from Return injected on View › Calendar to the events list's
//   first "events list rows", which it tells once a paint has put day rows on the screen; the
//   same command hides it, and Backspace goes back to the parent, untimed.
// Needs a display: run under xvfb-run. The folder is made once in the build tree.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MeasuredRounds.h"
#include "Options/Options.h"
#include "ProgramLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kItems = 20000;
constexpr int kPerDay = 10;
constexpr int kRounds = 5;
const fs::path kParent = fs::path(LUMVUE_BUILD_DIR) / "bench-data/calendar-first-screen-20000";
const fs::path kFolder = kParent / "dated";

// The folder, made once: a 160 x 120 picture (ImageMagick and cjpeg) with a date taken (exiftool),
// copied under each name with that date's text changed in place, the copies taken back from
// 1 January 2026 at noon, kPerDay to a day (the calendar goes by the date taken).
std::string PictureName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.jpg", number);
    return name;
}

bool MakeFolder() {
    const fs::path last = kFolder / PictureName(kItems - 1);
    if (fs::exists(last)) return true;
    fs::remove_all(kParent);
    fs::create_directories(kFolder);
    const fs::path first = kParent.parent_path() / "calendar-first-screen-taken.jpg";
    const std::string stamp = "2026:01:01 12:00:00";
    const std::string make = "convert -size 160x120 gradient:'#50a0d0'-'#c04070' ppm:- | cjpeg -quality 85 -outfile '" +
                             first.string() + "' && exiftool -q -overwrite_original '-DateTimeOriginal=" + stamp + "' '" +
                             first.string() + "'";
    if (std::system(make.c_str()) != 0) return false;
    std::ifstream in(first, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t at = bytes.find(stamp);
    if (at == std::string::npos) return false;
    const std::chrono::sys_days newest = std::chrono::year(2026) / 1 / 1;
    for (int i = 0; i < kItems; ++i) {
        const std::chrono::year_month_day day{newest - std::chrono::days(i / kPerDay)};
        char text[32];
        std::snprintf(text, sizeof text, "%04d:%02u:%02u 12:%02d:00", int(day.year()), unsigned(day.month()),
                      unsigned(day.day()), i % kPerDay);
        std::string copy = bytes;
        copy.replace(at, stamp.size(), text);
        std::ofstream(kFolder / PictureName(i), std::ios::binary) << copy;
    }
    return fs::exists(last);
}

// The events list is the calendar's mode at the start, and the first start's questions are off.
void StoreCalendarMode() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        const DWORD events = 0;
        RegSetValueExW(key, L"CalendarViewMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&events), sizeof events);
        RegCloseKey(key);
    }
    registry::CloseHives();
}

struct Round {
    double listMs = 0, calendarMs = 0;
};

struct Session {
    std::vector<Round> rounds;
    std::string error;
};

class ListAndCalendar {
public:
    ListAndCalendar(running::Program& program, running::EventLog& log, std::string frame)
        : program_(program), log_(log), frame_(std::move(frame)) {}

    // The browser's 200 ms timer may take a tick meanwhile.
    void Idle(std::chrono::seconds limit = 20s) const { running::RunUntilQuiet(program_.Pid(), 300ms, limit, 2); }

    // Enter on the folder's row until its first screen.
    bool List(Round& round, std::string& error) {
        Idle();
        running::Input::Focus(frame_);
        log_.Mark();
        const Clock::time_point pressed = Clock::now();
        running::SharedInput().Key(XK_Return);
        const std::string screen = log_.WaitFor("first screen painted", {"\"first\":\"IMG_00000.jpg\""}, 300s);
        if (screen.empty()) {
            error = "the frame's list never showed the folder's first screen";
            return false;
        }
        round.listMs = std::chrono::duration<double, std::milli>(running::LineClock(screen) - pressed).count();
        return true;
    }

    // Backspace back to the parent's listing, its folder selected again.
    bool Back(std::string& error) {
        Idle();
        running::Input::Focus(frame_);
        log_.Mark();
        running::SharedInput().Key(XK_BackSpace);
        if (log_.WaitFor("first screen painted", {"\"first\":\"dated\""}, 60s).empty() ||
            log_.WaitFor("selection changed", {"\"count\":1", "\"focused\":\"dated\""}, 30s).empty()) {
            error = "Backspace did not bring the parent folder back";
            return false;
        }
        return true;
    }

    // View › Calendar until the pane shows, timed from the Return that showed it until the events
    // list's first rows (the view is made at its first show in a start, and tells its mode then);
    // then the same command hides it again, untimed. Whether the pane stands shown behind another
    // tab (where the command hides it) is not told: a Return after which the view is not made
    // within a few seconds was a hide, and the command is given again.
    bool Calendar(Round& round, std::string& error) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!Toggle(false, error)) return false;
            log_.Mark();
            const Clock::time_point pressed = Clock::now();
            running::SharedInput().Key(XK_Return);
            if (log_.WaitFor("calendar mode", {}, 5s).empty()) continue;
            const std::string rows = log_.WaitFor("events list rows", {"\"day\":\""}, 300s);
            if (rows.empty()) {
                error = "the events list never showed its days";
                return false;
            }
            round.calendarMs = std::chrono::duration<double, std::milli>(running::LineClock(rows) - pressed).count();
            return Toggle(true, error);
        }
        error = "View › Calendar did not show the calendar";
        return false;
    }

    // View opened and Calendar highlighted (its letter, which Selective Browsing below it shares);
    // with `activate`, Return given and the menu's close waited for.
    bool Toggle(bool activate, std::string& error) {
        Idle();
        running::Input::Focus(frame_);
        log_.Mark();
        running::Output("timeout 5 xdotool key alt+v");
        if (log_.WaitFor("menu opened", {"\"id\":2005,"}, 30s).empty()) {
            error = "the View menu did not open";
            return false;
        }
        running::Output("timeout 5 xdotool key l");
        Idle();
        if (!activate) return true;
        log_.Mark();
        running::SharedInput().Key(XK_Return);
        if (log_.WaitFor("menu closed", {"\"title\":\"View\""}, 30s).empty()) {
            error = "View › Calendar did not close the menu";
            return false;
        }
        Idle();
        return true;
    }

private:
    running::Program& program_;
    running::EventLog& log_;
    std::string frame_;
};

// One program, the rounds measured in it after an untimed one that catalogues the folder.
Session Measure() {
    Session session;
    if (!MakeFolder()) {
        session.error = "the pictures could not be made (ImageMagick, cjpeg)";
        return session;
    }
    const fs::path root = fs::temp_directory_path() / ("calendar-first-screen-bench-" + std::to_string(::getpid()));
    UseBenchHome(root, kParent);
    UseDrivenProgramEnvironment(root);
    ForgetFirstStart(root);
    StoreCalendarMode();
    // Start 0 catalogues the folder and is not timed; each later start finds it catalogued.
    for (int start = 0; start <= kRounds && session.error.empty(); ++start) {
        running::EventLog log(root / "events.jsonl");
        log.Mark();
        running::Program program({LUMVUE_PROGRAM}, root / "stderr.log");
        const std::string frame = running::FrameShowing(program, log, "dated");
        if (frame.empty()) {
            session.error = "the program did not show the parent folder\n" + running::ReadLog(root / "stderr.log");
            break;
        }
        ListAndCalendar steps(program, log, frame);
        steps.Idle();
        running::Input::Focus(frame);
        log.Mark();
        running::Output("timeout 5 xdotool key ctrl+a");
        if (log.WaitFor("selection changed", {"\"count\":1"}, 30s).empty()) session.error = "Ctrl+A selected nothing";
        Round r;
        // The first listing catalogues the folder's pictures in the background: its end is the
        // process going quiet.
        if (session.error.empty() && steps.List(r, session.error) && start == 0) steps.Idle(900s);
        if (session.error.empty() && steps.Calendar(r, session.error) && steps.Back(session.error) && start > 0)
            session.rounds.push_back(r);
        if (!session.error.empty()) session.error += "\n" + running::ReadLog(root / "events.jsonl", 1500);
        // Ctrl+Q keeps the settings: the next start opens the parent folder again, the pane hidden.
        running::Output("timeout 5 xdotool windowfocus --sync " + frame + " key ctrl+q");
        program.Wait(60s);
    }
    registry::CloseHives();
    fs::remove_all(root);
    return session;
}

const Session& Measured() {
    static const Session session = Measure();
    return session;
}

void Report(benchmark::State& state, bool calendar) {
    const Session& session = Measured();
    if (!ReplayRounds<Round>(state, session.rounds, session.error,
                             [&](const Round& r) { return calendar ? r.calendarMs : r.listMs; }))
        return;
    state.counters["items"] = kItems;
    if (calendar)
        state.counters["x_list"] = MeanOf(session.rounds, &Round::calendarMs) / MeanOf(session.rounds, &Round::listMs);
}

void BM_CalendarFirstScreenList(benchmark::State& state) { Report(state, false); }
void BM_CalendarFirstScreenEvents(benchmark::State& state) { Report(state, true); }
BENCHMARK(BM_CalendarFirstScreenList)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_CalendarFirstScreenEvents)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace
