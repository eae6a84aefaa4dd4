// Placing the pictures of one unit (sorting 100,000 source paths folder by folder and giving
// each its destination) beside std::sort of the same paths with a plain string compare
// (goal: at most 3 times the sort). The kept originals are left out: asking the file system
// once a picture is not what is measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "Maintenance/BackupLayout.h"

namespace {

constexpr int kPaths = 100000;

// A picture library as cameras and import fill it: years, months with events, cards of
// numbered files, and a share of pictures in the user's folders.
std::vector<std::wstring> LibraryPaths() {
    std::mt19937 rng(356);
    std::vector<std::wstring> paths;
    paths.reserve(kPaths);
    const wchar_t* roots[] = {L"/home/anna/Pictures", L"/media/anna/ARCHIVE/Photos", L"/srv/photos/Family"};
    const wchar_t* events[] = {L"Holiday", L"Birthday", L"Garden", L"Trip to the Sea", L"Misc"};
    for (int i = 0; i < kPaths; ++i) {
        std::wstring path = roots[rng() % 3];
        path += L"/" + std::to_wstring(2000 + rng() % 25);
        path += L"/" + std::to_wstring(1 + rng() % 12) + L" " + events[rng() % 5];
        if (rng() % 4 == 0) path += L"/Raw";
        path += L"/IMG_" + std::to_wstring(rng() % 10000) + (rng() % 3 ? L".JPG" : L".nef");
        paths.push_back(std::move(path));
    }
    return paths;
}

void BM_PlaceBackupAssets(benchmark::State& state) {
    std::vector<CBackupAsset> assets;
    int64_t id = 0;
    for (std::wstring& path : LibraryPaths()) {
        CBackupAsset asset;
        asset.AssetID = ++id;
        asset.SourcePath = std::move(path);
        assets.push_back(std::move(asset));
    }
    CBackupPlacement placement;
    placement.Destination = L"/media/backup/LumvueBK_2027-01-03/";
    placement.Folders.Pictures = L"/home/anna/Pictures";
    placement.KeptOriginal = [](const std::wstring&) { return std::nullopt; };
    for (auto _ : state) benchmark::DoNotOptimize(PlaceBackupAssets(assets, placement));
}
BENCHMARK(BM_PlaceBackupAssets)->Unit(benchmark::kMillisecond);

void BM_SortPathsPlainly(benchmark::State& state) {
    const std::vector<std::wstring> paths = LibraryPaths();
    for (auto _ : state) {
        std::vector<std::wstring> sorted = paths;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_SortPathsPlainly)->Unit(benchmark::kMillisecond);

}  // namespace
