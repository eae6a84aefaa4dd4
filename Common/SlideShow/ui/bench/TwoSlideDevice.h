// What the transition benchmarks share: a device on a hidden window of the show's size, set up as
// the GL engine sets its own (its camera, no depth test, linear filtering), with two full-size
// picture slides for a transition to go between.
#pragma once

#include <cmath>
#include <vector>

#include "PlainGlPeer.h"
#include "SlideShowUI/ImageAnimation.h"

namespace showbench {

class TwoSlideDevice {
public:
    TwoSlideDevice(int width, int height) : window_(width, height) {
        using namespace render;
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), width, height))) return;
        const float d = (width / 2.0f) / std::tan(3.14159265f / 8);
        device_.SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
        device_.SetTransform(TransformState::Projection, PerspectiveRH(width, height, -d, 100));
        device_.SetRenderState(RenderState::ZEnable, 0);
        device_.SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
        device_.SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
        for (int i = 0; i < 2; ++i) {
            TexturePtr texture = PlainGlPictureTexture(device_, width, height);
            if (!texture) return;
            slides_.push_back(TextureEntry{texture, i + 1, L"", L"", L""});
        }
        ready_ = true;
    }
    bool Ready() const { return ready_; }
    render::CRenderDevice& Device() { return device_; }
    const std::vector<TextureEntry>& Slides() const { return slides_; }

private:
    render::CHiddenWindow window_;
    render::CRenderDevice device_;
    std::vector<TextureEntry> slides_;
    bool ready_ = false;
};

}  // namespace showbench
