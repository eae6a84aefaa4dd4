/*
 * Maps slider positions to zoom percentages on an exponential curve and back, builds the zoom
 * list, parses typed numbers and tracks the mouse on a zoom bar. CZoomTrack takes Press, Move and
 * Release in that order and returns a scroll code, or 0 when there is nothing to send:
 * kZoomThumbTrack while the thumb moves, then kZoomEndScroll. Mouse, wheel and range changes store
 * the position through SetPos, which keeps it in range. CZoomSliderCore has its own range and
 * works out button steps.
 */
#include "Controls/sliders/ZoomSliderCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>

namespace {

int ToInt(double value) {
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace

int ZoomFromPosition(int position, int min, int max) {
    // A max of 0 would make s zero and divide by it.
    if (max < 2)
        return min;
    const double s = max / 2.0;
    // With max 200, s is 100: position 160 makes the exponent 0 and gives 60, while position 200
    // gives 203, which the next test brings down to 200.
    int z = ToInt((std::exp((position / s - 1.6) * 3.05) * 0.6 - 0.0046) * s + 0.5);
    if (z > max - 4)
        z = max;
    else if (z < min)
        return min;
    // 347 becomes 350; 1234 becomes 1230 here and 1200 in the next step.
    if (z > 200)
        z = (z + 5) / 10 * 10;
    if (z > 1000)
        z = (z + 50) / 100 * 100;
    return z;
}

int PositionFromZoom(int percent, int min, int max) {
    if (max < 2)
        return min;
    const double s = max / 2.0;
    const double share = percent / s + 0.0046;
    // Below the curve's start (a zoom of 0 or less) lies the minimum. Rounded up, so that the
    // position's zoom is the one asked for rather than the one below.
    const int position = share > 0 ? ToInt(std::ceil((std::log(share / 0.6) / 3.05 + 1.6) * s - 1e-9)) : min;
    return std::max(std::min(position, max), min);
}

std::vector<std::wstring> ZoomListEntries(int min, int max) {
    std::vector<std::wstring> entries;
    int power = 1;
    // Yields rising values without duplicates, from 2 up to 15000, before the range test.
    for (int i = 0; i <= 3; ++i, power *= 10)
        for (int base : {2, 3, 5, 7, 10, 15}) {
            const int value = base * power;
            if (value >= min && value <= max)
                entries.push_back(std::to_wstring(value) + L"%");
        }
    const std::pair<const wchar_t*, const wchar_t*> inserts[] = {
        {L"33%", L"30%"}, {L"25%", L"20%"}, {L"400%", L"300%"}, {L"66%", L"50%"}};
    for (const auto& insert : inserts) {
        const std::wstring anchor = insert.second;
        auto at = std::find_if(entries.begin(), entries.end(), [&](const std::wstring& e) { return SameText(e, anchor); });
        // Puts the entry right after its neighbour, or at the front when the range has left that
        // neighbour out.
        entries.insert(at == entries.end() ? entries.begin() : at + 1, insert.first);
    }
    return entries;
}

bool LeadingNumber(const std::wstring& text, int& number) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    // A sign without a digit is no number, and the caller's number keeps its old value. Text after
    // the digits is ignored, so "150%" gives 150.
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9')
        return false;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(INT_MAX) + 1);
    number = int(std::clamp<int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
    return true;
}

void CZoomTrack::SetRange(int min, int max) {
    m_min = min;
    m_max = max;
    SetPos(m_position);
}

void CZoomTrack::SetPos(int position) { m_position = std::max(std::min(position, m_max), m_min); }

RECT CZoomTrack::TrackRect() const {
    const int top = m_height > kTrackHeight ? (m_height - kTrackHeight) / 2 : 0;
    return {0, top, m_width, top + kTrackHeight};
}

RECT CZoomTrack::ThumbRect() const {
    const int travel = m_width - kThumbWidth;
    const int64_t range = int64_t(m_max) - m_min;
    // Rounds down, as PositionFromX does, so a round trip can lose ground: with a travel of 100
    // over 0 to 1000, position 505 sits at pixel 50, which reads back as 500.
    const int left = range > 0 && travel > 0 ? int(int64_t(travel) * (int64_t(m_position) - m_min) / range) : 0;
    const int top = TrackRect().top + (kTrackHeight - kThumbHeight) / 2;
    return {left, top, left + kThumbWidth, top + kThumbHeight};
}

int CZoomTrack::PositionFromX(int x) const {
    const int travel = m_width - kThumbWidth;
    if (travel <= 0 || m_max <= m_min || x <= 0)
        return m_min;
    if (x >= travel)
        return m_max;
    return m_min + int(int64_t(x) * (int64_t(m_max) - m_min) / travel);
}

int CZoomTrack::Press(int x, int y) {
    const RECT thumb = ThumbRect();
    const RECT track = TrackRect();
    m_press = {x, y};
    if (x >= thumb.left && x < thumb.right && y >= thumb.top && y < thumb.bottom) {
        m_dragging = true;
        // The pointer's distance from the thumb's left edge, which Move subtracts so that the
        // thumb does not jump.
        m_grab = x - thumb.left;
        return 0;
    }
    if (y < track.top || y >= track.bottom)
        return 0;
    m_dragging = true;
    m_grab = kThumbWidth / 2;
    const int position = PositionFromX(x - m_grab);
    if (position == m_position)
        return 0;
    SetPos(position);
    m_movedByClick = true;
    return kZoomThumbTrack;
}

int CZoomTrack::Move(int x, int y) {
    // A pointer that has not moved must not count, or rounding in PositionFromX could shift the
    // position on a plain click on the thumb.
    if (!m_dragging || (x == m_press.x && y == m_press.y))
        return 0;
    const int position = PositionFromX(x - m_grab);
    if (position == m_position)
        return 0;
    SetPos(position);
    return kZoomThumbTrack;
}

int CZoomTrack::Release(int x, int y) {
    if (!m_dragging)
        return 0;
    m_dragging = false;
    // A click on the track has already moved the thumb, so its scroll needs an end even if the
    // pointer stayed put.
    const bool moved = x != m_press.x || y != m_press.y || m_movedByClick;
    m_movedByClick = false;
    return moved ? kZoomEndScroll : 0;
}

// Moves one position per call whatever the size of delta. There is no drag to finish, so the end
// code is returned at once.
int CZoomTrack::Wheel(int delta) {
    const int before = m_position;
    if (delta <= 0 && m_position > m_min)
        SetPos(m_position - 1);
    else if (delta > 0 && m_position < m_max)
        SetPos(m_position + 1);
    return m_position != before ? kZoomEndScroll : 0;
}

void CZoomSliderCore::SetRange(int min, int max, int defaultValue) {
    m_min = min;
    m_max = max;
    // -999999 and values outside the range leave the default as it was.
    if (defaultValue != -999999 && defaultValue >= min && defaultValue <= max)
        m_default = defaultValue;
}

bool CZoomSliderCore::PositionForValue(int value, int& position) const {
    if (value < m_min)
        return false;
    position = m_logarithmic ? PosFromZoom(value) : value;
    return true;
}

int CZoomSliderCore::ButtonStep(bool zoomIn, int position) const {
    if (!m_logarithmic)
        return 1;
    const int z = GetZoom(position);
    int increment;
    // At exactly 200 or 1000 zooming in takes the coarser step and zooming out the finer one,
    // since each heads into the range on its own side of the limit.
    if (zoomIn)
        increment = z >= 1000 ? 100 : z < 200 ? 2 : 10;
    else
        increment = z > 1000 ? 100 : z <= 200 ? 2 : 10;
    return std::abs(PosFromZoom(z + increment) - PosFromZoom(z));
}
