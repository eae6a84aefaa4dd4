/*
 * Turns mouse input, timer ticks and commands into the panel's state, calls on the slide show
 * (m_owner) and repaint, timer and alpha requests to the window (m_host). Create has to come
 * first, because hit testing, painting and invalidation share the rectangles it lays out. The
 * owner may be null: the panel's own state still changes and the show is simply not told.
 * Visibility is a cycle of timers: fade in, wait for the hide check, fade out, until StartFadeIn
 * begins again.
 */
#include "SlideShow/ControlPanelModel.h"

#include <algorithm>

using namespace ctlpanel;

namespace {

// The right and bottom edges are outside, so a rectangle of zero width or height is never hit.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT Sized(LONG left, LONG top, LONG width, LONG height) { return RECT{left, top, left + width, top + height}; }

// The pictures of each element: normal, hot and pressed.
struct Pictures {
    // The tables below are in this order, not in id order: kRepeatOn is 32022 normal, 32024 hot
    // and 32023 pressed.
    UINT normal, hot, pressed;
};
constexpr Pictures kPausedPlay{32008, 32007, 32006}, kPlayingPause{32005, 32004, 32003};
constexpr Pictures kPrevious{32011, 32010, 32009}, kNext{32002, 32001, 32000};
constexpr Pictures kRepeatOn{32022, 32024, 32023}, kRepeatOff{32019, 32021, 32020};
constexpr Pictures kRandomOn{32028, 32030, 32029}, kRandomOff{32025, 32027, 32026};
constexpr Pictures kMuted{32014, 32018, 32017}, kSoundOn{32015, 32013, 32016};

UINT Pick(const Pictures& p, int state) { return state == kHot ? p.hot : state == kPressed ? p.pressed : p.normal; }

}  // namespace

namespace ctlpanel {

// Whole numbers throughout: the truncation of the exact quotient, never a rounded double's.
int SecondsAt(int position) {
    const int p = std::clamp(position, -kSliderHalfRange, kSliderHalfRange);
    // Multiplying before dividing keeps the fraction until the one truncation. The left end works
    // out as 0 and is raised to 1, so a show never gets a display time of 0.
    return std::max(1, (p + kSliderHalfRange) * kMaxSeconds / kTrackWidth);
}

// A display time beyond the track's 30 seconds puts the knob at its end rather than past it.
int PositionFor(int seconds) {
    const int s = std::clamp(seconds, 0, kMaxSeconds);
    // The result is a pixel offset from the track's centre, as KnobRect and MoveSlider use it. 0
    // seconds gives the left end, which SecondsAt reads back as 1.
    return s * kTrackWidth / kMaxSeconds - kSliderHalfRange;
}

ControlPanelLayout LayOutControlPanel(const RECT& client, const std::function<SIZE(UINT)>& pictureSize) {
    // Without a size function each picture counts as 0 by 0; the buttons become empty rectangles
    // that no click can hit.
    const auto size = [&](UINT id) { return pictureSize ? pictureSize(id) : SIZE{0, 0}; };
    // Positions built from W and H count from 0, so the client rectangle is expected to start at
    // 0,0.
    const LONG W = client.right - client.left, H = client.bottom - client.top;
    const LONG mid = (client.top + client.bottom) / 2;
    ControlPanelLayout l;
    const SIZE play = size(32008), previous = size(32011), next = size(32002);
    // Play/pause comes first because the neighbours hang on its edges. With W 800 and a picture 48
    // wide it spans 376 to 424, previous ends at 366 and next starts at 434.
    l.playPause.left = W / 2 - play.cx / 2;
    l.playPause.right = l.playPause.left + play.cx;
    l.playPause.bottom = client.bottom - 20;
    l.playPause.top = l.playPause.bottom - play.cy;
    l.previous.right = l.playPause.left - 10;
    l.previous.left = l.previous.right - previous.cx;
    l.previous.bottom = l.playPause.bottom;
    l.previous.top = l.previous.bottom - previous.cy;
    l.next = RECT{l.playPause.right + 10, l.previous.top, l.playPause.right + 10 + next.cx, l.previous.bottom};
    // All three toggles take the next button's size; their own pictures' heights only set the top
    // edge.
    const LONG toggleW = l.next.right - l.next.left, toggleH = l.next.bottom - l.next.top;
    l.repeat = Sized(LONG(W * 0.65), H / 2 - size(32022).cy / 2, toggleW, toggleH);
    l.random = Sized(l.repeat.right + 10, H / 2 - size(32028).cy / 2, toggleW, toggleH);
    l.mute = Sized(l.random.right + 10, H / 2 - size(32015).cy / 2, toggleW, toggleH);
    l.counter = RECT{20, mid - 15, 110, mid + 20};
    l.track.left = LONG(W * 0.15);
    l.track.top = mid;
    // The track's width does not depend on the client's, so one slider step is one pixel in any
    // window.
    l.track.right = l.track.left + kTrackWidth;
    l.track.bottom = mid + 10;
    return l;
}

}  // namespace ctlpanel

void ControlPanelModel::Create(const RECT& client, const std::function<SIZE(UINT)>& pictureSize) {
    m_client = client;
    m_host.ApplyAlpha(m_alpha);
    SyncFromShow();
    m_layout = LayOutControlPanel(client, pictureSize);
    // Keeps the counter's area from before FitCounter changes it; SetCounter needs it to repaint
    // all of the old text.
    m_counterArea = m_layout.counter;
    // Half the hide delay, so that a hover can restart the hide check before it runs out.
    m_host.ArmTracking(hideDelay / 2);
    m_tracking = 1;
}

const RECT& ControlPanelModel::ElementRect(Element element) const {
    switch (element) {
        case Element::PlayPause: return m_layout.playPause;
        case Element::Previous: return m_layout.previous;
        case Element::Next: return m_layout.next;
        // The close text's rectangle is held outside the layout, since its width is known only
        // when PlaceCloseText is called.
        case Element::Close: return m_close;
        case Element::Mute: return m_layout.mute;
        case Element::Repeat: return m_layout.repeat;
        case Element::Random: return m_layout.random;
    }
    return m_close;
}

// The knob is 12 by 25 pixels, centred across on the track's middle plus the slider position. For
// a track from 100 to 110 down, y1 is 100 + 5 + 12 = 117 and the knob spans 92 to 117.
RECT ControlPanelModel::KnobRect() const {
    const RECT& t = m_layout.track;
    const LONG x0 = t.left + (t.right - t.left) / 2 - 6 + m_sliderPosition;
    const LONG y1 = t.top + (t.bottom - t.top) / 2 + 12;
    return RECT{x0, y1 - 25, x0 + 12, y1};
}

RECT ControlPanelModel::SpeedLabelRect() const {
    const RECT& t = m_layout.track;
    return RECT{t.left, t.top - 27, t.right + 20, t.top - 7};
}

// Read from the show rather than from the knob, in whole seconds: 2500 ms is shown as 2.
int ControlPanelModel::SpeedLabelSeconds() const { return m_owner ? m_owner->GetFirstDisplayTime() / 1000 : 1; }

UINT ControlPanelModel::PictureId(Element element) const {
    const int state = State(element);
    switch (element) {
        case Element::PlayPause: return Pick(m_paused ? kPausedPlay : kPlayingPause, state);
        case Element::Previous: return Pick(kPrevious, state);
        case Element::Next: return Pick(kNext, state);
        case Element::Mute: return Pick(m_muted ? kMuted : kSoundOn, state);
        case Element::Repeat: return Pick(m_repeat ? kRepeatOn : kRepeatOff, state);
        case Element::Random: return Pick(m_random ? kRandomOn : kRandomOff, state);
        case Element::Close: break;
    }
    return 0;
}

// Only a hot toggle has a label, so it goes away while the button is pressed. 0 means no label.
UINT ControlPanelModel::HoverLabelId() const {
    if (State(Element::Mute) == kHot) return m_muted ? 32047 : 32046;
    if (State(Element::Repeat) == kHot) return m_repeat ? 32042 : 32043;
    if (State(Element::Random) == kHot) return m_random ? 32044 : 32045;
    return 0;
}

// Only the first call counts; later widths are ignored. With W 800 and a text 60 wide the
// rectangle runs from 715 to 775.
void ControlPanelModel::PlaceCloseText(int textWidth) {
    if (m_closePlaced) return;
    m_closePlaced = true;
    const LONG W = m_client.right - m_client.left, mid = (m_client.top + m_client.bottom) / 2;
    m_close = RECT{W - 25 - textWidth, mid - 15, W - 25, mid + 15};
}

void ControlPanelModel::FitCounter(int textWidth) { m_layout.counter.right = m_layout.counter.left + textWidth; }

// ---- the engine's operations

void ControlPanelModel::SetCounter(int current, int total) {
    m_current = current;
    m_total = total;
    const RECT& fitted = m_layout.counter;
    // The union covers both a shorter and a longer text: fitted to 80 the area still reaches 110,
    // fitted to 150 it reaches 150.
    const RECT area{std::min(fitted.left, m_counterArea.left), std::min(fitted.top, m_counterArea.top),
                    std::max(fitted.right, m_counterArea.right), std::max(fitted.bottom, m_counterArea.bottom)};
    m_host.Invalidate(&area);
}

// Copies the show's speed, sequence and repeat into the panel; sequence 2 is the shuffled one. It
// asks for no repaint and leaves the mute and pause states alone.
void ControlPanelModel::SyncFromShow() {
    if (!m_owner) return;
    m_sliderPosition = PositionFor(m_owner->GetFirstDisplayTime() / 1000);
    m_random = m_owner->GetSequence() == 2 ? 1 : 0;
    m_repeat = m_owner->GetRepeat() ? 1 : 0;
}

void ControlPanelModel::PlayShow() {
    if (m_owner) m_owner->Play(1);
    m_paused = 0;
    m_host.Invalidate(&m_layout.playPause);
}

void ControlPanelModel::PauseShow() {
    if (m_owner) m_owner->Pause(1);
    m_paused = 1;
    m_host.Invalidate(&m_layout.playPause);
}

void ControlPanelModel::StopTimers() {
    m_host.StopTimer(kFadeInTimer);
    m_host.StopTimer(kFadeOutTimer);
    m_host.StopTimer(kHideCheckTimer);
}

void ControlPanelModel::StartFadeIn() {
    // A fade-out still running would pull the alpha the other way. The alpha itself is kept, so an
    // interrupted fade-out turns round from where it is.
    StopTimers();
    m_host.StartTimer(kFadeInTimer, kFadeTickMs);
}

void ControlPanelModel::RestartHideCheck() {
    m_host.StopTimer(kHideCheckTimer);
    // Stopping and starting begins the full delay anew; the minimum of 1 keeps the period positive
    // when hideDelay is 0 or less.
    m_host.StartTimer(kHideCheckTimer, std::max(hideDelay, 1));
}

void ControlPanelModel::OnTimer(int id) {
    switch (id) {
        case kFadeInTimer:
            m_alpha += kAlphaStep;
            if (m_alpha > kMaxAlpha) {
                m_alpha = kMaxAlpha;
                m_host.StopTimer(kFadeInTimer);
                RestartHideCheck();
            } else {
                m_host.ApplyAlpha(m_alpha);
            }
            break;
        case kFadeOutTimer:
            m_alpha -= kAlphaStep;
            if (m_alpha <= 0) {
                m_alpha = 0;
                m_host.StopTimer(kFadeOutTimer);
            }
            m_host.ApplyAlpha(m_alpha);
            break;
        case kHideCheckTimer:
            // Leaving here does not stop the timer, so the cursor can be checked again at a later
            // tick.
            if (!autoHide || m_host.CursorInside()) break;
            StopTimers();
            m_host.StartTimer(kFadeOutTimer, kFadeTickMs);
            break;
        default: break;
    }
}

// ---- the mouse

void ControlPanelModel::SetState(Element element, int state) {
    m_states[int(element)] = state;
    m_host.Invalidate(&ElementRect(element));
}

void ControlPanelModel::MoveSlider(int x) {
    if (!m_sliderEnabled) return;
    const RECT& t = m_layout.track;
    // Measured from the same centre as KnobRect; the clamp holds the knob at an end when the drag
    // goes past the track.
    m_sliderPosition = std::clamp(int(x - (t.left + (t.right - t.left) / 2)), -kSliderHalfRange, kSliderHalfRange);
    m_host.Invalidate(nullptr);
    if (m_owner) m_owner->SetSpeed(SecondsAt(m_sliderPosition) * 1000);
}

void ControlPanelModel::MouseMove(int x, int y) {
    RestartHideCheck();
    // During a drag only the knob follows the mouse; no button turns hot.
    if (m_dragging) {
        MoveSlider(x);
        return;
    }
    // Unlike the picture buttons, the close text loses its press on any move, which is why LeftUp
    // closes by position alone.
    SetState(Element::Close, Inside(m_close, x, y) ? kHot : kNormal);
    // A pressed play/pause button the cursor leaves turns normal; the others keep their press.
    if (State(Element::PlayPause) != kPressed || !Inside(m_layout.playPause, x, y))
        SetState(Element::PlayPause, Inside(m_layout.playPause, x, y) ? kHot : kNormal);
    for (Element e : {Element::Previous, Element::Next, Element::Mute, Element::Repeat, Element::Random})
        if (State(e) != kPressed) SetState(e, Inside(ElementRect(e), x, y) ? kHot : kNormal);
    if (!m_tracking) {
        m_host.ArmTracking(hideDelay / 2);
        m_tracking = 1;
    }
}

void ControlPanelModel::MouseHover() {
    RestartHideCheck();
    m_host.ArmTracking(hideDelay / 2);
    m_tracking = 1;
}

void ControlPanelModel::MouseLeave() {
    // This drops presses too, so a button left with the mouse down does nothing on release. A
    // slider drag is not ended here but in LeftUp.
    for (int& state : m_states) state = kNormal;
    m_host.Invalidate(nullptr);
    m_tracking = 0;
}

void ControlPanelModel::LeftDown(int x, int y) {
    // The knob is taller than the track, so both are tested. A click on the bare track moves the
    // knob there and starts a drag.
    if (m_sliderEnabled && (Inside(m_layout.track, x, y) || Inside(KnobRect(), x, y))) {
        MoveSlider(x);
        m_dragging = 1;
    }
    // Relies on the elements being numbered from 0 to kElementCount - 1, as the index into
    // m_states does.
    for (int i = 0; i < kElementCount; ++i)
        if (Inside(ElementRect(Element(i)), x, y)) SetState(Element(i), kPressed);
}

void ControlPanelModel::LeftUp(int x, int y) {
    if (Inside(m_close, x, y) && m_owner) m_owner->Close();
    // Each pressed element released over itself acts and turns hot; released elsewhere it turns
    // normal and nothing is sent.
    const auto release = [&](Element e, const auto& act) {
        if (State(e) != kPressed) return;
        const bool over = Inside(ElementRect(e), x, y);
        // The action runs before SetState, so the repaint is requested after the toggle has
        // flipped and finds the new picture.
        if (over) act();
        SetState(e, over ? kHot : kNormal);
    };
    release(Element::PlayPause, [&] {
        if (m_owner) {
            if (m_paused) {
                m_owner->Play(1);
            } else {
                m_owner->Pause(1);
            }
        }
        m_paused = !m_paused;
    });
    release(Element::Previous, [&] {
        if (m_owner) m_owner->Previous();
    });
    release(Element::Next, [&] {
        if (m_owner) m_owner->Next();
    });
    release(Element::Mute, [&] {
        // Sends the new value before flipping the member, whereas repeat and random flip first and
        // send the member; the show gets the new state either way.
        if (m_owner) m_owner->SetMute(m_muted ? 0 : 1);
        m_muted = !m_muted;
    });
    release(Element::Repeat, [&] {
        m_repeat = !m_repeat;
        if (m_owner) m_owner->SetRepeat(m_repeat);
    });
    release(Element::Random, [&] {
        m_random = !m_random;
        if (m_owner) m_owner->SetShuffle(m_random);
    });
    // The close text's press ends with the button, wherever it is let go.
    if (State(Element::Close) == kPressed) SetState(Element::Close, Inside(m_close, x, y) ? kHot : kNormal);
    if (m_sliderEnabled) m_dragging = 0;
}

// Answers whether the id is one of the panel's commands, which stays true without a show to act
// on.
bool ControlPanelModel::Command(int id) {
    switch (id) {
        case kCommandRepeat:
            // Repeat and shuffle are toggled from the show's own values, not from m_repeat and
            // m_random, which SyncFromShow refreshes.
            if (m_owner) m_owner->SetRepeat(m_owner->GetRepeat() ? 0 : 1);
            return true;
        case kCommandShuffle:
            if (m_owner) m_owner->SetShuffle(m_owner->GetSequence() == 2 ? 0 : 1);
            return true;
        case kCommandMute:
            // The show is told the mute state but never asked for it, so m_muted is what gets
            // toggled.
            m_muted = !m_muted;
            if (m_owner) m_owner->SetMute(m_muted);
            m_host.Invalidate(&m_layout.mute);
            return true;
        case kCommandSlow:
            if (m_owner) m_owner->SetSlowSpeed();
            return true;
        case kCommandMedium:
            if (m_owner) m_owner->SetMediumSpeed();
            return true;
        case kCommandFast:
            if (m_owner) m_owner->SetFastSpeed();
            return true;
        default: return false;
    }
}
