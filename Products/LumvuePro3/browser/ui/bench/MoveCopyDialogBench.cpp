// The destination dialog opened over a history of 100 folders (each entry resolved to an item),
// beside its floor: reading the stored value and one statx per entry (goal: at most 3 × the floor
// and at most 50 ms). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchToolkit.h"
#include "Browser/DestinationHistory.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
namespace dh = destination_history;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\MoveCopyBench";

class OptionsBrowser : public IBrowser {
public:
    COptions options{kKey};
    COptions* GetOptions() override { return &options; }
};

struct History {
    fs::path folder = fs::temp_directory_path() / ("move-copy-bench-" + std::to_string(::getpid()));
    std::vector<dh::Entry> entries;
    explicit History(int count = 100) {
        fs::create_directories(folder / "src");
        std::ofstream(folder / "src/x.jpg") << "x";
        ::setenv("LUMVUE_REGISTRY_DIR", (folder / "reg").c_str(), 1);
        registry::CloseHives();
        for (int i = 0; i < count; ++i) {
            const fs::path dir = folder / "dest" / ("folder" + std::to_string(i));
            fs::create_directories(dir);
            entries.push_back({dir.wstring(), {}, dh::kPathRecord});
        }
        dh::Write(HKEY_CURRENT_USER, kKey, dh::kValueName, dh::Encode(entries));
    }
    ~History() {
        registry::CloseHives();
        fs::remove_all(folder);
    }
};

void BM_OpenDestinationDialog(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    const int count = int(state.range(0));
    History history(count);
    CDataManager manager;
    OptionsBrowser frame;
    CDirRefTable items;
    items.Add(manager.GetDirEntry((history.folder / "src/x.jpg").wstring()));
    for (auto _ : state) {
        CFileOperationRequest request;
        request.SetItems(items);
        CMoveCopyExtractFilesToDlg dialog(nullptr, CMoveCopyExtractFilesToDlg::kCopy, &request, &frame, &manager);
        if (int(dialog.GetComboEntryCount()) != std::max(count, 1)) return state.SkipWithError("history not loaded");
        benchmark::DoNotOptimize(dialog.GetComboEntryCount());
    }
}
// With no history the same dialog shows what its windows alone cost.
BENCHMARK(BM_OpenDestinationDialog)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

// The history's part alone: every record resolved to an item with its text, list and icon.
void BM_LoadHistoryEntries(benchmark::State& state) {
    History history;
    CDataManager manager;
    for (auto _ : state) {
        std::vector<DestinationComboEntry> entries;
        if (LoadDestinationHistory(nullptr, entries, kKey, dh::kValueName, &manager) != 100)
            return state.SkipWithError("history not loaded");
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_LoadHistoryEntries)->Unit(benchmark::kMillisecond);

// The floor: the value read from the hive and one statx per stored path.
void BM_ReadHistoryAndStatx(benchmark::State& state) {
    History history;
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        dh::Read(HKEY_CURRENT_USER, kKey, dh::kValueName, bytes);
        const std::vector<dh::Entry> entries = dh::Decode(bytes);
        int folders = 0;
        for (const dh::Entry& entry : entries) {
            struct statx st;
            const std::string path = win::WideToUtf8(entry.text);
            if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &st) == 0 && S_ISDIR(st.stx_mode)) ++folders;
        }
        if (folders != 100) return state.SkipWithError("history not read");
        benchmark::DoNotOptimize(folders);
    }
}
BENCHMARK(BM_ReadHistoryAndStatx)->Unit(benchmark::kMillisecond);

}  // namespace
