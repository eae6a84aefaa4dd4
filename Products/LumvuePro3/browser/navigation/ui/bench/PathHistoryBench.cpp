// The path box loading a stored history of 20 folders that all exist, until the combo holds them
// with their icons, beside the plain flat combo box filled with the same 20 paths and the same
// icons in the same run. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/PathHistory.h"
#include "BrowserNavigationUI/PathBox.h"
#include "Chrome/UiColorScheme.h"
#include "ControlsUI/FlatComboBox.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/RegistryKey.h"
#include "Options/Options.h"

namespace fs = std::filesystem;

namespace {

// The stored history is written under this key and COptions is built on the same one, so the box
// finds the history only while both use the same path.
constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\PathHistoryBench";
constexpr int kFolders = 20;

// One instance serves both benchmarks and is kept until the process ends. Each box is created as a
// child of `host`, and `manager` resolves the paths for the box and the peer alike.
struct Setup {
    fs::path root;
    std::vector<std::wstring> folders;
    std::unique_ptr<COptions> options;
    CDataManager manager;
    wxFrame* host = nullptr;
};

// The static initializer runs once, at the first call, which both benchmarks make before their
// timed loop, so the set-up is never measured. A null from a failed toolkit start is kept too:
// later calls return it without trying again.
Setup* Start() {
    static Setup* setup = [] {
        auto* s = new Setup;
        // The process id keeps two runs on the same machine out of each other's folders.
        s->root = fs::temp_directory_path() / ("path-history-bench-" + std::to_string(::getpid()));
        fs::create_directories(s->root / "registry");
        ::setenv("LUMVUE_REGISTRY_DIR", (s->root / "registry").c_str(), 1);
        if (!wxTheApp) {
            ::setenv("GDK_BACKEND", "x11", 1);
            // Static storage keeps the argument count and strings valid after wxEntryStart
            // returns, as the toolkit may hold on to them.
            static int argc = 1;
            static char name[] = "PathHistoryBench";
            static char* argv[] = {name, nullptr};
            wxApp::SetInstance(new wxApp);
            if (!wxEntryStart(argc, argv)) return static_cast<Setup*>(nullptr);
            wxTheApp->CallOnInit();
            FillUiColorSchemeTable();
            SetUiColorScheme(GetDefaultUiColorScheme());
        }
        std::vector<PathHistoryRecord> records;
        for (int i = 0; i < kFolders; ++i) {
            s->folders.push_back((s->root / ("folder " + std::to_string(i))).wstring());
            // The folders are really made on disk, "folder 0" to "folder 19", so that each stored
            // path can be resolved to an entry and an icon.
            fs::create_directories(s->folders.back());
            records.push_back({kPathHistoryText, s->folders.back(), {}});
        }
        const std::vector<uint8_t> bytes = WritePathHistory(records, 0);
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kKey);
        // The history has to be in the registry before the first box is created, since the
        // benchmark only creates the box and never adds entries itself.
        key.SetBinary(CPathBox::kHistoryValue, bytes.data(), DWORD(bytes.size()));
        s->options = std::make_unique<COptions>(kKey);
        s->host = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(600, 80));
        s->host->Show();
        return s;
    }();
    return setup;
}

class Frame : public IBrowser {
public:
    explicit Frame(Setup& s) : m_setup(s) {}
    COptions* GetOptions() override { return m_setup.options.get(); }
    CDataManager* GetDataManager() override { return &m_setup.manager; }

private:
    Setup& m_setup;
};

void BM_PathBoxLoadsItsHistory(benchmark::State& state) {
    Setup* s = Start();
    if (!s) return state.SkipWithError("no display");
    // Declared outside the loop because each box is given its address; it must outlive them all.
    Frame frame(*s);
    for (auto _ : state) {
        auto* box = new CPathBox(&frame);
        // The entries are read straight after this call with no event processing between, so the
        // measurement counts on the history being loaded by the time Create returns.
        box->Create(s->host, wxID_ANY);
        // The icons the list draws, as its first paint asks for them.
        for (const std::wstring& path : box->GetEntries())
            benchmark::DoNotOptimize(SystemIconBitmap(CPathBox::GetIconIndex(&s->manager, nullptr, path, false), 16));
        if (box->GetEntries().size() != size_t(kFolders)) state.SkipWithError("the history did not load");
        // Tearing the box down is left out of the time. The pending events are run here as well,
        // or they could fall into the next iteration's measurement.
        state.PauseTiming();
        box->DetachBrowser();  // nothing written back
        box->Destroy();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PathBoxLoadsItsHistory)->Unit(benchmark::kMillisecond);

// The peer: the flat combo box filled with the same paths, each with its folder's icon.
void BM_FlatComboBoxFilledWithTheSamePaths(benchmark::State& state) {
    Setup* s = Start();
    if (!s) return state.SkipWithError("no display");
    for (auto _ : state) {
        auto* combo = new CFlatComboBox;
        combo->Create(s->host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
        for (const std::wstring& path : s->folders) {
            const DirEntryRefCountPtr item = s->manager.GetDirEntry(path);
            // A path without an entry asks for index -1 instead of being passed over, so the peer
            // still makes 20 bitmap requests, at the same size of 16 as the box. The bitmap is
            // only fetched: the combo itself receives just the text.
            benchmark::DoNotOptimize(SystemIconBitmap(item ? item->GetIconIndex(false) : -1, 16));
            combo->Append(wxString(path));
        }
        state.PauseTiming();
        combo->Destroy();
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlatComboBoxFilledWithTheSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace
