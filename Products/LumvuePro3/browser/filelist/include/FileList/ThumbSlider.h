// The thumbnail-size slider and its size control without a window: the slider's range, geometry
// and mouse rules as a state machine that says what to post to the parent, and the control's
// timing rules (a burst of changes is committed once, half a second after the last; the size
// text goes 1 s after the last mouse move) over timers the window layer provides.
#pragma once

#include "Win/WinTypes.h"

inline constexpr int kSliderThumbWidth = 9, kSliderThumbHeight = 16, kSliderTrackHeight = 5;

// What the slider posts to its parent (the scroll codes of a horizontal scroll notification).
enum SliderNotification : int {
    kSliderNoNotification = 0,
    kSliderTrack = 5,  // the position moves
    kSliderEnd = 8,    // a change ended
};

class ThumbSliderModel {
public:
    // A position outside the new range is pulled to the nearer end.
    void SetRange(int minimum, int maximum);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetPos() const { return m_pos; }
    // A position outside the range is never taken: false, nothing changes.
    bool SetPos(int position);
    void SetClientSize(int width, int height);

    // The thumb's left edge for the position, over the client less the thumb's width.
    int ThumbLeft() const;
    // The position under an x of the client.
    int PositionFromX(int x) const;
    RECT TrackRect() const;
    RECT ThumbRect() const;

    struct Answer {
        int post = kSliderNoNotification;
        bool redraw = false;
    };
    // Button down: on the thumb it takes hold; elsewhere in the track band it jumps there.
    Answer Press(int x, int y);
    Answer Move(int x, int y);
    Answer Release(int x, int y);
    // One step per message, up for a positive delta; nothing at the end of the range.
    Answer Wheel(int delta);
    bool IsDragging() const { return m_dragging; }

private:
    // Takes the position under `x` when it differs; true when it did.
    bool TakeX(int x);
    int m_min = 0, m_max = 100, m_pos = 0;
    int m_width = 0, m_height = 0;
    int m_pressX = 0, m_pressY = 0, m_pressPos = 0;
    int m_lastX = 0;  // where the press or the last move of the drag was
    int m_grab = 0;
    bool m_dragging = false;
    bool m_movedByTrackClick = false;
};

// The timers a size control starts and stops; the window layer's, or a test's.
class ISliderTimers {
public:
    virtual ~ISliderTimers() = default;
    virtual void Start(int id, int milliseconds) = 0;
    virtual void Stop(int id) = 0;
};

class ThumbSizeTiming {
public:
    static constexpr int kCommitTimer = 699, kHoverTimer = 700;
    static constexpr int kCommitDelay = 500, kHoverDelay = 1000;

    explicit ThumbSizeTiming(ISliderTimers& timers) : m_timers(timers) {}
    // Every notification of the slider stops the commit's wait; an end starts it again.
    void OnSliderNotification(int code);
    // A timer went off: true when the size is to be committed now.
    bool OnTimer(int id);
    // The mouse moved over the control: true when the size text has to appear.
    bool OnMouseMove();
    bool IsHovering() const { return m_hovering; }
    // The icons: one step towards the maximum or the minimum; the notification the slider then
    // posts (none at the end of the range, where nothing changes).
    int Increase(ThumbSliderModel& slider, int step);
    int Decrease(ThumbSliderModel& slider, int step);

private:
    ISliderTimers& m_timers;
    bool m_hovering = false;
};
