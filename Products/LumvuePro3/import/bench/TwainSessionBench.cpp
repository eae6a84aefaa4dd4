// The scanner connection's transfer and save of a 2550 x 3300 RGB page (A4 at 300 dpi) from the
// scripted source to JPEG, beside EncodeDIB of the same pixels alone into a file of the same
// folder, in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/ImportNameItem.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "Import/TwainSession.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Twain/DataSource.h"
#include "Twain/ScriptedSource.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kJpeg = 'J' | ('P' << 8) | ('G' << 16);
constexpr int kWidth = 2550, kHeight = 3300;
constexpr int32_t kSourceEvent = 0x7E58;

std::vector<uint32_t> g_tokens;
void Post(void*, uint32_t token) { g_tokens.push_back(token); }

// A page with some structure for the coder: bands of colour with a gradient.
twain::ScannedImage Page() {
    twain::ScannedImage page;
    page.width = kWidth, page.height = kHeight, page.samplesPerPixel = 3, page.bitsPerSample = 8;
    page.pixelType = TWPT_RGB;
    page.rowBytes = kWidth * 3;
    page.rows.resize(size_t(page.rowBytes) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* pixel = page.rows.data() + size_t(y) * page.rowBytes + size_t(x) * 3;
            pixel[0] = uint8_t(x * 255 / kWidth), pixel[1] = uint8_t((y / 40) * 37), pixel[2] = uint8_t((x ^ y) & 0x3F);
        }
    return page;
}

// Plug-ins, registry, the folders and the session, made once for both benchmarks.
struct World {
    World() {
        char pattern[] = "/tmp/lumvue-twain-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        root = pattern;
        fs::create_directories(root / "hives");
        fs::create_directories(root / "temp");
        fs::create_directories(root / "scans");
        ::setenv("LUMVUE_REGISTRY_DIR", (root / "hives").c_str(), 1);
        // The temporary file and the destination on one file system, as a user's usually are.
        ::setenv("TMPDIR", (root / "temp").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (root / "journal").string());
        options = std::make_unique<COptions>(L"Software\\LumvueBench\\TwainSession");
        twain::UseSaneSources(false);
        twain::SetEventPoster(&Post, kSourceEvent);
        twain::SourceScript script;
        script.images.push_back({Page(), 0});
        twain::InstallScriptedSource(std::move(script));
        session = std::make_unique<CTwainSession>(&names.data.manager, options->GetBrowserOptions());
        std::vector<std::wstring> sources;
        if (!session->OpenSourceManager(nullptr)) std::abort();
        session->GetSourceNames(sources);
        if (!session->OpenSource(0)) std::abort();
        session->SetFolder(win::Utf8ToWide((root / "scans").string()));
        session->SetNameTemplate(L"Scan ###");
        session->SetFormat(kJpeg);
        // The peer's pixels: the DIB the source hands over.
        const HGLOBAL packed = twain::MakePackedDib(Page());
        dib = GetDIBManager()->CreateDIBFromGlobal(packed);
    }
    ~World() {
        dib.Release();
        session.reset();
        twain::ResetManager();
        twain::RemoveScriptedSource();
        options.reset();
        SetImagePlugInManager(nullptr);
        registry::CloseHives();
        fs::remove_all(root);
    }
    void Empty() {
        for (const auto& entry : fs::directory_iterator(root / "scans")) fs::remove(entry.path());
    }

    fs::path root;
    CPlugInManager plugIns;
    ImportNameWorld names;
    std::unique_ptr<COptions> options;
    std::unique_ptr<CTwainSession> session;
    CDIBPtr dib;
};

World& TheWorld() {
    static World world;
    return world;
}

// XFERREADY through the event filter: the transfer (the source's packed DIB of its page taken
// over), the save, the naming and the move. Enabling the source, where the script hands its
// page to the source by a copy, is not timed.
void BM_TwainTransferAndSaveJpeg(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        if (!world.session->EnableSource()) state.SkipWithError("the source was not enabled");
        const std::vector<uint32_t> tokens = std::exchange(g_tokens, {});
        state.ResumeTiming();
        for (uint32_t token : tokens) world.session->ProcessEvent({kSourceEvent, token}, nullptr);
        state.PauseTiming();
        std::vector<std::wstring> files;
        world.session->TakeAcquiredFiles(files);
        if (files.size() != 1) state.SkipWithError("the page did not land");
        world.session->DisableSource();
        world.Empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_TwainTransferAndSaveJpeg)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The peer: the encoder alone on the same pixels, into the same folder.
void BM_EncodeDIBJpeg(benchmark::State& state) {
    World& world = TheWorld();
    const std::wstring path = win::Utf8ToWide((world.root / "scans" / "peer.jpg").string());
    for (auto _ : state) {
        if (EncodeDIB(world.dib, kJpeg, nullptr, path.c_str(), nullptr, nullptr) != 0)
            state.SkipWithError("the encoder failed");
        state.PauseTiming();
        world.Empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_EncodeDIBJpeg)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The source's own share of the transfer: the packed DIB it makes of its page.
void BM_ScriptedSourcePackedDib(benchmark::State& state) {
    const twain::ScannedImage page = Page();
    for (auto _ : state) {
        const HGLOBAL packed = twain::MakePackedDib(page);
        if (!packed) state.SkipWithError("no DIB");
        GlobalFree(packed);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ScriptedSourcePackedDib)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
