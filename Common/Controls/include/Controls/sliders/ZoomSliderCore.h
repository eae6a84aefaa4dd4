// The zoom slider's arithmetic: the logarithmic mapping between positions and percentages, the
// percentage list, the track's geometry and drag, the buttons' steps and their acceleration. The
// windows (ControlsUI/ZoomSlider.h) paint these and send what they decide.
#pragma once

#include "Win/WinTypes.h"

#include <string>
#include <vector>

// The track tells its parent of a scroll with this message: first the code, second the position.
constexpr int kZoomScrollMessage = 0x0114;
// Scroll codes the track sends.
constexpr int kZoomThumbTrack = 5;
constexpr int kZoomEndScroll = 8;
constexpr int kZoomNoDefault = -9999;

// The percentage of `position` on the curve over min..max; the minimum when the maximum is
// below 2 (no curve).
int ZoomFromPosition(int position, int min, int max);
// Its inverse, clamped to min..max.
int PositionFromZoom(int percent, int min, int max);

// "2%", "3%", "5%" … of 2, 3, 5, 7, 10, 15 times 1 to 1000 that lie in min..max, with "33%",
// "25%", "400%" and "66%" put after "30%", "20%", "300%" and "50%" (first when absent).
std::vector<std::wstring> ZoomListEntries(int min, int max);
// The number a text starts with ("150%" gives 150); false when it starts with none.
bool LeadingNumber(const std::wstring& text, int& number);

// The slider track: geometry and drag. Codes are 0 (nothing to send), kZoomThumbTrack or
// kZoomEndScroll.
class CZoomTrack {
public:
    static constexpr int kThumbWidth = 9;
    static constexpr int kThumbHeight = 16;
    static constexpr int kTrackHeight = 5;

    void SetRange(int min, int max);
    void SetPos(int position);
    int GetPos() const { return m_position; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    int GetRangeSize() const { return m_max - m_min; }
    void SetSize(int width, int height) { m_width = width, m_height = height; }

    RECT TrackRect() const;
    RECT ThumbRect() const;
    // The position under thumb left edge `x`; the minimum for an empty range or no travel.
    int PositionFromX(int x) const;

    int Press(int x, int y);
    int Move(int x, int y);
    int Release(int x, int y);
    // One position per notch (delta > 0 up), inside the range; an end scroll when it moved.
    int Wheel(int delta);
    bool IsDragging() const { return m_dragging; }

private:
    int m_min = 0, m_max = 0, m_position = 0;
    int m_width = 0, m_height = 0;
    POINT m_press{};
    int m_grab = 0;
    bool m_dragging = false;
    bool m_movedByClick = false;
};

// The composite's state: range and default, the mapping mode and the buttons' repeat.
class CZoomSliderCore {
public:
    // The default only when it is not -999999 and lies in min..max.
    void SetRange(int min, int max, int defaultValue);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetDefault() const { return m_default; }
    void SetLogarithmic(bool logarithmic) { m_logarithmic = logarithmic; }
    bool IsLogarithmic() const { return m_logarithmic; }

    int GetZoom(int position) const { return ZoomFromPosition(position, m_min, m_max); }
    int PosFromZoom(int percent) const { return PositionFromZoom(percent, m_min, m_max); }
    // The value a list shows for `position`: the zoom when logarithmic, else the position.
    int ShownValue(int position) const { return m_logarithmic ? GetZoom(position) : position; }
    // The position a list value asks for; false when it is below the minimum.
    bool PositionForValue(int value, int& position) const;

    // The first step of a button press at `position`.
    int ButtonStep(bool zoomIn, int position) const;
    // The next repeat's step: 1, 2, 3 … up to 100 positions.
    int NextRepeatStep() { return m_repeat < 100 ? ++m_repeat : 100; }
    void ResetRepeat() { m_repeat = 0; }

private:
    int m_min = 0, m_max = 0, m_default = kZoomNoDefault;
    bool m_logarithmic = false;
    int m_repeat = 0;
};
