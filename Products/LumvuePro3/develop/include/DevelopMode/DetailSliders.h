// The Detail tab's slider groups without windows: the sliders of noise reduction and sharpening,
// the slider position of each setting and the setting written back from a position, and the rule
// that a loaded value is written back exactly as loaded until the user moves its slider (the
// mappings round: an amount of 100 shows as 33, which maps back to 99).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageLib/DevelopParams.h"

struct DetailSlider {
    int controlId;
    const wchar_t* caption;
    int minimum, maximum, defaultPosition;
    double (*read)(const CDevelopParams&);
    void (*write)(CDevelopParams&, double);
    // The position shown for a setting (the slider clamps it into its range), and the setting a
    // position stands for.
    int (*position)(double value);
    double (*value)(int position);
};

// The settings block of one group: its sliders, its on/off and as-shot settings.
struct DetailSliderBlock {
    const wchar_t* title;
    int selectionGroup;  // the settings' group flag it owns (kDevelopGroup...)
    int32_t CDevelopParams::*active;
    int32_t CDevelopParams::*asShot;
    std::vector<DetailSlider> sliders;
};

const DetailSliderBlock& NoiseReductionSliders();
const DetailSliderBlock& SharpeningSliders();

namespace detail_sliders {
// Luminance and colour strength 0 to 1 on 0 to 100.
int StrengthPosition(double value);
double StrengthValue(int position);
// Sharpening amount 0 to 300 on 0 to 100.
int AmountPosition(double amount);
double AmountValue(int position);
}  // namespace detail_sliders

// What a group's sliders hold beyond their positions: each setting as it was loaded, written
// back unchanged until that slider is moved by the user.
class DetailSliderValues {
public:
    explicit DetailSliderValues(const DetailSliderBlock& block);
    // The settings loaded: the positions to show, clamped into the sliders' ranges.
    std::vector<int> Load(const CDevelopParams& in);
    // The user moved slider `index`: from now on its position is what it writes.
    void Moved(size_t index);
    // The settings of the sliders at `positions`.
    void Write(const std::vector<int>& positions, CDevelopParams& out) const;
    bool IsMoved(size_t index) const { return index < m_moved.size() && m_moved[index]; }

private:
    const DetailSliderBlock& m_block;
    std::vector<double> m_loaded;
    std::vector<bool> m_moved;  // before any load the positions are the defaults: all count as moved
};
