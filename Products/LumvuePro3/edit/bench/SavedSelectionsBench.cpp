// Listing a folder of 200 saved selections (50 of the image's size, 150 of another) beside the
// floor of any listing that reads headers: readdir and one 54-byte pread per file, in the same run
// (goal within 3 x; a listing that decoded the masks would be hundreds of times slower).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Edit/EditMaskBuffer.h"
#include "Edit/SavedSelectionStore.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "ImageDocumentTesting/CodecPlugIns.h"

namespace {

// Saves 200 masks into a temporary folder once, then times two ways of finding those that fit a
// 1600 x 1200 image. Whichever benchmark first calls SavedFolder builds the folder before its
// timed loop starts, and both read the same files. One asks the store for its list, the other
// reads the headers directly.
constexpr int kWidth = 1600, kHeight = 1200;

struct Folder {
    CPlugInManager manager;
    std::filesystem::path path;
    Folder() {
        InitDIBManager();
        char pattern[] = "/tmp/lumvue-selections-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        ::setenv("LUMVUE_REGISTRY_DIR", pattern, 1);
        registry::CloseHives();
        LoadCodecPlugIns(manager, std::string(pattern) + "/journal");
        path = std::filesystem::path(pattern) / "Saved Selections";
        const SavedSelectionStore store(path);
        const CDIBPtr fits = EditMaskBuffer(kWidth, kHeight).MaskImage();
        // Swapped sides keep the pixel count equal while neither dimension matches.
        const CDIBPtr other = EditMaskBuffer(kHeight, kWidth).MaskImage();
        // Indices 0, 4 and so on up to 196 get the fitting mask, hence the 50 names expected
        // below.
        for (int i = 0; i < 200; ++i)
            if (store.Save(L"selection " + std::to_wstring(i), i % 4 == 0 ? fits : other) != SavedSelectionResult::Done)
                std::abort();
    }
    // Members are destroyed after this body, so the manager still exists while it is being unset.
    // The parent of path is the mkdtemp directory, so the journal goes too.
    ~Folder() {
        SetImagePlugInManager(nullptr);
        std::filesystem::remove_all(path.parent_path());
    }
};

Folder& SavedFolder() {
    static Folder folder;
    return folder;
}

void BM_ListSavedSelections(benchmark::State& state) {
    const SavedSelectionStore store(SavedFolder().path);
    for (auto _ : state) {
        const auto names = store.List(kWidth, kHeight);
        if (names.size() != 50) {
            state.SkipWithError("the listing missed selections");
            break;
        }
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_ListSavedSelections)->Unit(benchmark::kMicrosecond);

void BM_ListSavedSelections_HeaderScanPeer(benchmark::State& state) {
    const std::string folder = SavedFolder().path.string();
    for (auto _ : state) {
        int fitting = 0;
        DIR* dir = ::opendir(folder.c_str());
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
            unsigned char header[54];
            // The low two bytes of the BMP width and height sit at offsets 18 and 22, low byte
            // first: 1600 is stored as 64, 6, and 64 + 6 * 256 = 1600. A failed open or short read
            // counts as no match.
            if (fd >= 0 && ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) &&
                (header[18] | header[19] << 8) == kWidth && (header[22] | header[23] << 8) == kHeight)
                ++fitting;
            if (fd >= 0) ::close(fd);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(fitting);
    }
}
BENCHMARK(BM_ListSavedSelections_HeaderScanPeer)->Unit(benchmark::kMicrosecond);

}  // namespace
