/*
 * Keeps the state of a size slider, translates pointer and wheel input into positions and
 * notification codes, and times when a new size is committed. A drag runs through Press, Move and
 * Release, which change the position by way of TakeX, PositionFromX and SetPos. ThumbSizeTiming
 * delays the commit after an end notification, and cancels a waiting one as soon as the slider
 * reports something else.
 */
#include "FileList/ThumbSlider.h"

#include <algorithm>

namespace {

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
    RECT r;
    r.left = left, r.top = top, r.right = right, r.bottom = bottom;
    return r;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

void ThumbSliderModel::SetRange(int minimum, int maximum) {
    m_min = minimum;
    // A maximum below the minimum leaves a range of one position, which the clamp below relies on.
    m_max = std::max(minimum, maximum);
    m_pos = std::clamp(m_pos, m_min, m_max);
}

bool ThumbSliderModel::SetPos(int position) {
    // Refuses instead of clamping, so callers that may step past an end must limit the value
    // first.
    if (position < m_min || position > m_max) return false;
    m_pos = position;
    return true;
}

void ThumbSliderModel::SetClientSize(int width, int height) {
    m_width = width;
    m_height = height;
}

int ThumbSliderModel::ThumbLeft() const {
    const int usable = m_width - kSliderThumbWidth;
    // An empty range would divide by zero below. Otherwise position 1 of 0 to 4 with 100 usable
    // pixels lands at 25.
    if (m_max == m_min) return 0;
    return int(float(m_pos - m_min) / float(m_max - m_min) * float(usable));
}

int ThumbSliderModel::PositionFromX(int x) const {
    const int usable = m_width - kSliderThumbWidth;
    // The two end tests also keep a zero or negative usable width away from the division. In
    // between the result is cut down: with 100 usable pixels and a range of 0 to 4, x = 30 gives 1
    // and x = 99 still gives 3.
    if (x >= usable) return m_max;
    if (x <= 0) return m_min;
    return m_min + int(float(x) / float(usable) * float(m_max - m_min));
}

RECT ThumbSliderModel::TrackRect() const {
    const int top = m_height > kSliderTrackHeight ? (m_height - kSliderTrackHeight) / 2 : 0;
    return Rect(0, top, m_width, top + kSliderTrackHeight);
}

RECT ThumbSliderModel::ThumbRect() const {
    const int left = ThumbLeft();
    const int top = int(TrackRect().top) + (kSliderTrackHeight - kSliderThumbHeight) / 2;
    return Rect(left, top, left + kSliderThumbWidth, top + kSliderThumbHeight);
}

bool ThumbSliderModel::TakeX(int x) {
    const int position = PositionFromX(x);
    // Pointer motion within the same position reports no change, which spares a notification.
    if (position == m_pos) return false;
    return SetPos(position);
}

ThumbSliderModel::Answer ThumbSliderModel::Press(int x, int y) {
    Answer answer;
    const bool onThumb = Inside(ThumbRect(), x, y);
    if (!onThumb && !Inside(TrackRect(), x, y)) return answer;
    m_dragging = true;
    m_pressX = m_lastX = x;
    m_pressY = y;
    // Saved before a track click can move the position, so that Release sees the click as a
    // change.
    m_pressPos = m_pos;
    if (onThumb) {
        // Remembers where the thumb was gripped, so it does not jump under the pointer.
        m_grab = x - ThumbLeft();
        return answer;
    }
    m_grab = kSliderThumbWidth / 2;
    if (TakeX(x)) {
        answer = {kSliderTrack, true};
        m_movedByTrackClick = true;
    }
    return answer;
}

ThumbSliderModel::Answer ThumbSliderModel::Move(int x, int y) {
    if (!m_dragging || (x - m_grab == m_pressX && y == m_pressY)) return {};
    m_lastX = x;
    return TakeX(x - m_grab) ? Answer{kSliderTrack, true} : Answer{};
}

ThumbSliderModel::Answer ThumbSliderModel::Release(int x, int y) {
    Answer answer;
    if (m_dragging) {
        m_dragging = false;
        // The drag ends where the pointer was let go, also when the last moves never came (a
        // loaded machine drops pointer motion, never the button's release).
        if (x != m_lastX) TakeX(x - m_grab);
        // A drag that came back to its press point still changed the size when the position
        // moved meanwhile: that change is committed too.
        const bool ends = x != m_pressX || y != m_pressY || m_movedByTrackClick || m_pos != m_pressPos;
        answer = {ends ? kSliderEnd : kSliderNoNotification, true};
    }
    m_movedByTrackClick = false;
    return answer;
}

ThumbSliderModel::Answer ThumbSliderModel::Wheel(int delta) {
    // One step per call however large the delta is. At either end SetPos refuses and nothing is
    // reported.
    return SetPos(m_pos + (delta > 0 ? 1 : -1)) ? Answer{kSliderEnd, true} : Answer{};
}

void ThumbSizeTiming::OnSliderNotification(int code) {
    // Each notification restarts the wait, so a quick run of wheel steps leads to one commit.
    m_timers.Stop(kCommitTimer);
    if (code == kSliderEnd) m_timers.Start(kCommitTimer, kCommitDelay);
}

bool ThumbSizeTiming::OnTimer(int id) {
    // Stopping the timer makes it fire once per start.
    m_timers.Stop(id);
    if (id == kHoverTimer) m_hovering = false;
    return id == kCommitTimer;
}

// Answers true for the first move only, until the pointer has rested for the hover delay.
bool ThumbSizeTiming::OnMouseMove() {
    m_timers.Start(kHoverTimer, kHoverDelay);
    if (m_hovering) return false;
    m_hovering = true;
    return true;
}

int ThumbSizeTiming::Increase(ThumbSliderModel& slider, int step) {
    if (slider.GetPos() >= slider.GetMax()) return kSliderNoNotification;
    m_timers.Stop(kCommitTimer);
    // Limited first because SetPos would refuse the value: position 9 with step 3 and maximum 10
    // goes to 10.
    slider.SetPos(std::min(slider.GetPos() + step, slider.GetMax()));
    return kSliderEnd;
}

int ThumbSizeTiming::Decrease(ThumbSliderModel& slider, int step) {
    if (slider.GetPos() <= slider.GetMin()) return kSliderNoNotification;
    m_timers.Stop(kCommitTimer);
    slider.SetPos(std::max(slider.GetPos() - step, slider.GetMin()));
    return kSliderEnd;
}
