/*
 * Keeps a slider's position within its range and converts between that position and pixels along
 * the channel, linearly or on a logarithmic curve. Mouse input runs from Press to Move, which
 * turns the pointer into a position with PixelToPosition and stores it through SetPos; keys go to
 * SetPos directly. ActiveChannelEnd and ThumbPlace read the position back through PositionToPixel,
 * so a change to one conversion needs the matching change to the other.
 */
#include "Controls/sliders/BitmapSliderCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace {

// Truncates toward zero; values beyond int (and NaN) are pinned instead of overflowing.
int ToInt(double value) {
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

int Pin(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

void CBitmapSliderCore::SetPos(int position) {
    if (position > m_max)
        position = m_max;
    if (position < m_min)
        position = m_min;
    m_position = position;
}

int CBitmapSliderCore::SetPageSize(int size) {
    const int previous = m_pageSize;
    m_pageSize = size;
    return previous;
}

void CBitmapSliderCore::SetMargins(int left, int top, int right, int bottom) {
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

int CBitmapSliderCore::PositionToPixel(int position, bool withThumb) const {
    const int64_t range = int64_t(m_max) - m_min;
    if (m_vertical) {
        // The maximum lies at the top and the result is the thumb's centre. Height 120, margins of
        // 5 and a thumb of 10 leave a travel of 100, so position 25 of 0 to 100 gives 5 + 75 + 5 =
        // 85.
        const int64_t travel = int64_t(m_height) - m_marginBottom - m_thumbHeight - m_marginTop;
        const int64_t part = range > 0 ? travel * (int64_t(m_max) - position) / range : 0;
        return Pin(m_marginTop + part + m_thumbHeight / 2);
    }
    const int w = withThumb ? m_thumbWidth : 0;
    const int64_t travel = int64_t(m_width) - m_marginRight - m_marginLeft - w;
    if (range <= 0)
        return Pin(m_marginLeft + w / 2);
    if (!m_logScale)
        return Pin(m_marginLeft + travel * (int64_t(position) - m_min) / range + w / 2);
    // The logarithm needs a position inside the range.
    const double share = double(std::clamp<int64_t>(int64_t(position) - m_min, 0, range)) / double(range);
    // The 0.2 keeps the logarithm's argument above zero at the minimum. u falls from about 24 at
    // the minimum to about 0 at the maximum, so low positions get most of the channel: with a
    // travel of 200, the middle position lands 171 pixels in.
    const double t = 23.97 * share + 0.2;
    const double u = 6.2 - std::log(t / 7) / 0.2;
    return Pin(m_marginLeft + travel - ToInt(u * double(travel) / 23.97 + 0.5));
}

int CBitmapSliderCore::PixelToPosition(int coordinate) const {
    const int64_t range = int64_t(m_max) - m_min;
    int position = m_min;
    if (m_vertical) {
        const int64_t length = int64_t(m_height) - m_marginBottom - m_marginTop - m_thumbHeight;
        if (range > 0 && length > 0)
            position = ToInt(double(m_max) - double(int64_t(coordinate) - m_thumbHeight / 2 - m_marginTop) /
                                                 double(length) * double(range));
    } else {
        // No thumb width is taken off, so this matches PositionToPixel without the thumb.
        const int64_t d = int64_t(m_width) - m_marginRight - m_marginLeft;
        if (range > 0 && d > 0) {
            if (!m_logScale) {
                position = ToInt(double(int64_t(coordinate) - m_marginLeft) / double(d) * double(range) + m_min);
            } else {
                const double u = 24.0 * double(m_marginLeft + d - coordinate) / double(d);
                const double grown = (7 * std::exp(-0.2 * (u - 6.2)) - 0.2) * double(range) / 23.97 + 0.5;
                position = Pin(int64_t(m_min) + ToInt(grown));
            }
        }
    }
    // Rounds toward zero to a multiple of the step: 13 becomes 10 for a step of 5. This can fall
    // below the minimum, which SetPos corrects in Move.
    if (m_step >= 2)
        position = position / m_step * m_step;
    return position;
}

bool CBitmapSliderCore::Key(SliderKey key) {
    // 64 bits, so that adding a page near the int limits cannot overflow before Pin narrows the
    // sum.
    int64_t next = m_position;
    switch (key) {
    case SliderKey::PageUp: next += m_pageSize; break;
    case SliderKey::PageDown: next -= m_pageSize; break;
    case SliderKey::End: next = m_max; break;
    case SliderKey::Home: next = m_min; break;
    case SliderKey::Up:
    case SliderKey::Right: next += 1; break;
    case SliderKey::Left:
    case SliderKey::Down: next -= 1; break;
    case SliderKey::Other: return false;
    }
    SetPos(Pin(next));
    return true;
}

bool CBitmapSliderCore::Press(int x, int y) {
    m_dragging = true;
    m_mouseOffset = 0;
    if (m_vertical) {
        const int centre = PositionToPixel(m_position, true);
        // A grab on the thumb keeps its distance from the centre, so the thumb does not jump:
        // centre 85 pressed at 88 gives an offset of 3, and Move works with 85 again.
        if (std::abs(int64_t(y) - centre) <= m_thumbHeight / 2)
            m_mouseOffset = y - centre;
    }
    return Move(x, y);
}

bool CBitmapSliderCore::Move(int x, int y) {
    if (!m_dragging)
        return false;
    int64_t c = int64_t(m_vertical ? y : x) - m_mouseOffset;
    const int64_t low = m_vertical ? m_marginTop + m_thumbHeight / 2 : m_marginLeft;
    const int64_t high = m_vertical ? int64_t(m_height) - m_marginBottom - m_thumbHeight / 2 : int64_t(m_width) - m_marginRight;
    // Not std::clamp, which is undefined when large margins push high below low.
    c = std::max(std::min(c, high), low);
    // Several positions can share a pixel; a pointer still on the current one's pixel must not
    // shift the position.
    if (c == PositionToPixel(m_position, false))
        return false;
    SetPos(PixelToPosition(Pin(c)));
    return true;
}

bool CBitmapSliderCore::Release() {
    m_dragging = false;
    return true;
}

std::wstring CBitmapSliderCore::Caption() const {
    if (!m_showValue)
        return m_label;
    if (m_divisor == 0)
        return {};
    wchar_t number[64];
    if (m_divisor == 1)
        std::swprintf(number, 64, L"%d", m_position);
    else
        std::swprintf(number, 64, L"%.02f", double(m_position) / m_divisor);
    return m_label + L" = " + number;
}

int CBitmapSliderCore::ActiveChannelEnd() const { return PositionToPixel(m_position, m_vertical); }

POINT CBitmapSliderCore::ThumbPlace() const {
    if (m_vertical)
        return {m_marginLeft, PositionToPixel(m_position, true) - m_thumbHeight / 2};
    return {PositionToPixel(m_position, false) - m_thumbWidth / 2, m_marginTop};
}
