// Filling the colour management page's profile lists (find, sort, describe every profile for the
// tips) over Debian's icc folders, beside opening and reading the same profiles with Little CMS
// alone (open, description, close). Goal: at most 1.5 times.
#include <benchmark/benchmark.h>

#include <vector>

#include <lcms2.h>

#include "OptionsDialog/ColorMgtPageValues.h"
#include "Win/TextCodec.h"

namespace {

const std::vector<std::wstring> kFolders = {L"/usr/share/color/icc", L"/usr/share/color/icc/ghostscript"};

void BM_FillPage(benchmark::State& state) {
    size_t described = 0;
    for (auto _ : state) {
        CSortStringArray list;
        FindProfiles(kFolders, list);
        std::wstring text;
        for (const std::wstring& path : list) {
            DescribeColorProfile(path, text);
            text = ProfileTipText(text);
            benchmark::DoNotOptimize(text.data());
        }
        described = list.size();
    }
    state.counters["profiles"] = double(described);
}
BENCHMARK(BM_FillPage)->Unit(benchmark::kMillisecond);

void BM_LittleCmsAlone(benchmark::State& state) {
    CSortStringArray list;
    FindProfiles(kFolders, list);
    std::vector<std::string> paths;
    for (const std::wstring& path : list) paths.push_back(win::WideToUtf8(path));
    wchar_t buffer[512];
    for (auto _ : state) {
        for (const std::string& path : paths) {
            cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
            if (!profile) continue;
            cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", buffer, sizeof buffer);
            benchmark::DoNotOptimize(buffer);
            cmsCloseProfile(profile);
        }
    }
    state.counters["profiles"] = double(paths.size());
}
BENCHMARK(BM_LittleCmsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
