// A card of 24 photos (640 x 480 JPEGs with their EXIF thumbnails, made once in the build tree)
// imported by the running program with the dialog's defaults (no backup, no metadata), from the
// click on Import to the import's end, each photo copied and catalogued by then; beside, in the
// same run, `rsync -a` of the same files into a new folder plus the program's catalogue scan of
// the result (Enter on the folder's row until its listing is complete: every file read and
// catalogued) (goal: the import at most 1.3 x the peer).
// Each round is a first start of the program (a new catalog and settings) with a new destination
// first in the dialog's history, on a Pictures folder that holds only the peer's empty folder;
// untimed: File › Acquire › Import from Folder… on the card, every file marked, the pointer
// brought onto Import; then the import is timed; then rsync into the peer's folder is timed, the
// folder's row selected, and Enter timed to "listing complete" of its 24 files. Round 0 is
// untimed (page cache, the program's own files). Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchPictures.h"
#include "Foundation/ItemIdList.h"
#include "Import/ImportHistories.h"
#include "MeasuredRounds.h"
#include "Options/Options.h"
#include "ProgramLog.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using running::Clock;
using namespace std::chrono_literals;

constexpr int kPictures = 24;
constexpr int kRounds = 5;
const fs::path kData = fs::path(LUMVUE_BUILD_DIR) / "bench-data/import-card-24";
const fs::path kCard = kData / "card";

bool MakeCard() {
    const fs::path last = kCard / "IMG_0023.jpg";
    if (fs::exists(last)) return true;
    fs::remove_all(kData);
    fs::create_directories(kCard);
    return MakeCopiedPictures(kCard, kPictures, "'#a06030'-'#3070c0'", kData / "import-card-thumb.jpg") && fs::exists(last);
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Round {
    double importMs = 0, rsyncMs = 0, scanMs = 0;
};

struct Session {
    std::vector<Round> rounds;
    std::string error;
};

// The round's Pictures folder, which holds only the peer's folder, empty at the start.
fs::path PicturesOf(const fs::path& root, int round) { return root / ("pictures-" + std::to_string(round)); }

// The destination of the next start's import dialog: `folder`, first in its history.
bool StoreDestination(const fs::path& folder) {
    fs::create_directories(folder);
    const bool stored = SaveFolderHistory(kLumvueRegistryKeyPath, kDestinationHistoryValue,
                                          {CPidl(GetItemIdListFromPath(folder.wstring().c_str()), FALSE)});
    registry::CloseHives();
    return stored;
}

class CardRound {
public:
    CardRound(running::Program& program, running::EventLog& log, std::string frame, fs::path root)
        : program_(program), log_(log), frame_(std::move(frame)), root_(std::move(root)) {}

    void Idle() const { running::RunUntilQuiet(program_.Pid(), 300ms, 20s, 2); }

    // The import dialog on the card, every file marked, the pointer resting on Import; then the
    // click, timed until the import's end.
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
        const auto answered = [&] { return !log_.WaitFor("import source chosen", {}, 0ms).empty(); };
        if (chooser.empty() || !testing_program::AnswerFileChooser(chooser, kCard, answered)) {
            error = "the folder chooser";
            return false;
        }
        const std::string shown = log_.WaitFor("import dialog shown", {}, 120s);
        const bool filled = !log_.WaitFor("import list filled", {"\"count\":" + std::to_string(kPictures)}, 120s).empty();
        std::string dialog;
        running::WaitUntil([&] { return !(dialog = ImportWindow()).empty(); }, 30s, 50ms);
        if (shown.empty() || !filled || dialog.empty()) {
            error = "the import dialog did not list the card";
            return false;
        }
        Idle();
        running::Output("timeout 5 xdotool windowfocus --sync " + dialog + " mousemove --window " + dialog + " " +
                        At(shown, "list") + " click 1");
        log_.Mark();
        running::Output("timeout 5 xdotool key Home shift+End space");
        if (log_.WaitFor("import marks", {"\"count\":" + std::to_string(kPictures)}, 30s).empty()) {
            error = "the card's files were not marked";
            return false;
        }
        // GTK takes the click of a pointer that came onto the button from outside it.
        running::Output("timeout 5 xdotool mousemove --window " + dialog + " 1 1 mousemove --window " + dialog + " " +
                        At(shown, "import"));
        Idle();
        log_.Mark();
        const Clock::time_point pressed = Clock::now();
        running::SharedInput().Click();
        const std::string finished = log_.WaitFor("import finished", {}, 300s);
        if (finished.empty() || finished.find("\"errors\":0") == std::string::npos ||
            finished.find("\"cancelled\":0") == std::string::npos) {
            error = "the import did not end without errors: " + finished;
            return false;
        }
        round.importMs = MsBetween(pressed, running::LineClock(finished));
        return true;
    }

    // rsync of the card into the round's folder, timed; its row, the only one, selected; Enter,
    // timed until its listing is complete.
    bool Peer(Round& round, int number, std::string& error) {
        const fs::path into = PicturesOf(root_, number) / "peer";
        const Clock::time_point copyStart = Clock::now();
        const int copied = std::system(("rsync -a '" + kCard.string() + "/' '" + into.string() + "/'").c_str());
        round.rsyncMs = MsBetween(copyStart, Clock::now());
        if (copied != 0) {
            error = "rsync failed";
            return false;
        }
        Idle();
        running::Input::Focus(frame_);
        log_.Mark();
        running::Output("timeout 5 xdotool key ctrl+a");
        if (log_.WaitFor("selection changed", {"\"count\":1", "\"focused\":\"peer\""}, 30s).empty()) {
            error = "the peer's folder was not selected";
            return false;
        }
        Idle();
        log_.Mark();
        const Clock::time_point pressed = Clock::now();
        running::SharedInput().Key(XK_Return);
        const std::string listed =
            log_.WaitFor("listing complete", {"\"folder\":\"" + into.string(), "\"count\":" + std::to_string(kPictures) + ","}, 120s);
        if (listed.empty()) {
            error = "the listing of the peer's folder did not complete";
            return false;
        }
        round.scanMs = MsBetween(pressed, running::LineClock(listed));
        return true;
    }

private:
    // The shown import dialog's window, empty when none.
    std::string ImportWindow() const { return running::WindowTitledFrom(program_.Pid(), "Import from "); }
    // The place of `control` in the dialog's shown event, as xdotool's two numbers.
    static std::string At(const std::string& shown, const std::string& control) {
        return std::to_string(EventNumber(shown, control + "_x")) + " " + std::to_string(EventNumber(shown, control + "_y"));
    }
    // A number of an event line: "name":<number>.
    static int EventNumber(const std::string& line, const std::string& name) {
        const size_t at = line.find("\"" + name + "\":");
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + name.size() + 3);
    }

    running::Program& program_;
    running::EventLog& log_;
    std::string frame_;
    fs::path root_;
};

Session Measure() {
    Session session;
    if (!MakeCard()) {
        session.error = "the pictures could not be made (ImageMagick, cjpeg, exiftool)";
        return session;
    }
    const fs::path root = fs::temp_directory_path() / ("import-card-bench-" + std::to_string(::getpid()));
    UseDrivenProgramEnvironment(root);
    for (int round = 0; round <= kRounds && session.error.empty(); ++round) {
        // Each round a first start: a new catalog and settings, the destination first in the
        // dialog's history.
        fs::create_directories(PicturesOf(root, round) / "peer");
        UseBenchHome(root, PicturesOf(root, round));
        ForgetFirstStart(root);
        if (!StoreDestination(root / ("imported-" + std::to_string(round)))) {
            session.error = "the destination could not be stored";
            break;
        }
        running::EventLog log(root / "events.jsonl");
        log.Mark();
        running::Program program({LUMVUE_PROGRAM}, root / "stderr.log");
        const std::string frame = running::FrameShowing(program, log, "peer");
        if (frame.empty()) {
            session.error = "the program did not show the Pictures folder\n" + running::ReadLog(root / "stderr.log");
            break;
        }
        CardRound steps(program, log, frame, root);
        Round r;
        if (steps.Import(r, session.error) && steps.Peer(r, round, session.error) && round > 0) session.rounds.push_back(r);
        if (!session.error.empty()) session.error += "\n" + running::ReadLog(root / "events.jsonl", 1500);
        program.Stop();
    }
    // The import copies: the card keeps its files.
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(kCard)) left += entry.is_regular_file();
    if (session.error.empty() && left != size_t(kPictures)) session.error = "the import took files off the card";
    registry::CloseHives();
    fs::remove_all(root);
    return session;
}

const Session& Measured() {
    static const Session session = Measure();
    return session;
}

void Report(benchmark::State& state, bool import) {
    const Session& session = Measured();
    if (!ReplayRounds<Round>(state, session.rounds, session.error,
                             [&](const Round& r) { return import ? r.importMs : r.rsyncMs + r.scanMs; }))
        return;
    state.counters["files"] = kPictures;
    const double peer = MeanOf(session.rounds, &Round::rsyncMs) + MeanOf(session.rounds, &Round::scanMs);
    if (import) {
        state.counters["x_peer"] = MeanOf(session.rounds, &Round::importMs) / peer;
    } else {
        state.counters["rsync_ms"] = MeanOf(session.rounds, &Round::rsyncMs);
        state.counters["scan_ms"] = MeanOf(session.rounds, &Round::scanMs);
    }
}

void BM_ImportCardRsyncAndScan(benchmark::State& state) { Report(state, false); }
void BM_ImportCardImport(benchmark::State& state) { Report(state, true); }
BENCHMARK(BM_ImportCardRsyncAndScan)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_ImportCardImport)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

}  // namespace
