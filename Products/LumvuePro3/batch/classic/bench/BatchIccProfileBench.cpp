// The colour-profile conversion of 50 pictures of 12 megapixels from sRGB into a wide-gamut RGB
// profile (into an output folder: decode, convert, encode, profile written) beside Little CMS's
// jpgicc doing the same conversions, one process a picture, in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <lcms2.h>
#include <string>
#include <vector>

#include "BatchClassic/BatchIccProfile.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// A round converts this many pictures on either side; with the two iterations set at the end, each
// side reports 100 items.
constexpr int kPictures = 50;

// The pictures and the two profiles, made once.
const fs::path& Fixture() {
    // The lambda adds the profiles to the picture folder before TemporaryFolder receives its path,
    // so pictures and profiles share one lifetime. As a static it runs on the first call only.
    static const TemporaryFolder root{[] {
        const fs::path folder = MakeTwelveMegapixelJpegs("iccbench", kPictures, 7);
        // Little CMS builds this profile in memory. It is saved to disk because both converters
        // are given their profiles as paths, and the handle must be closed after saving.
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsSaveProfileToFile(srgb, (folder / "srgb.icc").c_str());
        cmsCloseProfile(srgb);
        MakeWideGamutProfile(folder / "wide.icc", "Bench Wide Gamut");
        return folder;
    }()};
    return root.path;
}

void BM_BatchIccProfile(benchmark::State& state) {
    CodecPlugIns();
    const fs::path& root = Fixture();
    FakeCatalog catalog;
    // The manager keeps to a catalog declared before it, and the item tables come after it, so on
    // return the tables go first, then the manager, then the catalog.
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    // The entries are looked up before the timed loop, so only the conversions and the set-up of
    // the operation are measured.
    for (int i = 0; i < kPictures; ++i)
        items.Add(manager.GetDirEntry(win::Utf8ToWide((root / "in" / ("p" + std::to_string(i) + ".jpg")).string())));
    fs::create_directories(root / "ours");
    for (auto _ : state) {
        CBatchIccProfile operation(nullptr, &changed, &added, &removed, L"LumvuePro3.chm");
        operation.LoadSettings(L"Software\\Lumvue Bench\\IccProfile", win::Utf8ToWide((root / "ours").string()), &items);
        operation.OutputMode = CBatchIccProfile::kOutputToFolder;
        operation.OutputFolder = win::Utf8ToWide((root / "ours").string());
        operation.OverwriteMode = CBatchIccProfile::kOverwriteReplace;
        operation.SourceProfile = win::Utf8ToWide((root / "srgb.icc").string());
        operation.TargetProfile = win::Utf8ToWide((root / "wide.icc").string());
        // With the embedded profile left unread, the source is srgb.icc, the same file jpgicc is
        // given with -i.
        operation.ReadEmbeddedProfile = 0;
        int converted = 0;
        // The return values are added up, so the check expects 1 from each call: 50 pictures must
        // give exactly 50.
        for (int i = 0; i < kPictures; ++i) converted += operation.ProcessItem(i, {}, nullptr);
        if (converted != kPictures) state.SkipWithError("a picture was not converted");
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_Jpgicc(benchmark::State& state) {
    const fs::path& root = Fixture();
    fs::create_directories(root / "theirs");
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            // The options -i and -o name the input and output profiles, -t0 selects the perceptual
            // intent and -q90 the JPEG quality. The single quotes keep each path one argument for
            // the shell. Starting the process is part of the time measured for each picture.
            Shell("/usr/bin/jpgicc -i'" + (root / "srgb.icc").string() + "' -o'" + (root / "wide.icc").string() +
                  "' -t0 -q90 '" + (root / "in" / name).string() + "' '" + (root / "theirs" / name).string() + "'");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

}  // namespace

// Wall-clock time is needed for a fair comparison, since jpgicc does its work in child processes
// whose CPU time is not this process's own.
BENCHMARK(BM_BatchIccProfile)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Jpgicc)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
