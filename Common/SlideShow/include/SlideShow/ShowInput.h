// The GL slide show's input rules without a window: keys, characters, the wheel, the buttons,
// mouse movement, the cursor's hiding and the exit-on-input mode of the screen saver. The show
// window turns its events into these calls; what they do goes to an IShowInputTarget.
#pragma once

#include "SlideShow/ShowEvents.h"
#include "Win/WinTypes.h"

enum class ShowKey { Pause, PageUp, Left, PageDown, Right, Other };
enum class ShowCursor { Arrow, Hand, Hidden };

// The cursor timer's id and period (the end-screen fade's timer is 104).
inline constexpr int kShowCursorTimerId = 99;
inline constexpr int kShowCursorTimerMs = 1000;
inline constexpr int kShowEndTimerId = 104;

class IShowInputTarget {
public:
    virtual ~IShowInputTarget() = default;
    virtual void InputNext() = 0;
    virtual void InputPrevious() = 0;
    virtual void InputGoTo(int position) = 0;
    virtual void InputClose(ShowCloseReason reason) = 0;
    // The control window's pause and play actions; false without a control window.
    virtual bool HasControlWindow() = 0;
    virtual void ControlPause() = 0;
    virtual void ControlPlay() = 0;
    virtual void ControlFadeIn() = 0;
    virtual int InputPlayState() = 0;
    virtual bool InputManual() = 0;
    virtual bool InputEndScreen() = 0;
    virtual void SetShowCursor(ShowCursor cursor) = 0;
    virtual void ArmCursorTimer(int ms) = 0;
};

class CShowInput {
public:
    CShowInput(IShowInputTarget& target, bool embedded, bool exitOnInput) :
        m_target(target), m_embedded(embedded), m_exitOnInput(exitOnInput) {}

    void SetEndScreenRects(const RECT& restart, const RECT& end) {
        m_restart = restart;
        m_end = end;
    }

    // Pause toggles; Page Up and Left go back, Page Down and Right on (in every mode).
    void KeyDown(ShowKey key);
    // True when the character was taken; others get the default handling.
    bool Char(int character);
    void Wheel(int delta);
    void LeftDown(int x, int y);
    void LeftUp(int x, int y);
    void RightUp();
    void MiddleDown();
    void Move(int x, int y);
    // Timer 99: hides the cursor over a playing full-screen show outside the control window.
    void CursorTimer(bool insideWindow, bool insideControlWindow);
    // The control window's pause or play action by the play state; nothing without it.
    void Toggle();

private:
    int RectAt(int x, int y) const;

    IShowInputTarget& m_target;
    bool m_embedded, m_exitOnInput;
    RECT m_restart{}, m_end{};
    int m_pressed = 0;
    int m_lastX = -1, m_lastY = -1;
    int m_firstX = -1, m_firstY = -1;
};
