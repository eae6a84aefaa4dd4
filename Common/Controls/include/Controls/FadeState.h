// The window fader's opacity run: from 254 down to 0 (fade-out) or from 1 up to 255
// (fade-in), one notification when the end value arrives. The window
// (ControlsUI/WindowFader.h) feeds it the animator's values and applies what it answers.
#pragma once

class CFadeState {
public:
    static constexpr unsigned kDefaultMessage = 0x0401;
    static constexpr double kTickSeconds = 1.0 / 60;

    // What a value asks of the window: the opacity to set and, once the fade has ended,
    // the notification's first parameter (1 after a fade-out, 0 after a fade-in).
    struct Step {
        int opacity;
        int notify;  // -1: no notification
    };

    void Begin(bool fadeOut);
    double StartValue() const { return m_fade_out ? 254 : 1; }
    double EndValue() const { return m_fade_out ? 0 : 255; }
    Step OnAnimationStep(double alpha);
    // No fade can run. Without a window nothing is reported; without translucency
    // the fade counts as over at once and the owner hears so.
    Step FinishAtOnce(bool windowCreated);
    bool IsDone() const { return m_done; }

private:
    bool m_fade_out = false;
    bool m_done = false;
};
