// The slide show's control panel without a window: its layout from the client size and the
// picture sizes, the speed slider's mapping, which picture each element shows, the mouse's hot and
// pressed rules, the fades and the hide check, and the commands. The panel window
// (SlideShowUI/SlideshowControlWnd.h) paints from it and turns its events and timers into these
// calls; what they do to the show goes to an IControlPanelOwner.
#pragma once

#include <functional>
#include <vector>

#include "Win/WinTypes.h"

namespace ctlpanel {

// The timers' ids; the fades tick every 10 ms, the hide check every hide delay.
inline constexpr int kFadeInTimer = 9344;
inline constexpr int kFadeOutTimer = 9345;
inline constexpr int kHideCheckTimer = 9346;
inline constexpr int kFadeTickMs = 10;
inline constexpr int kAlphaStep = 10;
// Never fully opaque: the slide shows through.
inline constexpr int kMaxAlpha = 210;
inline constexpr int kDefaultHideDelayMs = 1500;

// The slider's track is 130 pixels wide and spans 0 to 30 seconds of display time.
inline constexpr int kSliderHalfRange = 65;
inline constexpr int kTrackWidth = 130;
inline constexpr int kMaxSeconds = 30;

// The commands of the panel's menu-less shortcuts.
inline constexpr int kCommandRepeat = 32753;
inline constexpr int kCommandShuffle = 32754;
inline constexpr int kCommandMute = 32755;
inline constexpr int kCommandSlow = 32759;
inline constexpr int kCommandMedium = 32760;
inline constexpr int kCommandFast = 32761;

// The pictures (bitmaps of the resource bundle) and texts (its string table).
inline constexpr UINT kFirstPicture = 32000;
inline constexpr UINT kLastPicture = 32030;
inline constexpr UINT kCloseText = 32036;
inline constexpr UINT kSpeedName = 32048;

// Display time in whole seconds for slider position `position`, at least 1.
int SecondsAt(int position);
// Slider position for a display time in whole seconds, limited to the track.
int PositionFor(int seconds);

enum class Element { PlayPause, Previous, Next, Close, Mute, Repeat, Random };
inline constexpr int kElementCount = 7;
enum ElementState { kNormal = 0, kHot = 1, kPressed = 2 };

struct ControlPanelLayout {
    RECT playPause{}, previous{}, next{}, repeat{}, random{}, mute{};
    RECT counter{}, track{};
};

// The rectangles at creation for client rectangle `client`; `pictureSize` answers a picture's
// size by id, {0, 0} for a missing one.
ControlPanelLayout LayOutControlPanel(const RECT& client, const std::function<SIZE(UINT)>& pictureSize);

}  // namespace ctlpanel

// What the panel does to the show. Every call is skipped without an owner.
class IControlPanelOwner {
public:
    virtual ~IControlPanelOwner() = default;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void Play(BOOL resume) = 0;
    virtual void Pause(BOOL pauseAudio) = 0;
    virtual void Close() = 0;
    virtual void SetSpeed(int ms) = 0;
    virtual void SetSlowSpeed() = 0;
    virtual void SetMediumSpeed() = 0;
    virtual void SetFastSpeed() = 0;
    virtual void SetRepeat(BOOL repeat) = 0;
    virtual BOOL GetRepeat() = 0;
    virtual int GetSequence() = 0;
    virtual int GetFirstDisplayTime() = 0;
    virtual void SetShuffle(BOOL on) = 0;
    virtual void SetMute(BOOL mute) = 0;
};

// What the panel asks of its window: timers, opacity, repainting and the pointer.
class IControlPanelHost {
public:
    virtual ~IControlPanelHost() = default;
    virtual void StartTimer(int id, int ms) = 0;
    virtual void StopTimer(int id) = 0;
    virtual void ApplyAlpha(int alpha) = 0;
    // Null: the whole window. Never erased first.
    virtual void Invalidate(const RECT* rect) = 0;
    // Leave and hover reports, the hover after `hoverMs` at rest.
    virtual void ArmTracking(int hoverMs) = 0;
    // Whether the cursor lies inside the window's rectangle.
    virtual bool CursorInside() = 0;
};

class ControlPanelModel {
public:
    ControlPanelModel(IControlPanelHost& host, IControlPanelOwner* owner) : m_host(host), m_owner(owner) {}

    // Creation: the owner's settings read, the layout made from the pictures, tracking armed.
    void Create(const RECT& client, const std::function<SIZE(UINT)>& pictureSize);

    // The engine's operations.
    void SetSpeedSliderEnabled(int enabled) { m_sliderEnabled = enabled; }
    void SetCounter(int current, int total);
    void SyncFromShow();
    void PlayShow();
    void PauseShow();
    void StartFadeIn();
    int autoHide = 1;
    int hideDelay = ctlpanel::kDefaultHideDelayMs;

    // The window's events.
    void OnTimer(int id);
    void MouseMove(int x, int y);
    void MouseHover();
    void MouseLeave();
    void LeftDown(int x, int y);
    void LeftUp(int x, int y);
    // False for a command the panel does not know.
    bool Command(int id);
    // The show is going: the panel tells it nothing more.
    void DetachOwner() { m_owner = nullptr; }

    // What the painting reads.
    int Alpha() const { return m_alpha; }
    int SliderEnabled() const { return m_sliderEnabled; }
    int SliderPosition() const { return m_sliderPosition; }
    int Paused() const { return m_paused; }
    int Muted() const { return m_muted; }
    int Repeat() const { return m_repeat; }
    int Random() const { return m_random; }
    int Current() const { return m_current; }
    int Total() const { return m_total; }
    bool Dragging() const { return m_dragging != 0; }
    bool Tracking() const { return m_tracking != 0; }
    int State(ctlpanel::Element element) const { return m_states[int(element)]; }
    const ctlpanel::ControlPanelLayout& Layout() const { return m_layout; }
    const RECT& ElementRect(ctlpanel::Element element) const;
    RECT KnobRect() const;
    RECT SpeedLabelRect() const;
    // The owner's display time in whole seconds; 1 without an owner.
    int SpeedLabelSeconds() const;
    // The picture the element shows in its state and setting; 0 for the close text.
    UINT PictureId(ctlpanel::Element element) const;
    // The hover label of a hot toggle, 0 when none is hot.
    UINT HoverLabelId() const;
    // The close text's rectangle, empty until PlaceCloseText.
    const RECT& CloseTextRect() const { return m_close; }
    // Once, on the first painting: the measured text with its right edge 25 pixels in.
    void PlaceCloseText(int textWidth);
    bool CloseTextPlaced() const { return m_closePlaced; }
    // The counter takes the measured width of its text, its left edge and height kept.
    void FitCounter(int textWidth);

private:
    void RestartHideCheck();
    void StopTimers();
    void MoveSlider(int x);
    void SetState(ctlpanel::Element element, int state);

    IControlPanelHost& m_host;
    IControlPanelOwner* m_owner;
    RECT m_client{};
    ctlpanel::ControlPanelLayout m_layout;
    // The counter's rectangle at creation: repainted whole, so that a longer text than the last
    // one fitted is never cut.
    RECT m_counterArea{};
    RECT m_close{};
    bool m_closePlaced = false;
    int m_alpha = 0;
    int m_sliderEnabled = 0;
    int m_tracking = 0, m_dragging = 0;
    int m_paused = 0, m_muted = 0, m_repeat = 0, m_random = 0;
    int m_current = 0, m_total = 0;
    int m_sliderPosition = 0;
    int m_states[ctlpanel::kElementCount] = {};
};
