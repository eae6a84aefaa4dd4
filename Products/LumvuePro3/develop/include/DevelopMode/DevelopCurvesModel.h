// The curves group of the Tune tab without its window: the tone curves and the camera curves being
// edited, the camera's own curves, which curve is shown, the bounds of black point, white point and
// gamma, the nodes in the curve control's pixels, and the automatic black and white points from a
// histogram.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Edit/AdvancedHslModel.h"
#include "ImageLib/DevelopParams.h"
#include "ImageLib/HistogramSet.h"

using DevelopCurveBlock = std::array<DevelopCurve, 4>;  // master, red, green, blue

inline constexpr int kCurveNodeLimit = 256;
inline constexpr double kMinCurveGamma = 0.1, kMaxCurveGamma = 10.0;

// The channel list's items are the curves' indexes (RGB, red, green, blue); the curve control, the
// gradient bars and the histogram number channels red 0, blue 1, green 2, master 3.
int ChannelCodeOfItem(int item);
int ItemOfChannelCode(int code);

// The gamma as "%5.2f" writes it and reads back: what the field shows is what is stored.
double RoundedGamma(double gamma);
std::wstring GammaText(double gamma);

// The automatic black (first) and white (second) levels of `channelCode` in `histogram`: the first
// level from each end whose cumulative count exceeds a ten-thousandth of the pixels. For the master
// channel of a colour image the darkest black and the brightest white of all four channels. None
// while the histogram holds no data.
std::optional<std::array<int, 2>> AutomaticLevels(const CHistogramSet& histogram, int channelCode, bool greyscale);

class DevelopCurvesModel {
public:
    enum Set : int { kToneSet = 0, kCameraSet = 1 };

    DevelopCurvesModel();

    // The curve control's client size, which node coordinates are scaled with.
    void SetControlSize(int width, int height) { m_width = width, m_height = height; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // --- what is shown
    // The camera set is shown only when asked for and offered (the set list is visible for RAW).
    void SelectSet(int set) { m_set = set == kCameraSet ? kCameraSet : kToneSet; }
    int ShownSet() const { return m_set; }
    void SetGreyscale(bool greyscale);
    bool IsGreyscale() const { return m_greyscale; }
    // False for a greyscale image's colour curves, which cannot be edited.
    bool SelectChannelItem(int item);
    int ChannelItem() const { return m_item; }
    int ChannelCode() const { return ChannelCodeOfItem(m_item); }
    DevelopCurve& Shown();
    const DevelopCurve& Shown() const { return const_cast<DevelopCurvesModel*>(this)->Shown(); }

    // --- the blocks
    DevelopCurveBlock& Tone() { return m_tone; }
    DevelopCurveBlock& Camera() { return m_camera; }
    DevelopCurveBlock& CameraDefaults() { return m_cameraDefaults; }
    const DevelopCurveBlock& Tone() const { return m_tone; }
    const DevelopCurveBlock& Camera() const { return m_camera; }
    // The camera's reported curves become the defaults and, when the edited camera block has no
    // master nodes yet, also that block; true when they did.
    bool TakeCameraToneData(const DevelopCurve* curves);
    // The settings' tone block, and their camera block for a RAW image whose camera curves are on
    // and complete (else the defaults, and the tone set is shown). True when the shown set changed.
    bool Load(const CDevelopParams& in, bool raw);
    void Write(CDevelopParams& out, bool active) const;

    // --- the nodes of the shown curve in control pixels
    std::vector<CurvePoint> ShownNodes() const;
    // Replaces the shown curve's nodes (at most 256); for the master curve the end nodes also give
    // the black and white points.
    void StoreNodes(const std::vector<CurvePoint>& nodes);

    // --- black, white and gamma as typed, spun, dragged or reset
    // Accepted when 0 <= value <= white - 2: the black point and the first node move there.
    bool SetBlack(int value);
    // Accepted when black + 2 <= value <= 255.
    bool SetWhite(int value);
    // Accepted within 0.1 to 10.
    bool SetGamma(double value);
    // What a field that loses the focus shows for what it holds.
    int CorrectedBlack(int typed) const;
    int CorrectedWhite(int typed) const;
    static double CorrectedGamma(double typed);
    // The gamma spin: the field's value plus delta / 100, none outside 0.1 to 10.
    static std::optional<double> SpunGamma(double value, int delta);
    // Levels found by the automatic points (either may be left as it is): set with their end
    // nodes unless they would cross (black + 2 > white).
    bool SetLevels(std::optional<int> black, std::optional<int> white);
    // Black 0, white 255, gamma 1 (the markers' reset).
    void ResetLevels();

private:
    // The first or last node at the level's x, kept inside its neighbours; then stored.
    void MoveEndNode(bool first, int level);

    DevelopCurveBlock m_tone, m_camera, m_cameraDefaults;
    int m_set = kToneSet;
    int m_item = 0;
    bool m_greyscale = false;
    int m_width = 256, m_height = 256;
};
