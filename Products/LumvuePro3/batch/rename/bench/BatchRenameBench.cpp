// The rename of 10,000 files in one folder with "Trip_####", on disk only (the catalog's part is
// not measured), beside Debian's rename (a Perl expression) and mmv on an identical folder. Each
// run starts from fresh files, made while the clock stops. The goal is at most 2.5 times mmv's
// time: the rename gives every file two names and writes its journal twice. Also the preview
// names of the rename wizard's list, for 10,000 items (goal: 50 ms in all).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BatchRename/BatchRename.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Shell/FileOperations.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000;

fs::path Folder(const char* name) { return fs::current_path() / (std::string("rename-bench-") + name); }

void MakeFiles(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    char name[32];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "IMG_%05d.jpg", i);
        ::close(::open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
}

int32_t RenameOnDisk(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    const fs::path dir = win::WideToUtf8(folder);
    const DWORD code = shell::MoveNoReplace(dir / win::WideToUtf8(from), dir / win::WideToUtf8(to));
    return code == 0 ? 0 : code == 183 ? int32_t(kFileOpTargetExists) : int32_t(kFileOpFailed);
}

struct Selection {
    FakeCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items;
    explicit Selection(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder)) items.Add(manager.GetDirEntry(win::Utf8ToWide(entry.path().string())));
    }
};

void RenameFiles(benchmark::State& state) {
    const fs::path folder = Folder("ours");
    // The selection and the operation go while the clock stops too: only the run is measured.
    std::unique_ptr<Selection> selection;
    std::unique_ptr<CBatchRename> rename;
    for (auto _ : state) {
        state.PauseTiming();
        rename.reset();
        selection.reset();
        MakeFiles(folder);
        selection = std::make_unique<Selection>(folder);
        rename = std::make_unique<CBatchRename>(&selection->manager, nullptr);
        rename->SetItems(selection->items);
        rename->templ = L"Trip_####";
        rename->SetJournalFolder(folder.parent_path() / "rename-bench-state");
        rename->SetFileRenamer(RenameOnDisk);
        rename->GroupItemsByBaseName();
        state.ResumeTiming();
        rename->RenameFiles(nullptr, nullptr, nullptr);
        if (rename->GetRunError()) state.SkipWithError("the rename failed");
    }
    rename.reset();
    selection.reset();
    fs::remove_all(folder);
    fs::remove_all(folder.parent_path() / "rename-bench-state");
}
BENCHMARK(RenameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunPeer(benchmark::State& state, const char* tool, const std::string& command) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) {
        state.SkipWithError((std::string(tool) + " is not installed").c_str());
        return;
    }
    const fs::path folder = Folder(tool);
    for (auto _ : state) {
        state.PauseTiming();
        MakeFiles(folder);
        state.ResumeTiming();
        if (std::system(("cd '" + folder.string() + "' && " + command).c_str()) != 0) state.SkipWithError("the peer failed");
    }
    fs::remove_all(folder);
}

void PerlRename(benchmark::State& state) { RunPeer(state, "rename", "rename 's/^/Trip_/' *.jpg"); }
BENCHMARK(PerlRename)->Unit(benchmark::kMillisecond)->UseRealTime();

void Mmv(benchmark::State& state) { RunPeer(state, "mmv", "mmv '*.jpg' 'Trip_#1.jpg'"); }
BENCHMARK(Mmv)->Unit(benchmark::kMillisecond)->UseRealTime();

void PreviewNames(benchmark::State& state) {
    const fs::path folder = Folder("preview");
    MakeFiles(folder);
    Selection selection(folder);
    CBatchRename rename(&selection.manager, nullptr);
    rename.SetItems(selection.items);
    rename.templ = L"Trip_####";
    rename.GroupItemsByBaseName();
    for (auto _ : state)
        for (int i = 0; i < kFiles; ++i) benchmark::DoNotOptimize(rename.GetPreviewName(i));
    fs::remove_all(folder);
}
BENCHMARK(PreviewNames)->Unit(benchmark::kMillisecond);

}  // namespace
