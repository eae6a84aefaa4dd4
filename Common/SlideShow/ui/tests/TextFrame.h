// A still display for the tests and the benchmark: the frame pattern around a slide's texts over
// the whole client area, with the animation's fields open to them.
#pragma once

#include <vector>

#include "SlideShowUI/ImageAnimation.h"

class TextFrame : public CImageAnimation {
public:
    HRESULT Animate(double elapsed) override { return RenderStillAndPresent(elapsed); }
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override { entry = entries.at(index); }
    int RenderStill(double) override {
        BeginFrame();
        DrawSlideTexts(entry.headerText, entry.footerText, entry.subHeaderText, m_left, m_top, m_right, m_bottom);
        EndFrame();
        return 1;
    }
    TextureEntry entry;

    using CImageAnimation::m_boxTexture;
    using CImageAnimation::m_cx;
    using CImageAnimation::m_cy;
    using CImageAnimation::m_duration;
    using CImageAnimation::m_footerFont;
    using CImageAnimation::m_footerProperties;
    using CImageAnimation::m_headerFont;
    using CImageAnimation::m_headerProperties;
    using CImageAnimation::m_subHeaderProperties;
};
