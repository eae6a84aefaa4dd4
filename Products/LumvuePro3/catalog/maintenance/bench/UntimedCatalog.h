// The current catalog of one run of a maintenance benchmark, made with the timing paused: each run
// gets a folder of its own below the benchmark's scratch folder.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BackupTestCatalog.h"

// Null when the catalog could not be made; `runs` numbers the folders.
inline std::unique_ptr<BackupTestCatalog> NewUntimedCatalog(benchmark::State& state, const std::filesystem::path& scratch,
                                                            int& runs) {
    state.PauseTiming();
    auto catalog = std::make_unique<BackupTestCatalog>();
    const bool opened = catalog->Open(scratch / ("current" + std::to_string(runs++)));
    state.ResumeTiming();
    return opened ? std::move(catalog) : nullptr;
}
