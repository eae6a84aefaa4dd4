// The phone sync's second scan of a phone whose 5,000 photos it copied before (every photo
// listed, its facts read again and looked up in the database), beside the bare listing of the
// same folder that it starts from; and the full scan that opens the database of those photos.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../tests/ImportTestFrame.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Import/MobilePhoneSync.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kApp[] = L"Software\\Lumvue Bench\\Phone";
constexpr int kPhotos = 5000;

// A phone folder of small photos in two camera folders, a registry of its own, and the record
// of one full run that copied them all.
struct Phone {
    Phone() {
        char templ[] = "/tmp/lumvue-phone-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        dir = templ;
        fs::create_directories(dir / "registry");
        registry::CloseHives();
        setenv("LUMVUE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        for (int i = 0; i < kPhotos; ++i) {
            wchar_t name[48];
            std::swprintf(name, 48, L"DCIM/%s/IMG_%05d.jpg", i % 5 ? L"Camera" : L"Screenshots", i);
            const fs::path path = dir / "phone" / win::WideToUtf8(name);
            fs::create_directories(path.parent_path());
            std::ofstream(path) << "jpeg " << i;
        }
        fs::create_directories(dir / "photos");
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        CMobilePhoneSync sync(kApp);
        Prepare(sync);
        sync.ScanAll();
        // The worker's steps, on this thread while the worker idles.
        for (int i = 0; i < sync.GetPhotoCount(); ++i)
            if (sync.CopyPhoto(i) <= 0) abort();
        sync.FinishCopy();
        sync.EndRun();
    }
    ~Phone() {
        registry::CloseHives();
        fs::remove_all(dir);
    }
    std::wstring Path() const { return win::Utf8ToWide((dir / "phone").string()); }
    void Prepare(CMobilePhoneSync& sync) {
        sync.SetFrame(&frame);
        sync.SetSourceFolder(Path());
        sync.SetDestinationFolder(win::Utf8ToWide((dir / "photos").string()));
        sync.SetCreateSubfolder(false);
    }

    fs::path dir;
    CDataManager manager;
    ImportTestFrame frame{&manager};
};

Phone& ThePhone() {
    static Phone phone;
    return phone;
}

void BM_PhoneScanNewOfKnownPhotos(benchmark::State& state) {
    Phone& phone = ThePhone();
    CMobilePhoneSync sync(kApp);
    phone.Prepare(sync);
    sync.ScanAll();
    if (sync.GetPhotoCount() != kPhotos) state.SkipWithError("the phone's photos were not listed");
    for (auto _ : state) {
        sync.ScanNew();
        if (sync.GetPhotoCount() != 0) state.SkipWithError("a known photo counted as new");
    }
}
BENCHMARK(BM_PhoneScanNewOfKnownPhotos)->Unit(benchmark::kMillisecond);

// The peer: the listing the scan makes first, alone.
void BM_PhoneListFolder(benchmark::State& state) {
    Phone& phone = ThePhone();
    CBrowseParam options;
    options.imagesOnly = 1;
    options.recursive = 1;
    for (auto _ : state) {
        CDirRefTable items;
        CBrowseAndScanManager::BrowsePath(&phone.manager, phone.Path(), &items, {}, options, true);
        if (items.GetCount() != kPhotos) state.SkipWithError("the phone's photos were not listed");
    }
}
BENCHMARK(BM_PhoneListFolder)->Unit(benchmark::kMillisecond);

// The full scan: the listing, the commit of the record before and the reading of the database.
void BM_PhoneScanAllOfKnownPhotos(benchmark::State& state) {
    Phone& phone = ThePhone();
    CMobilePhoneSync sync(kApp);
    phone.Prepare(sync);
    for (auto _ : state) sync.ScanAll();
}
BENCHMARK(BM_PhoneScanAllOfKnownPhotos)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
