/*
 * Describes the noise reduction and sharpening sliders as tables of ranges, accessors and
 * conversions, and carries their settings between the record and slider positions. Load keeps each
 * setting as stored, Moved marks a slider as changed, and Write converts positions only for marked
 * sliders, giving the others back as loaded.
 */
#include "DevelopMode/DetailSliders.h"

#include <algorithm>

#include "Develop/DevelopSettingsDocument.h"
#include "Win/MulDiv.h"

namespace detail_sliders {

// Adding 0.5 before the truncation rounds: 0.29 x 100 is 28.999..., which would otherwise show as
// 28.
int StrengthPosition(double value) { return int(value * 100 + 0.5); }
double StrengthValue(int position) { return position / 100.0; }
// Amounts 0..300 share 101 positions, so the round trip is lossy: 100 shows as 33, which converts
// back to 99.
int AmountPosition(double amount) { return MulDiv(int(amount), 100, 300); }
double AmountValue(int position) { return MulDiv(position, 300, 100); }

}  // namespace detail_sliders

namespace {

using P = CDevelopParams;
using namespace detail_sliders;

// Two overloads under one name: the type of the table's conversion field picks the right one.
int Same(double value) { return int(value); }
double Same(int position) { return position; }

}  // namespace

const DetailSliderBlock& NoiseReductionSliders() {
    static const DetailSliderBlock block{
        L"Noise Reduction",
        kDevelopGroupNoiseReduction,
        &P::noiseActive,
        &P::noiseAsShot,
        {{27310, L"Luminance", 0, 100, 0, [](const P& p) { return p.noiseLuma; }, [](P& p, double v) { p.noiseLuma = v; },
          StrengthPosition, StrengthValue},
         {27313, L"Color", 0, 100, 0, [](const P& p) { return p.noiseColor; }, [](P& p, double v) { p.noiseColor = v; },
          StrengthPosition, StrengthValue}}};
    return block;
}

const DetailSliderBlock& SharpeningSliders() {
    static const DetailSliderBlock block{
        L"Sharpening",
        kDevelopGroupSharpening,
        &P::sharpenActive,
        &P::sharpenAsShot,
        {{26363, L"Amount", 0, 100, 0, [](const P& p) { return double(p.sharpenAmount); },
          [](P& p, double v) { p.sharpenAmount = int32_t(v); }, AmountPosition, AmountValue},
         {26364, L"Radius", 1, 20, 2, [](const P& p) { return double(p.sharpenRadius); },
          [](P& p, double v) { p.sharpenRadius = int32_t(v); }, Same, Same},
         {26365, L"Threshold", 0, 20, 5, [](const P& p) { return double(p.sharpenThreshold); },
          [](P& p, double v) { p.sharpenThreshold = int32_t(v); }, Same, Same}}};
    return block;
}

// Sliders start as moved, so a Write before any Load takes the positions, not the empty m_loaded.
DetailSliderValues::DetailSliderValues(const DetailSliderBlock& block)
    : m_block(block), m_loaded(block.sliders.size()), m_moved(block.sliders.size(), true) {}

std::vector<int> DetailSliderValues::Load(const CDevelopParams& in) {
    std::vector<int> positions;
    for (size_t i = 0; i < m_block.sliders.size(); ++i) {
        const DetailSlider& slider = m_block.sliders[i];
        m_loaded[i] = slider.read(in);
        m_moved[i] = false;
        // Only the position is clamped: a stored radius of 0 shows as 1 but is written back as 0
        // until the slider moves.
        positions.push_back(std::clamp(slider.position(m_loaded[i]), slider.minimum, slider.maximum));
    }
    return positions;
}

void DetailSliderValues::Moved(size_t index) {
    if (index < m_moved.size()) m_moved[index] = true;
}

// With fewer positions than sliders, the remaining settings in `out` stay untouched.
void DetailSliderValues::Write(const std::vector<int>& positions, CDevelopParams& out) const {
    for (size_t i = 0; i < m_block.sliders.size() && i < positions.size(); ++i) {
        const DetailSlider& slider = m_block.sliders[i];
        slider.write(out, m_moved[i] ? slider.value(positions[i]) : m_loaded[i]);
    }
}
