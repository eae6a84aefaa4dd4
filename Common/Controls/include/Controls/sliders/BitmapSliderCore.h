// The bitmap slider's arithmetic and input rules: range, position, the mappings between
// positions and pixels (linear or logarithmic), snapping, keys, the drag and the caption. The
// window (ControlsUI/BitmapSlider.h) paints what these give and posts what they decide.
#pragma once

#include "Win/WinTypes.h"

#include <string>

// The look of a slider's channel bitmaps: 0 the plain resource bitmap, 1 bevelled, 2 with a
// frame, 3 with a closed frame; the colour is the dialog's behind the slider.
struct BitmapSliderStyle {
    int32_t nKind = 0;
    COLORREF clrBackground = 0;
};
static_assert(sizeof(BitmapSliderStyle) == 8);

// The notification a slider sends its parent after every change by the user: first the
// slider's control id, second the position.
constexpr int WM_BITMAPSLIDER_MOVED = 10450;

// Keys the slider answers; any other key is left to the window.
enum class SliderKey { PageUp, PageDown, End, Home, Up, Right, Left, Down, Other };

class CBitmapSliderCore {
public:
    void SetRange(int min, int max) { m_min = min, m_max = max; }
    void SetRangeMin(int min) { m_min = min; }
    void SetRangeMax(int max) { m_max = max; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // Clamps to the maximum first, then to the minimum, so that the minimum wins an empty range.
    void SetPos(int position);
    int GetPos() const { return m_position; }
    // Returns the previous page size.
    int SetPageSize(int size);
    int GetPageSize() const { return m_pageSize; }
    void SetMargins(int left, int top, int right, int bottom);
    // Steps below 2 mean no snapping.
    void SetStepAndScale(int step, bool logarithmic) { m_step = step, m_logScale = logarithmic; }
    int GetStep() const { return m_step; }
    bool IsLogScale() const { return m_logScale; }
    void SetValueDivisor(int divisor) { m_divisor = divisor; }
    void SetLabel(std::wstring label) { m_label = std::move(label); }
    const std::wstring& GetLabel() const { return m_label; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    void SetShowValue(bool show) { m_showValue = show; }

    // The size the geometry uses (the channel's, else the client's) and the thumb's.
    void SetSize(int width, int height) { m_width = width, m_height = height; }
    void SetThumbSize(int width, int height) { m_thumbWidth = width, m_thumbHeight = height; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int ThumbWidth() const { return m_thumbWidth; }
    int ThumbHeight() const { return m_thumbHeight; }

    // The thumb centre on the travel axis for `position`. An empty range or no travel gives the
    // start of the travel.
    int PositionToPixel(int position, bool withThumb) const;
    // The position (snapped, not clamped) at `coordinate` on the travel axis; the minimum when
    // the range is empty or there is no travel.
    int PixelToPosition(int coordinate) const;

    // Input. Each returns whether the window posts WM_BITMAPSLIDER_MOVED.
    bool Key(SliderKey key);
    // A press starts the drag and runs the move at the press point.
    bool Press(int x, int y);
    bool Move(int x, int y);
    // A release always posts, also without a press.
    bool Release();
    bool IsDragging() const { return m_dragging; }
    void CancelDrag() { m_dragging = false; }

    // The caption line: "label = value", the value divided when a divisor other than 1 is set.
    std::wstring Caption() const;
    // Where the active channel ends: x (horizontal) or y (vertical); the active part lies before.
    int ActiveChannelEnd() const;
    // Top-left corner of the thumb.
    POINT ThumbPlace() const;

private:
    int m_max = 100;
    int m_min = 0;
    int m_position = 0;
    int m_pageSize = 20;
    int m_width = 0, m_height = 0;
    int m_thumbWidth = 0, m_thumbHeight = 0;
    int m_marginLeft = 0, m_marginRight = 0, m_marginTop = 0, m_marginBottom = 0;
    int m_mouseOffset = 0;
    bool m_vertical = false;
    bool m_dragging = false;
    bool m_showValue = false;
    bool m_logScale = false;
    int m_step = 1;
    int m_divisor = 1;
    std::wstring m_label;
};
