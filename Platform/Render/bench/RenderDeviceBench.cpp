// A 1920 × 1080 picture drawn by the device's sprite and presented, 200 frames an iteration,
// beside a plain GL program drawing the same texture with one textured quad on a context of its
// own: the device's thread hops, state and sprite set-up must cost little beside the drawing.
// Runs on an X server (xvfb-run -a -s "-screen 0 1280x1024x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "PlainGlPeer.h"
#include "Render/HiddenWindow.h"
#include "Render/RenderDevice.h"

namespace {

using namespace render;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 200;

// The peer at the benchmark's size.
class Peer : public PlainGlFrames {
public:
    Peer() : PlainGlFrames(kWidth, kHeight) {}
};

// The device's frame: clear, a sprite of the picture at scale 1, present; one hop to its thread.
class DeviceFrames {
public:
    DeviceFrames() {
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        device_.CreateTexture(kWidth, kHeight, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture_);
        LockedRect locked;
        texture_->LockRect(locked);
        const std::vector<uint8_t> picture = PlainGlPicture(kWidth, kHeight);
        std::copy(picture.begin(), picture.end(), locked.bits);
        texture_->UnlockRect();
    }
    bool Ready() const { return texture_ != nullptr; }
    void Frame() {
        device_.Run([&] {
            device_.Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000, 0, 0);
            device_.BeginScene();
            SpritePtr sprite;
            device_.CreateSprite(sprite);
            sprite->Begin(0);
            sprite->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFF);
            sprite->End();
            device_.EndScene();
            device_.Present();
        });
    }

private:
    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    TexturePtr texture_;
};

// Seconds of wall time a frame (the device draws on its own thread).
void SetFrameCounter(benchmark::State& state) {
    state.counters["s_per_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Frames>
void Alone(benchmark::State& state) {
    Frames frames;
    if (!frames.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame) frames.Frame();
    SetFrameCounter(state);
}

void DeviceSprite(benchmark::State& state) { Alone<DeviceFrames>(state); }
void PlainGlQuad(benchmark::State& state) { Alone<Peer>(state); }
BENCHMARK(DeviceSprite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Both in turn, frame by frame, so that a busy machine weighs on both alike: the time is the
// device's, the counters give both a frame and their ratio (goal: at most 1.2).
void DeviceSpriteBesidePlainGlQuad(benchmark::State& state) {
    DeviceFrames device;
    PlainGlFrames peer(kWidth, kHeight);
    if (!device.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double deviceSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = Clock::now();
            device.Frame();
            const auto middle = Clock::now();
            peer.Frame();
            const auto end = Clock::now();
            iteration += std::chrono::duration<double>(middle - start).count();
            peerSeconds += std::chrono::duration<double>(end - middle).count();
        }
        deviceSeconds += iteration;
        state.SetIterationTime(iteration);
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["device_ms"] = deviceSeconds * 1000 / frames;
    state.counters["peer_ms"] = peerSeconds * 1000 / frames;
    state.counters["ratio"] = deviceSeconds / peerSeconds;
}
BENCHMARK(DeviceSpriteBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
