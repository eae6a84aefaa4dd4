// The frame's copy of 10,000 files onto the clipboard (each item's paths asked, the payload built,
// the data object set) beside the toolkit's own file and text data objects with the same paths
// set on the clipboard. Run under xvfb-run.
#include "BrowserTreesUI/CopyPaste.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

namespace {

// Times putting the same 10,000 paths on the clipboard in two ways: through the program's export,
// from directory entries, and through hand-filled toolkit objects, from plain strings. Both use
// one fixture created on first use, before the timed loop, so making the files and looking up
// their entries is not measured.
constexpr int kFiles = 10000;

struct ExportFixture {
    fs::path root;
    std::unique_ptr<CDataManager> manager;
    CDirRefTable items;
    std::vector<std::wstring> paths;
    ExportFixture() {
        ThreadLib::Init(0);
        // The process id keeps runs at the same time apart, and the removal below clears anything
        // left under a reused id.
        root = fs::temp_directory_path() / ("clipboard-export-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        manager = std::make_unique<CDataManager>();
        for (int i = 0; i < kFiles; ++i) {
            const fs::path path = root / ("photo " + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            paths.push_back(path.wstring());
            items.Add(manager->GetDirEntry(path.wstring()));
        }
    }
    ~ExportFixture() { fs::remove_all(root); }
};

ExportFixture& Shared() {
    static ExportFixture fixture;
    return fixture;
}

void BM_ExportItemsToClipboard(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    ExportFixture& f = Shared();
    for (auto _ : state)
        if (!ExportItemsToClipboard(f.items, false, nullptr)) return state.SkipWithError("export refused");
}
BENCHMARK(BM_ExportItemsToClipboard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolkitFileAndTextObjects(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    ExportFixture& f = Shared();
    for (auto _ : state) {
        auto* files = new wxFileDataObject;
        wxString text;
        for (const std::wstring& path : f.paths) {
            files->AddFile(path);
            // The separator goes before each path except the first, so three paths give a, b and c
            // with two line breaks and none at the end.
            if (!text.empty()) text += "\r\n";
            text += path;
        }
        auto* both = new wxDataObjectComposite;
        // The composite takes ownership of both parts; true marks the file list as the preferred
        // format.
        both->Add(files, true);
        both->Add(new wxTextDataObject(text));
        // Opens the clipboard for this pass and closes it when the scope ends. After SetData the
        // clipboard owns the composite, so nothing is deleted here.
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->SetData(both)) return state.SkipWithError("no clipboard");
    }
}
BENCHMARK(BM_ToolkitFileAndTextObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
