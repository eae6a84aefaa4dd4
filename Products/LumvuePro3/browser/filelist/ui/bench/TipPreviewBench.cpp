// The hover tip's preview of a 24-megapixel JPEG (6000 x 4000, written by libjpeg-turbo), decoded
// on the user-interface thread for its 320-pixel box through the codec plug-ins, beside
// libjpeg-turbo's tjDecompress2 at scale 1/8 of the same file. The plug-ins run as the program
// runs them, in a worker process (the preview's pixels come back through its memory file), and
// also in this process, which shows what the isolation costs. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "CodecPlugIns.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FakeAdvancedList.h"
#include "FileListUI/FileListController.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override { target.CopyFrom(&table); }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    CGroupTable table;
};

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueBench\\TipPreview"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
};

// The picture, written once for the binary's run and removed at its end.
const std::vector<unsigned char>& JpegBytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> rgb(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &rgb[(size_t(y) * kWidth + x) * 3];
                p[0] = (unsigned char)(x * 255 / kWidth);
                p[1] = (unsigned char)(y * 255 / kHeight);
                p[2] = (unsigned char)((x ^ y) & 0xff);
            }
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
        std::vector<unsigned char> result(out, out + size);
        tjFree(out);
        tjDestroy(handle);
        return result;
    }();
    return bytes;
}

const fs::path& JpegFile() {
    static const struct File {
        File() {
            char pattern[] = "/tmp/lumvue-tipbench-XXXXXX";
            dir = ::mkdtemp(pattern);
            path = dir / "big.jpg";
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(JpegBytes().data()), std::streamsize(JpegBytes().size()));
        }
        ~File() { fs::remove_all(dir); }
        fs::path dir, path;
    } file;
    return file.path;
}

// The program's manager over the codec plug-ins, its calls in worker processes.
CPlugInManager& IsolatedCodecPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = [] {
        CodecPlugIns();  // the registry hives and image documents of this process
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (JpegFile().parent_path() / "journal").string();
        m->Init(host, 1);
        m->SetQuietMode();
        m->SetHandleExceptions(true);
        m->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        m->LoadPlugIns();
        return m;
    }();
    return *manager;
}

void TipPreview(benchmark::State& state, bool isolated) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    SetImagePlugInManager(isolated ? &IsolatedCodecPlugIns() : &CodecPlugIns());
    const fs::path& path = JpegFile();
    Frame frame;
    Filter filter;
    CFileListController controller(&frame, nullptr, &filter);
    // No stored thumbnail: the file is decoded each time.
    frame.options.GetThumbnailOptions().Lock()->m_storeMaxThumbSize = 0;
    FindData data;
    data.name = L"big.jpg";
    const DirEntryRefCountPtr item(new CDirEntry(path.wstring(), data));
    for (auto _ : state) {
        const wxImage picture = controller.TipPicture(item);
        if (!picture.IsOk()) return state.SkipWithError("no preview");
        benchmark::DoNotOptimize(picture.GetData());
    }
    SetImagePlugInManager(&CodecPlugIns());
}

void BM_TipPreviewOfA24MegapixelJpeg_Isolated(benchmark::State& state) { TipPreview(state, true); }
BENCHMARK(BM_TipPreviewOfA24MegapixelJpeg_Isolated)->Unit(benchmark::kMillisecond);

void BM_TipPreviewOfA24MegapixelJpeg_InProcess(benchmark::State& state) { TipPreview(state, false); }
BENCHMARK(BM_TipPreviewOfA24MegapixelJpeg_InProcess)->Unit(benchmark::kMillisecond);

void BM_TjDecompress2AtOneEighth(benchmark::State& state) {
    const std::vector<unsigned char>& jpeg = JpegBytes();
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> out(size_t(kWidth / 8) * (kHeight / 8) * 3);
    for (auto _ : state) {
        // The file is read as the preview reads it.
        std::ifstream in(JpegFile(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tjDecompress2(handle, bytes.data(), (unsigned long)bytes.size(), out.data(), kWidth / 8, 0, kHeight / 8, TJPF_RGB, 0);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(handle);
    (void)jpeg;
}
BENCHMARK(BM_TjDecompress2AtOneEighth)->Unit(benchmark::kMillisecond);

}  // namespace
