// Isolated calls against the same calls in the program, in one run: one call on an open handle
// (beside BM_GuardedCall), a full decode of a 24-megapixel JPEG, a 160-pixel thumbnail, and
// starting a worker beside loading the plug-in in the program; and a whole process that loads the
// plug-ins and decodes one JPEG beside djpeg's whole process on the same file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlugIns/PlugInManager.h"
#include "PlugIns/WorkerPool.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// A manager over the codec plug-ins, and a 6000 x 4000 JPEG made by their encoder.
struct Codecs {
    Codecs() {
        char tmpl[] = "/tmp/lumvue-isolation-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
        manager = Manager();
        manager->SetHandleExceptions(false);
        path = win::Utf8ToWide((dir / "big.jpg").string());
        Encode(6000, 4000, path);
        // A 600 x 400 one shows the start alone.
        Encode(600, 400, win::Utf8ToWide((dir / "small.jpg").string()));
        std::ifstream in(dir / "big.jpg", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Codecs() {
        manager.reset();
        registry::CloseHives();
        fs::remove_all(dir);
    }
    void Encode(int32_t width, int32_t height, const std::wstring& target) const {
        const int32_t stride = width * 3;
        std::vector<uint8_t> dib(40 + size_t(stride) * size_t(height));
        const int32_t header[] = {40, width, height};
        std::memcpy(dib.data(), header, sizeof header);
        const uint16_t planes[] = {1, 24};
        std::memcpy(dib.data() + 12, planes, sizeof planes);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < stride; ++x) dib[40 + size_t(y) * stride + size_t(x)] = uint8_t((x * 7 + y * 3) ^ (x / 97));
        IE_PlugIn* e = manager->FindEncoderByExtension(L"jpg");
        IEP_TargetW where{0, PI_FORMAT_ID('J', 'P', 'G', 0), target.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = dib.data();
        page.bits = dib.data() + 40;
        page.reserved28 = -1;
        if (!e || e->ImageEncode(&where, nullptr, &info, &page, nullptr) != 0) std::abort();
    }
    std::unique_ptr<CPlugInManager> Manager() const {
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        m->Init(host, 1);
        m->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        m->LoadPlugIns();
        return m;
    }
    IDP_SourceDescriptorW Source() const {
        return IDP_SourceDescriptorW{0, path.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    }
    fs::path dir;
    std::wstring path;
    std::vector<uint8_t> bytes;
    std::unique_ptr<CPlugInManager> manager;
};

Codecs& Shared() {
    static Codecs codecs;
    return codecs;
}

// Opens the big JPEG with exceptions handled (in a worker) or not (in the program).
struct OpenJpeg {
    explicit OpenJpeg(bool isolated) : source(Shared().Source()) {
        Shared().manager->SetHandleExceptions(isolated);
        decoder = Shared().manager->FindAndOpenDecoder(&source, nullptr, &handle, true);
        if (!decoder || (decoder->WorkerPidOf(handle) != 0) != isolated) std::abort();
    }
    ~OpenJpeg() { decoder->CloseImage(handle); }
    IDP_SourceDescriptorW source;
    IDP_Handle handle = nullptr;
    ID_PlugIn* decoder = nullptr;
};

void BM_PageInfo(benchmark::State& state) {
    OpenJpeg open(state.range(0) != 0);
    for (auto _ : state) {
        IDP_PageInfo info{};
        benchmark::DoNotOptimize(open.decoder->GetPageInfo(open.handle, 0, &info));
        std::free(info.kinds);
    }
}
BENCHMARK(BM_PageInfo)->ArgName("isolated")->Arg(0)->Arg(1);

void Decode(benchmark::State& state, int32_t side) {
    OpenJpeg open(state.range(0) != 0);
    for (auto _ : state) {
        IDP_DecodeRequest request{};
        request.targetWidth = request.targetHeight = side;
        IDP_DecodeResult result{};
        if (open.decoder->PageDecode(open.handle, &request, &result) != 0) std::abort();
        std::free(result.dib);
    }
}

void BM_DecodeJpeg24MP(benchmark::State& state) { Decode(state, 0); }
BENCHMARK(BM_DecodeJpeg24MP)->ArgName("isolated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Thumbnail160(benchmark::State& state) { Decode(state, 160); }
BENCHMARK(BM_Thumbnail160)->ArgName("isolated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh manager and worker: spawn, load IDE_VykStd there, open the big JPEG (its first answer).
void BM_WorkerStart(benchmark::State& state) {
    for (auto _ : state) {
        auto m = Shared().Manager();
        IDP_SourceDescriptorW source = Shared().Source();
        IDP_Handle handle = nullptr;
        ID_PlugIn* d = m->FindAndOpenDecoder(&source, nullptr, &handle, true);
        if (!d) std::abort();
        d->CloseImage(handle);
    }
}
BENCHMARK(BM_WorkerStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in the program: a manager that loads the plug-in and opens the image directly.
void BM_DirectLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto m = Shared().Manager();
        m->SetHandleExceptions(false);
        IDP_SourceDescriptorW source = Shared().Source();
        IDP_Handle handle = nullptr;
        ID_PlugIn* d = m->FindAndOpenDecoder(&source, nullptr, &handle, true);
        if (!d) std::abort();
        d->CloseImage(handle);
    }
}
BENCHMARK(BM_DirectLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole process, as a thumbnail worker or the fast viewer starts: lumvue-decode-once (a plug-in
// manager over the codec plug-ins, then one decode in the program, or in a worker as the program
// does by default) against djpeg, on the big JPEG (/big) and on a 600 x 400 one that shows the
// start alone. djpeg writing a BMP holds the whole picture as our decode does; writing its
// default PPM to /dev/null it streams rows and never holds it. peak_MB is the child's largest
// resident set (with its worker's; never below what this process holds when it forks: read it on
// the big file only); the big picture decoded is 72 MB (68.7 MiB).
void BM_ProcessJpegDecode(benchmark::State& state) {
    enum Program { Ours, OursIsolated, DjpegBmp, Djpeg };
    const auto program = Program(state.range(1));
    const std::string file = (Shared().dir / (state.range(0) ? "big.jpg" : "small.jpg")).string();
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string probe = (fs::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / "lumvue-decode-once").string();
    std::vector<std::string> args;
    switch (program) {
        case Ours: args = {probe, LUMVUE_CODEC_PLUGINS, file}; break;
        case OursIsolated: args = {probe, "--isolated", LUMVUE_CODEC_PLUGINS, file}; break;
        case DjpegBmp: args = {"djpeg", "-bmp", "-outfile", "/dev/null", file}; break;
        case Djpeg: args = {"djpeg", "-outfile", "/dev/null", file}; break;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    long peak = 0;
    for (auto _ : state) {
        // fork, not posix_spawn: a child that execs from a vfork keeps this process's highest
        // resident set as its own, where a forked one starts from what this process holds now.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed (djpeg: libjpeg-turbo-progs)");
            return;
        }
        peak = std::max(peak, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_ProcessJpegDecode)
    ->ArgNames({"big", "program"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
