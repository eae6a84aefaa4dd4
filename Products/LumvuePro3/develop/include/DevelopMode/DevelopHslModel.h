// The advanced HSL group of the Tune tab without its window: per tab (saturation, brightness,
// hue) the curve's nodes and samples, the offset and the eight colour sliders, the composed curve
// they make, and how all of it is written into and read from the develop settings. The band sum,
// the per-hue table and the drag's anchors are the advanced HSL page's (Edit/AdvancedHslModel.h).
#pragma once

#include <array>
#include <vector>

#include "Edit/AdvancedHslModel.h"
#include "ImageLib/DevelopParams.h"

// A slider's value (-128..128) for its position (-100..100): round(1.28 x position), halves away
// from zero. SliderPositionOfStored goes back.
int HslValueOfPosition(int position);

// The setting a composed curve writes: 128 - composed, so that a flat curve writes 0.
HueTable WrittenHslCurve(const HueTable& composed);

struct DevelopHslTab {
    std::vector<CurvePoint> nodes;  // in the curve control's pixels
    HueTable samples{};             // the curve sampled by the control, heights 0..256
    HueTable composed{};
    int offset = 0;                 // the offset slider's value
    BandValues bands{};             // the colour sliders' values
    DevelopHslTab();
};

class DevelopHslModel {
public:
    DevelopHslModel();

    void SetControlSize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    DevelopHslTab& Tab(int tab) { return m_tabs[size_t(tab)]; }
    const DevelopHslTab& Tab(int tab) const { return m_tabs[size_t(tab)]; }

    // The tab's composed curve from its samples and its colour sliders.
    void Compose(int tab);

    void Write(CDevelopParams& out, bool active) const;
    // Nodes (at most 256 per tab), offsets and colour sliders; samples and composed curves wait for
    // the control to sample the loaded nodes.
    void Load(const CDevelopParams& in);

private:
    std::array<DevelopHslTab, kAdvancedHslTabs> m_tabs;
    int m_width = 256, m_height = 128;
    HueBells m_bells = MakeHueBells(256);  // of the control's width
};
