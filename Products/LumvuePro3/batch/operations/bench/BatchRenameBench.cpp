// Output names are made while a batch runs, so they must never show in its profile: the renamer
// over 10,000 names from a template with "###", "*" and a camera-model token, beside exiftool
// printing the model ('-p $Model') of 100 files that carry the same values, per name. The goal is
// at least 50 times exiftool's rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BatchOperations/BatchProFileRename.h"
#include "CodecPlugIns.h"
#include "OperationsFixture.h"
#include "Options/Options.h"
#include "SchemeCatalog.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100, kNames = 10000;

struct Setting {
    Setting() {
        CodecPlugIns();  // the registry of the run's own
        texts = std::make_unique<batchtest::ProgramTexts>();
        data = std::make_unique<SchemeManager>();
        options = std::make_unique<COptions>(L"Software\\Vyk Systems\\Batch Rename Bench", OptionsAccess::kReadsOnly);
        token = batchtest::TokenOf(*data->handler, batchtest::kModelField);
        ok = !token.empty();
        // The peer's files and the items the browser's scan would have made of them.
        for (int n = 0; ok && n < kFiles; ++n) {
            const std::string model = "Camera " + std::to_string(n);
            const fs::path file = scratch.path / (std::to_string(n) + ".jpg");
            ok = batchtest::WriteTaggedJpeg(file, "-Model='" + model + "'");
            items.push_back(batchtest::ItemWithModel(*data->handler, win::Utf8ToWide(file.string()),
                                                     win::Utf8ToWide(model)));
        }
    }
    batchtest::ScratchFolder scratch;
    std::unique_ptr<batchtest::ProgramTexts> texts;
    std::unique_ptr<SchemeManager> data;
    std::unique_ptr<COptions> options;
    std::wstring token;
    std::vector<DirEntryRefCountPtr> items;
    bool ok = false;
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_ExpandTemplate(benchmark::State& state) {
    Setting& s = Shared();
    if (!s.ok) return state.SkipWithError("no fixture");
    CBatchProFileRename renamer;
    renamer.SetDataManager(&s.data->manager);
    renamer.SetOptions(s.options.get());
    const std::wstring templ = L"trip-### * " + s.token;
    std::wstring first;
    renamer.ExpandTemplate(L"IMG_4711", templ, 7, true, s.items[0], true, first);
    if (first != L"trip-007 IMG_4711 Camera 0") return state.SkipWithError("the token did not expand");
    for (auto _ : state) {
        for (int i = 0; i < kNames; ++i) {
            std::wstring name;
            renamer.ExpandTemplate(L"IMG_4711", templ, i, true, s.items[size_t(i % kFiles)], true, name);
            benchmark::DoNotOptimize(name);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNames);
}
BENCHMARK(BM_ExpandTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: one exiftool run over the 100 files, each printing its model.
void BM_ExiftoolModel(benchmark::State& state) {
    Setting& s = Shared();
    if (!s.ok) return state.SkipWithError("no fixture");
    const std::string command = "exiftool -q -p '$Model' '" + s.scratch.path.string() + "'/*.jpg";
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        char line[128];
        int lines = 0;
        while (pipe && fgets(line, sizeof line, pipe.get())) ++lines;
        if (lines != kFiles) state.SkipWithError("exiftool did not print every model");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}
BENCHMARK(BM_ExiftoolModel)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace
