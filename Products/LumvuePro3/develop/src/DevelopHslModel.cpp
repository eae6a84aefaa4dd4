/*
 * Holds the hue, saturation and brightness curves of the HSL controls and exchanges them with the
 * develop record. Compose joins a tab's band sliders and sampled curve into one table, and Write
 * stores that table with the sliders, nodes and offset. Load brings back sliders, nodes and offset
 * only, so the samples have to be renewed and Compose called before the next Write.
 */
#include "DevelopMode/DevelopHslModel.h"

#include <algorithm>
#include <cmath>

#include "Edit/CurveTables.h"

namespace {

// Calls `use` with one tab's settings in the develop record: curve, sliders, node count, node x
// and y, offset.
template <class Params, class Use>
void WithTabFields(Params& p, int tab, Use use) {
    // Tab 0 is saturation, tab 1 brightness and any other hue. Because Params is deduced, the same
    // mapping serves Load with a const record and Write with a writable one.
    switch (tab) {
    case 0:
        use(p.hslSaturationCurve, p.hslSaturationSliders, p.hslNumSaturationNodes, p.hslSaturationNodesX,
            p.hslSaturationNodesY, p.hslVerticalSaturation);
        break;
    case 1:
        use(p.hslBrightnessCurve, p.hslBrightnessSliders, p.hslNumBrightnessNodes, p.hslBrightnessNodesX,
            p.hslBrightnessNodesY, p.hslVerticalBrightness);
        break;
    default:
        use(p.hslHueCurve, p.hslHueSliders, p.hslNumHueNodes, p.hslHueNodesX, p.hslHueNodesY, p.hslVerticalHue);
        break;
    }
}

}  // namespace

int HslValueOfPosition(int position) {
    const double v = 1.28 * position;
    // Rounds halves away from zero so that both directions match: 50 gives 64 and -50 gives -64.
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

HueTable WrittenHslCurve(const HueTable& composed) {
    HueTable written;
    // The record holds 128 minus the composed value, so the 128 that fills an untouched tab is
    // written as 0.
    SubtractFromConstant(written.data(), composed.data(), 128, int(written.size()));
    return written;
}

DevelopHslTab::DevelopHslTab() {
    samples.fill(128);
    composed.fill(128);
}

DevelopHslModel::DevelopHslModel() = default;

void DevelopHslModel::SetControlSize(int width, int height) {
    // The bells depend on the width alone, so a change of height does not rebuild them. Write
    // divides node pixels by this size and Load multiplies by it, so it must be set before either.
    if (width != m_width) m_bells = MakeHueBells(width);
    m_width = width, m_height = height;
}

void DevelopHslModel::Compose(int tab) {
    DevelopHslTab& t = Tab(tab);
    t.composed = CombinedHueTable(t.bands, t.samples, m_bells);
}

void DevelopHslModel::Write(CDevelopParams& out, bool active) const {
    out.hslActive = active ? 1 : 0;
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        const DevelopHslTab& t = Tab(tab);
        WithTabFields(out, tab, [&](auto& curve, auto& sliders, auto& count, auto& nodesX, auto& nodesY, auto& offset) {
            const HueTable written = WrittenHslCurve(t.composed);
            std::copy(written.begin(), written.end(), curve);
            std::copy(t.bands.begin(), t.bands.end(), sliders);
            // Nodes past kCurveMaxNodes are not written, since the loop below runs to this count.
            count = int32_t(std::min(t.nodes.size(), size_t(kCurveMaxNodes)));
            for (int i = 0; i < count; ++i) {
                nodesX[i] = double(t.nodes[size_t(i)].x) / m_width;
                nodesY[i] = double(t.nodes[size_t(i)].y) / m_height;
            }
            offset = t.offset;
        });
    }
}

void DevelopHslModel::Load(const CDevelopParams& in) {
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
        DevelopHslTab& t = Tab(tab);
        WithTabFields(in, tab, [&](auto&, auto& sliders, auto& count, auto& nodesX, auto& nodesY, auto& offset) {
            t.offset = offset;
            std::copy(std::begin(sliders), std::end(sliders), t.bands.begin());
            t.nodes.clear();
            for (int i = 0; i < std::clamp(int(count), 0, kCurveMaxNodes); ++i)
                // Rounded: the settings text keeps six decimals, and a truncated 0.003906 x 256
                // would move the node one pixel left on every load.
                t.nodes.push_back({int(std::floor(nodesX[i] * m_width + 0.5)), int(std::floor(nodesY[i] * m_height + 0.5))});
        });
    }
}
