// A 1920 × 1080 video frame from the graph's mailbox into the show's texture (taken and uploaded
// from its own RGBA rows), beside a plain glTexSubImage2D of the same RGBA frame on a
// plain GL program of its own, in turn in one run. Goal: at most 1.5× the plain upload. Runs on an
// X server (xvfb-run -a -s "-screen 0 1920x1080x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <vector>

#include "Media/MediaGraph.h"
#include "PlainGlPeer.h"
#include "Render/RenderDevice.h"
#include "ShowBench.h"

namespace {

using namespace render;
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
    mailbox.Put(media::VideoFrame(decoded));
    showbench::InTurn(
        state,
        [&] {
            if (mailbox.Take(shown)) texture->UploadRgba(shown.rgba.data());
            // Both sides wait for the upload itself: the software renderer defers it otherwise.
            device.Run([] { glFinish(); });
        },
        [&] {
            peer.Upload(plainFrame.data());
            glFinish();
        },
        [&] { mailbox.Put(media::VideoFrame(decoded)); },  // the streaming thread's copy, not timed
        "frame_ms", "plain_ms", 1000.0);
}
BENCHMARK(VideoFrameToTextureBesidePlainUpload)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();

}  // namespace
