// Loading a full profile (all fourteen elements, every setting away from its default) beside
// xmllint checking the same file, in the same run: the walk and the readers must not dominate
// the parse.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BatchProfileSet/BatchProfileManager.h"
#include "EverySetting.h"
#include "ProfileSetFixture.h"

namespace {

struct FullProfile {
    FullProfile() {
        profiletest::UseProgramResources();
        CBatchProfile set;
        for (const profiletest::SettingRow& row : profiletest::EverySettingRows()) row.change(set);
        saved = manager.SaveProfile(&set, L"full.xml");
    }
    profiletest::ProfileHome home;
    BatchProfileManager manager;
    bool saved = false;
};

FullProfile& Fixture() {
    static FullProfile fixture;
    return fixture;
}

void BM_LoadProfile(benchmark::State& state) {
    FullProfile& fixture = Fixture();
    if (!fixture.saved) state.SkipWithError("the profile could not be written");
    for (auto _ : state) {
        std::unique_ptr<CBatchProfile> loaded = fixture.manager.LoadProfile(fixture.manager.GetProfileFolder(), L"full.xml");
        if (!loaded) state.SkipWithError("the profile did not load");
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmllintNoout(benchmark::State& state) {
    FullProfile& fixture = Fixture();
    const std::string command = "xmllint --noout " + profiletest::Quote(fixture.home.ProfileFolder() / "full.xml");
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("xmllint refused the profile");
}
// The tool runs in a process of its own: its time is the wall-clock time.
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
