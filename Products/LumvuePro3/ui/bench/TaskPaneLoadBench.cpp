// Loading the default task-pane file (58 states) beside expat alone parsing the same bytes
// without handlers: the floor any reader over expat has.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Chrome/TaskPaneStates.h"
#include "Foundation/ResourceModule.h"

namespace {

// Times a bare expat parse from memory against the store's Load from a temporary copy of the same
// bytes, which both benchmarks read before their timed loops.
std::vector<uint8_t> DefaultFile() {
    std::ifstream in(TASK_PANE_DEFAULT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpatAlone(benchmark::State& state) {
    const auto bytes = DefaultFile();
    for (auto _ : state) {
        // An expat parser takes one document, so each pass creates and frees its own, inside the
        // timing.
        XML_Parser parser = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(
            XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), XML_TRUE));
        XML_ParserFree(parser);
    }
}
BENCHMARK(ExpatAlone);

void LoadDefault(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "taskpane-bench";
    std::filesystem::create_directories(folder);
    const auto bytes = DefaultFile();
    std::ofstream(folder / kTaskPaneFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ResourceModule module;
    // AddCommand drops a non-zero id without a string; the label is the piece after the line feed,
    // here the name.
    for (const auto& [name, id] : TaskPaneCommandTable()) module.SetString(UINT(id), L"Prompt\n" + name);
    {
        // The inner block destroys the store, whose destructor saves into the folder, before the
        // folder is removed.
        CTaskPaneStates store(folder, &module);
        for (auto _ : state) benchmark::DoNotOptimize(store.Load());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadDefault);

}  // namespace
