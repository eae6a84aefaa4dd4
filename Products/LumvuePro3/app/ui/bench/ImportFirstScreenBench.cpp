// File › Acquire › Import from Folder… over a card folder of 1,000 JPEGs (640 x 480, each with its
// EXIF thumbnail, made once in the build tree) in the running program, beside the manage mode's
// file list opening the same folder, in the same run (goal: the import at most 1.0 x the list).
// The program starts on the card's parent folder and goes idle; each round then times, one after
// the other:
// - the import: from the command having its folder ("import source chosen", after the folder
//   chooser, whose answer is typed) to the import list's "first screen painted" (the dialog's own
//   listing, its prepare window and the dialog's build are in it); then the dialog is closed;
// - the frame: from Enter injected on the card's selected row of the file list to the frame list's
//   "first screen painted" of the card's pictures; Backspace goes back to the parent, untimed.
// Both are warm: an untimed first round catalogued the folder and put its files in the page cache,
// and each step starts once the process is idle. The counters tell where the import's time goes
// (its prepare window's end, the dialog shown, the list filled: ms after the chosen folder) and
// the cells each first screen holds. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPictures.h"
#include "ProgramLog.h"
#include "ProgramTesting/ProgramHarness.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kPictures = 1000;
constexpr int kRounds = 5;
const fs::path kParent = fs::path(LUMVUE_BUILD_DIR) / "bench-data/import-first-screen-1000";
const fs::path kCard = kParent / "card";

bool MakeFolder() {
    const fs::path last = kCard / "IMG_0999.jpg";
    if (fs::exists(last)) return true;
    fs::remove_all(kParent);
    fs::create_directories(kCard);
    return MakeCopiedPictures(kCard, kPictures, "'#40a070'-'#d06030'", kParent.parent_path() / "import-first-screen-thumb.jpg") &&
           fs::exists(last);
}

// The milliseconds from `from` to the time stamp of the event log line `line`.
double MsSince(Clock::time_point from, const std::string& line) {
    return std::chrono::duration<double, std::milli>(running::LineClock(line) - from).count();
}

struct Round {
    double importMs = 0, frameMs = 0;
    double prepareEndedMs = 0, dialogShownMs = 0, listFilledMs = 0;
    double importCells = 0, frameCells = 0;
};

struct Session {
    std::vector<Round> rounds;
    std::string error;
};

int Cells(const std::string& line) {
    const size_t at = line.find("\"cells\":");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 8);
}

class ImportAndFrame {
public:
    ImportAndFrame(running::Program& program, running::EventLog& log, std::string frame)
        : program_(program), log_(log), frame_(std::move(frame)) {}

    void Idle() const { running::RunUntilQuiet(program_.Pid(), 300ms, 20s, 2); }

    // File › Acquire › Import from Folder… over the card until the import list's first screen,
    // and Escape; false with `error` when a step did not come.
    bool Import(Round& round, std::string& error) {
        Idle();
        running::Input::Focus(frame_);
        if (!log_.Brings("timeout 5 xdotool key alt+f", "menu opened") ||
            !log_.Brings("timeout 5 xdotool key q", "submenu opened")) {
            error = "the File › Acquire menu did not open";
            return false;
        }
        log_.Mark();
        running::Output("timeout 5 xdotool key f");
        const std::string chooser = running::FindWindow(program_.Pid(), "^Choose the folder to import pictures from$");
        // Answered once the command has its folder.
        std::string chosen;
        const auto answered = [&] { return !(chosen = log_.WaitFor("import source chosen", {}, 0ms)).empty(); };
        if (chooser.empty() || !testing_program::AnswerFileChooser(chooser, kCard, answered)) {
            error = "the folder chooser";
            return false;
        }
        const std::string screen = log_.WaitFor("first screen painted", {"\"window\":\"Import from"}, 120s);
        if (screen.empty()) {
            error = "the import list never showed its first screen";
            return false;
        }
        const Clock::time_point start = running::LineClock(chosen);
        round.importMs = MsSince(start, screen);
        round.prepareEndedMs = MsSince(start, log_.WaitFor("import prepare ended", {}, 1s));
        round.dialogShownMs = MsSince(start, log_.WaitFor("import dialog shown", {}, 1s));
        round.listFilledMs = MsSince(start, log_.WaitFor("import list filled", {}, 1s));
        round.importCells = Cells(screen);
        const std::string dialog = ImportWindow();
        if (dialog.empty()) {
            error = "no import dialog window";
            return false;
        }
        Idle();
        if (!testing_program::SendCloseRequest(dialog) ||
            !running::WaitUntil([&] { return ImportWindow().empty(); }, 30s, 20ms)) {
            error = "the import dialog did not close";
            return false;
        }
        return true;
    }

    // Enter on the card's row until the frame's first screen of its pictures, and Backspace back
    // to the parent's listing.
    bool Frame(Round& round, std::string& error) {
        Idle();
        running::Input::Focus(frame_);
        log_.Mark();
        const Clock::time_point pressed = Clock::now();
        running::SharedInput().Key(XK_Return);
        const std::string screen = log_.WaitFor("first screen painted", {"\"first\":\"IMG_0000.jpg\""}, 120s);
        if (screen.empty()) {
            error = "the frame's list never showed the card's first screen";
            return false;
        }
        round.frameMs = MsSince(pressed, screen);
        round.frameCells = Cells(screen);
        Idle();
        log_.Mark();
        running::SharedInput().Key(XK_BackSpace);
        if (log_.WaitFor("first screen painted", {"\"first\":\"card\""}, 60s).empty() ||
            log_.WaitFor("selection changed", {"\"count\":1", "\"focused\":\"card\""}, 30s).empty()) {
            error = "Backspace did not bring the parent folder back";
            return false;
        }
        return true;
    }

private:
    // The shown import dialog's window, empty when none.
    std::string ImportWindow() const { return running::WindowTitledFrom(program_.Pid(), "Import from "); }

    running::Program& program_;
    running::EventLog& log_;
    std::string frame_;
};

// One program, the rounds measured in it; the first round untimed.
Session Measure() {
    Session session;
    if (!MakeFolder()) {
        session.error = "the pictures could not be made (ImageMagick, cjpeg, exiftool)";
        return session;
    }
    const fs::path root = fs::temp_directory_path() / ("import-first-screen-bench-" + std::to_string(::getpid()));
    UseBenchHome(root, kParent);
    UseDrivenProgramEnvironment(root);
    ForgetFirstStart(root);
    {
        running::EventLog log(root / "events.jsonl");
        running::Program program({LUMVUE_PROGRAM}, root / "stderr.log");
        const std::string frame = running::FrameShowing(program, log, "card");
        if (frame.empty()) {
            session.error = "the program did not show the parent folder\n" + running::ReadLog(root / "stderr.log");
        } else {
            ImportAndFrame steps(program, log, frame);
            // Enter opens the selected row: the card, selected again when Backspace comes back.
            steps.Idle();
            running::Input::Focus(frame);
            log.Mark();
            running::Output("timeout 5 xdotool key ctrl+a");
            if (log.WaitFor("selection changed", {"\"count\":1"}, 30s).empty()) session.error = "Ctrl+A selected nothing";
            for (int round = 0; round <= kRounds && session.error.empty(); ++round) {
                Round r;
                if (steps.Frame(r, session.error) && steps.Import(r, session.error) && round > 0)
                    session.rounds.push_back(r);
            }
            if (!session.error.empty()) session.error += "\n" + running::ReadLog(root / "events.jsonl", 1500);
        }
    }
    registry::CloseHives();
    fs::remove_all(root);
    return session;
}

const Session& Measured() {
    static const Session session = Measure();
    return session;
}

double Mean(const std::vector<Round>& rounds, double Round::*field) {
    double sum = 0;
    for (const Round& r : rounds) sum += r.*field;
    return rounds.empty() ? 0 : sum / double(rounds.size());
}

void Report(benchmark::State& state, bool import) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const Session& session = Measured();
    if (!session.error.empty() || session.rounds.empty()) {
        state.SkipWithError(session.error.empty() ? "no round measured" : session.error.c_str());
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        const Round& r = session.rounds[step++ % session.rounds.size()];
        state.SetIterationTime((import ? r.importMs : r.frameMs) / 1000);
    }
    const std::vector<Round>& rounds = session.rounds;
    state.counters["cells"] = Mean(rounds, import ? &Round::importCells : &Round::frameCells);
    if (import) {
        state.counters["prepare_ended_ms"] = Mean(rounds, &Round::prepareEndedMs);
        state.counters["dialog_shown_ms"] = Mean(rounds, &Round::dialogShownMs);
        state.counters["list_filled_ms"] = Mean(rounds, &Round::listFilledMs);
        state.counters["x_frame"] = Mean(rounds, &Round::importMs) / Mean(rounds, &Round::frameMs);
    }
}

void BM_ImportFirstScreenFrame(benchmark::State& state) { Report(state, false); }
void BM_ImportFirstScreenImport(benchmark::State& state) { Report(state, true); }
BENCHMARK(BM_ImportFirstScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_ImportFirstScreenImport)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace
