// RAW develop and preview extraction of a 24 MP Bayer DNG (made once in the build tree), and the
// same develop by LibRaw's own dcraw_emu for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <libraw/libraw.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "BenchData.h"

namespace {

// Open and decode through the entry points, as the host does; the picture is only freed.
void Decode(benchmark::State& state, const DecodeOptions& options, int32_t expectWidth) {
    const std::vector<uint8_t>& bytes = BenchBytes();
    if (bytes.empty()) {
        state.SkipWithError("no benchmark file");
        return;
    }
    RawPlugIn& p = RawPlugIn::Get();
    const std::wstring name = std::filesystem::path(BenchFile()).wstring();
    IDP_SourceDescriptorW source{0, name.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    for (auto _ : state) {
        IDP_Handle h = nullptr;
        IDP_DecodeRequest request{};
        request.flags = options.high ? IDP_REQ_HIGH_BIT_DEPTH : 0;
        request.targetWidth = options.targetWidth;
        request.targetHeight = options.targetHeight;
        request.decodeMode = options.mode;
        IDP_DecodeResult result{};
        int32_t r = p.IDP_OpenImageW(&source, &h);
        if (!r) r = p.IDP_PageDecode(h, &request, &result);
        int32_t width = 0;
        if (result.dib) std::memcpy(&width, static_cast<const uint8_t*>(result.dib) + 4, 4);
        free(result.dib);
        if (h) p.IDP_CloseImage(h);
        if (r || width != expectWidth) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Open, unpack, demosaic (AHD), colour, 16-bit output: what a full-size view asks for.
void BM_DevelopFull16(benchmark::State& state) { Decode(state, {0, 0, true, 5, nullptr}, 6000); }
// The same through a half-size develop, as a small target without a preview gets.
void BM_DevelopHalf(benchmark::State& state) {
    // Target above the preview and at most half the picture: only a half-size develop serves it.
    Decode(state, {2000, 1300, false, 1, nullptr}, 3000);
}
// A 160-pixel thumbnail from the embedded preview.
void BM_PreviewThumbnail(benchmark::State& state) { Decode(state, {160, 107, false, 1, nullptr}, 188); }

// LibRaw in-process with the plug-in's settings: open the same bytes, unpack, develop and hand
// out the picture (dcraw_make_mem_image), 16-bit at full size or 8-bit at half size.
void LibRawDevelop(benchmark::State& state, bool half) {
    const std::vector<uint8_t>& bytes = BenchBytes();
    for (auto _ : state) {
        auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        libraw_output_params_t& o = raw->imgdata.params;
        o.output_bps = half ? 8 : 16;
        o.use_camera_wb = 1;
        o.output_color = 1;
        o.half_size = half ? 1 : 0;
        o.user_flip = -1;
        int r = raw->open_buffer(const_cast<uint8_t*>(bytes.data()), bytes.size());
        if (r == LIBRAW_SUCCESS) r = raw->unpack();
        if (r == LIBRAW_SUCCESS) r = raw->dcraw_process();
        libraw_processed_image_t* image = r == LIBRAW_SUCCESS ? raw->dcraw_make_mem_image(&r) : nullptr;
        if (!image) {
            state.SkipWithError("LibRaw failed");
            break;
        }
        LibRaw::dcraw_clear_mem(image);
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_LibRawFull16(benchmark::State& state) { LibRawDevelop(state, false); }
void BM_LibRawHalf(benchmark::State& state) { LibRawDevelop(state, true); }

// LibRaw's own program with the same settings (camera white balance, AHD, 16-bit output).
void BM_DcrawEmu16(benchmark::State& state) {
    if (std::system("command -v dcraw_emu > /dev/null 2>&1") != 0) {
        state.SkipWithError("dcraw_emu is not installed (libraw-bin)");
        return;
    }
    const std::string command = "dcraw_emu -w -6 -Z - '" + BenchFile() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("dcraw_emu failed");
            break;
        }
    }
}

// Peak resident memory of one process doing one full 16-bit develop of the same file, each a
// fresh process started by the benchmark in the same run: this program running only
// BM_DevelopFull16 (through the plug-in) or BM_LibRawFull16 (LibRaw in-process, picture from
// dcraw_make_mem_image), and dcraw_emu writing its 16-bit output to /dev/null. Each of the
// first two holds the 48 MB file in memory as well; the counter is the child's maximum resident
// set in MB, as /usr/bin/time reports it. (A process spawned from this one carries this one's
// peak into its own count at exec, so the count is taken by a small process between.)
double ChildPeakMb(std::vector<std::string> args, bool quiet) {
    const std::string report = (std::filesystem::temp_directory_path() / ("raw-peak-" + std::to_string(getpid()))).string();
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream in(report);
    double kb = -1;
    in >> kb;
    in.close();
    std::filesystem::remove(report);
    return kb < 0 ? -1 : kb / 1024.0;
}

void PeakOf(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0;
    for (auto _ : state) {
        peak = ChildPeakMb(args, true);
        if (peak < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
    }
    state.counters["peak_MB"] = peak;
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void BM_PeakDevelopFull16(benchmark::State& state) {
    PeakOf(state, {Self(), "--benchmark_filter=^BM_DevelopFull16/"});
}
void BM_PeakLibRawFull16(benchmark::State& state) {
    PeakOf(state, {Self(), "--benchmark_filter=^BM_LibRawFull16/"});
}
void BM_PeakDcrawEmu16(benchmark::State& state) {
    if (std::system("command -v dcraw_emu > /dev/null 2>&1") != 0) {
        state.SkipWithError("dcraw_emu is not installed (libraw-bin)");
        return;
    }
    PeakOf(state, {"dcraw_emu", "-w", "-6", "-Z", "-", BenchFile()});
}

// The half-size develop as whole processes, timed the same way and taking turns in every
// iteration: lumvue-decode-once (the plug-in manager loads the codec plug-ins, reads the file and
// decodes it for a 2000 x 1300 target, which takes the half-size develop) beside
// `dcraw_emu -h -w -Z -` writing its 8-bit half-size picture to /dev/null. The counters are each
// program's best time of the run in milliseconds and the ratio of the two bests.
double ProcessMs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Our whole process beside dcraw_emu's, taking turns in every iteration; the counters are each
// one's best time of the run in milliseconds and the ratio of the two bests.
void ProcessPair(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& peer) {
#if defined(LUMVUE_DECODE_ONCE) && defined(LUMVUE_CODEC_PLUGINS)
    if (std::system("command -v dcraw_emu > /dev/null 2>&1") != 0) {
        state.SkipWithError("dcraw_emu is not installed (libraw-bin)");
        return;
    }
    double best = 1e9, peerBest = 1e9;
    for (auto _ : state) {
        const double a = ProcessMs(ours);
        const double b = ProcessMs(peer);
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "lumvue-decode-once failed" : "dcraw_emu failed");
            return;
        }
        best = std::min(best, a), peerBest = std::min(peerBest, b);
    }
    state.counters["ours_ms"] = best;
    state.counters["dcraw_emu_ms"] = peerBest;
    state.counters["ours/dcraw_emu"] = best / peerBest;
#else
    (void)ours, (void)peer;
    state.SkipWithError("built without lumvue-decode-once");
#endif
}

void BM_ProcessDevelopHalf(benchmark::State& state) {
#if defined(LUMVUE_DECODE_ONCE) && defined(LUMVUE_CODEC_PLUGINS)
    ProcessPair(state, {LUMVUE_DECODE_ONCE, LUMVUE_CODEC_PLUGINS, BenchFile(), "2000", "1300"},
                {"dcraw_emu", "-h", "-w", "-Z", "-", BenchFile()});
#else
    ProcessPair(state, {}, {});
#endif
}

// The full develop as whole processes in the same way: lumvue-decode-once asking for the picture
// at its own size and high bit depth (open, unpack, AHD, sRGB, 16-bit picture) beside
// `dcraw_emu -w -6 -Z -` (AHD is its default) writing its 16-bit picture to /dev/null.
void BM_ProcessDevelopFull16(benchmark::State& state) {
#if defined(LUMVUE_DECODE_ONCE) && defined(LUMVUE_CODEC_PLUGINS)
    ProcessPair(state, {LUMVUE_DECODE_ONCE, "--high", LUMVUE_CODEC_PLUGINS, BenchFile()},
                {"dcraw_emu", "-w", "-6", "-Z", "-", BenchFile()});
#else
    ProcessPair(state, {}, {});
#endif
}

BENCHMARK(BM_DevelopFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibRawFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DcrawEmu16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DevelopHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LibRawHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ProcessDevelopHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_ProcessDevelopFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_PreviewThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakDevelopFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakLibRawFull16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PeakDcrawEmu16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
