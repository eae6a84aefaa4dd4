// The drop target's effect computation for a large drag, and the writers of the file lists,
// each beside a plain peer over the same paths.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "Win/UriList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPaths = 10000;

struct Fixture {
    fs::path root;
    std::vector<std::wstring> paths;
    Fixture() {
        root = fs::temp_directory_path() / ("dropbench-" + std::to_string(::getpid()));
        fs::create_directories(root / "photos" / "2024 trip");
        fs::create_directories(root / "target");
        for (int i = 0; i < kPaths; ++i) {
            const fs::path file = root / "photos" / "2024 trip" / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            std::ofstream(file) << 'x';
            paths.push_back(file.wstring());
        }
    }
    ~Fixture() { fs::remove_all(root); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

DropTargetFacts TargetOf(const Fixture& f) {
    DropTargetFacts target;
    target.isFolder = true;
    target.folders = {(f.root / "target").wstring()};
    return target;
}

// The first motion over a folder: the effects it allows and the file-system test, for every path.
void BM_DragOverNewTarget(benchmark::State& state) {
    Fixture& f = Shared();
    const DropTargetFacts target = TargetOf(f);
    DragOverDecisions decisions;
    for (auto _ : state) {
        decisions.Reset();
        const uint32_t allowed = decisions.Allowed(target, kDragFiles, f.paths, 7, false);
        benchmark::DoNotOptimize(ChooseDropEffect(allowed, 0, decisions.SameVolume(f.paths, target.folders[0])));
    }
}
BENCHMARK(BM_DragOverNewTarget)->Unit(benchmark::kMillisecond);

// Moving over another folder in the same drag: the paths were read at the first target.
void BM_DragOverOtherTarget(benchmark::State& state) {
    Fixture& f = Shared();
    DropTargetFacts a = TargetOf(f), b = TargetOf(f);
    b.folders = {(f.root / "photos").wstring()};
    DragOverDecisions decisions;
    decisions.Allowed(a, kDragFiles, f.paths, 7, false);
    bool flip = false;
    for (auto _ : state) {
        const DropTargetFacts& target = (flip = !flip) ? b : a;
        const uint32_t allowed = decisions.Allowed(target, kDragFiles, f.paths, 7, false);
        benchmark::DoNotOptimize(ChooseDropEffect(allowed, 0, decisions.SameVolume(f.paths, target.folders[0])));
    }
}
BENCHMARK(BM_DragOverOtherTarget)->Unit(benchmark::kMillisecond);

// Each further motion event over that folder (the keys may change between them).
void BM_DragOverEvent(benchmark::State& state) {
    Fixture& f = Shared();
    const DropTargetFacts target = TargetOf(f);
    DragOverDecisions decisions;
    uint32_t keys = 0;
    for (auto _ : state) {
        const uint32_t allowed = decisions.Allowed(target, kDragFiles, f.paths, 7, false);
        benchmark::DoNotOptimize(ChooseDropEffect(allowed, keys ^= kKeyControl, decisions.SameVolume(f.paths, target.folders[0])));
    }
}
BENCHMARK(BM_DragOverEvent)->Unit(benchmark::kMillisecond);

// Peer: a bare loop of path component comparisons (is the target inside each path, is each
// path's folder the target).
void BM_PathComponentPeer(benchmark::State& state) {
    Fixture& f = Shared();
    const fs::path target = f.root / "target";
    for (auto _ : state) {
        int hits = 0;
        for (const std::wstring& p : f.paths) {
            const fs::path path(p);
            if (path.parent_path() == target) ++hits;
            auto a = target.begin();
            auto b = path.begin();
            while (a != target.end() && b != path.end() && *a == *b) ++a, ++b;
            if (b == path.end()) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PathComponentPeer)->Unit(benchmark::kMillisecond);

void BM_WriteDropFiles(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(WriteDropFiles(f.paths));
}
BENCHMARK(BM_WriteDropFiles)->Unit(benchmark::kMillisecond);

void BM_WriteUriList(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(win::WriteUriList(f.paths));
}
BENCHMARK(BM_WriteUriList)->Unit(benchmark::kMillisecond);

// Peer: the same paths concatenated into one wide string, each with its terminator.
void BM_WstringConcatenationPeer(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::wstring all;
        for (const std::wstring& p : f.paths) {
            all += p;
            all += L'\0';
        }
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_WstringConcatenationPeer)->Unit(benchmark::kMillisecond);

}  // namespace
