// A 1920 × 1080 video frame from the graph's mailbox into the show's texture (taken and uploaded
// from its own RGBA rows), beside a plain glTexSubImage2D of the same RGBA frame on a
// plain GL program of its own, in turn in one run. Goal: at most 1.5× the plain upload. Runs on an
// X server (xvfb-run -a -s "-screen 0 1920x1080x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Media/MediaGraph.h"
#include "PlainGlPeer.h"
#include "Render/RenderDevice.h"

namespace {

using namespace render;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;

void VideoFrameToTextureBesidePlainUpload(benchmark::State& state) {
    CHiddenWindow window(kWidth, kHeight);
    CRenderDevice device;
    if (!window.IsOpen() || FAILED(device.Create(window.Native(), kWidth, kHeight))) {
        state.SkipWithError("no GL device");
        return;
    }
    TexturePtr texture;
    if (FAILED(device.CreateTexture(kWidth, kHeight, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture))) {
        state.SkipWithError("no texture");
        return;
    }
    PlainGlFrames peer(kWidth, kHeight);
    if (!peer.Ready()) {
        state.SkipWithError("no plain GL peer");
        return;
    }
    media::VideoFrame decoded;
    decoded.width = kWidth;
    decoded.height = kHeight;
    decoded.rgba.resize(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < decoded.rgba.size(); ++i) decoded.rgba[i] = uint8_t(i * 7);
    const std::vector<uint8_t> plainFrame = decoded.rgba;
    media::CFrameMailbox mailbox;
    media::VideoFrame shown;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        media::VideoFrame arriving = decoded;  // the streaming thread's copy, not timed
        mailbox.Put(std::move(arriving));
        const auto start = Clock::now();
        if (mailbox.Take(shown)) texture->UploadRgba(shown.rgba.data());
        // Both sides wait for the upload itself: the software renderer defers it otherwise.
        device.Run([] { glFinish(); });
        const auto middle = Clock::now();
        peer.Upload(plainFrame.data());
        glFinish();
        const auto end = Clock::now();
        const double o = std::chrono::duration<double>(middle - start).count();
        ours += o;
        plain += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(o);
    }
    state.counters["frame_ms"] = ours * 1000 / double(state.iterations());
    state.counters["plain_ms"] = plain * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(VideoFrameToTextureBesidePlainUpload)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();

}  // namespace
