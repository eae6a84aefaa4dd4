// From the display-end timer's callback to the first frame of the transition it starts, at
// 1280 × 1024 with a 1280 × 1024 picture on screen, beside the render benchmark's plain GL
// single-quad frame, in turn in one run (goal: at most 20 ms on llvmpipe). Runs on an X server
// (xvfb-run -a -s "-screen 0 1280x1024x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PlainGlPeer.h"
#include "ShowBench.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShowUI/SlideDisplays.h"
#include "SlideShowUI/SlideTransitions.h"

namespace {

using namespace render;

constexpr int kWidth = 1280, kHeight = 1024;

// A show on a device: one picture texture for every entry, the single-image display, and the
// fade that the transition start makes and prepares.
class DeviceShow : public showbench::QuietEngine {
public:
    DeviceShow() {
        for (int i = 0; i < 8; ++i) items_.push_back(std::make_unique<showbench::TimedItem>());
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        texture_ = PlainGlPictureTexture(device_, kWidth, kHeight);
        ready_ = texture_ != nullptr;
    }
    bool Ready() const { return ready_; }
    void Frame() {
        device_.Run([&] {
            if (CImageAnimation* shown = transition_ ? transition_.get() : display_.get()) shown->Animate(0.01);
        });
    }
    // The list's type 1: a fade, prepared from the two slides as the engine does.
    void StartTransition(const ShowTransitionSetup&) override {
        transition_ = std::make_unique<CFadeTransition>();
        transition_->SetDevice(&device_);
        transition_->SetClientRect(0, 0, kWidth, kHeight);
        transition_->SetDuration(0.75);
        transition_->Prepare(slides_, 0);
    }
    void DeleteTransition() override { transition_.reset(); }
    bool EndTransition(PanRect&) override {
        transition_.reset();
        return false;
    }

    int ItemCount() override { return int(items_.size()); }
    CSlideShowItem* Item(int index) override { return items_[size_t(index)].get(); }
    void ClientSize(int& width, int& height) override { width = kWidth, height = kHeight; }
    void ClearSlides() override { slides_.clear(); }
    void AppendSlide(int, int slot, bool dropFirst) override {
        if (dropFirst && !slides_.empty()) slides_.erase(slides_.begin());
        slides_.push_back(TextureEntry{texture_, slot, L"", L"", L""});
    }
    void ReplaceLastSlide(int) override {}
    void ReplaceSecondToLastSlide(int) override {}
    void TrimSlides(size_t, int) override {}
    size_t SlideCount() override { return slides_.size(); }
    int LastSlot() override { return slides_.empty() ? 0 : slides_.back().slot; }
    bool SlideHasTexture(size_t entry) override { return entry < slides_.size(); }
    void BuildDisplay(const ShowDisplaySetup& setup) override {
        display_ = std::make_unique<CDisplayImage>();
        display_->SetDevice(&device_);
        display_->SetClientRect(0, 0, kWidth, kHeight);
        display_->SetDuration(3.0);
        display_->Prepare(slides_, setup.reason);
    }
    void DeleteDisplay() override { display_.reset(); }

private:
    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    TexturePtr texture_;
    std::vector<TextureEntry> slides_;
    std::unique_ptr<CImageAnimation> display_;
    std::unique_ptr<CImageTransition> transition_;
    std::vector<std::unique_ptr<showbench::TimedItem>> items_;
    bool ready_ = false;
};

void TransitionStartBesidePlainGlQuad(benchmark::State& state) {
    DeviceShow show;
    PlainGlFrames peer(kWidth, kHeight);
    if (!show.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    CShowTimerService timers([] { return 0.0; });  // still: the benchmark steps the phases
    CShowPlayback playback(show, timers);
    for (int i = 0; i < show.ItemCount(); ++i) playback.AddToOrder(i);
    playback.Start();
    playback.Play(true);
    showbench::InTurn(
        state,
        [&] {
            playback.OnDisplayEnd(playback.ArmedGeneration(PhaseTimer::DisplayEnd));
            show.Frame();
        },
        [&] { peer.Frame(); },
        [&] { playback.OnTransitionEnd(playback.ArmedGeneration(PhaseTimer::TransitionEnd)); }, "start_to_frame_ms",
        "peer_ms", 1000);
    playback.CleanUp();
}
BENCHMARK(TransitionStartBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(100)->UseManualTime();

}  // namespace
