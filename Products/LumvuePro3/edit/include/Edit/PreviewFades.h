// The fades of the full-screen preview and of the view tool info strip without a window: their
// durations, steps and ranges, and what each value that the animator reports does. The windows
// (EditUI's CFullScreenPreview and CViewToolInfo) run a value animator with these plans.
#pragma once

#include <string>

struct FadePlan {
    double seconds, interval, from, to;
};

inline constexpr FadePlan kFullScreenFadeIn{0.5, 1.0 / 60, 1, 255};
inline constexpr FadePlan kFullScreenFadeOut{0.5, 1.0 / 60, 254, 0};
inline constexpr FadePlan kToolInfoFadeOut{0.25, 0.03, 255, 0};
inline constexpr FadePlan kToolInfoFadeIn{0.25, 0.03, 1, 255};

// The full-screen preview fades the window's opacity, or, in Shift mode and wherever the window
// cannot be translucent, darkens the picture instead.
class CFullScreenFade {
public:
    struct Step {
        int alpha = 255;        // the window's opacity
        double darkness = 0;    // black drawn over the picture, 0 to 255
        bool ends = false;      // the dialog ends
    };

    explicit CFullScreenFade(bool darken) : m_darken(darken), m_step{darken ? 255 : 0, darken ? 255.0 : 0.0, false} {}
    bool Darkens() const { return m_darken; }
    // From the start until the first value the picture is black (Shift mode) or the window clear.
    Step Current() const { return m_step; }
    Step OnValue(double value);
    // Escape, a key press or a left click. A held key's repeats and any request while the fade
    // out runs change nothing: the fade-out starts once. True when it starts now.
    bool RequestClose(bool autoRepeat);
    bool IsClosing() const { return m_closing; }

private:
    bool m_darken;
    bool m_closing = false;
    Step m_step;
};

// The strip's texts and the fade between two tools.
class CToolInfoText {
public:
    // True when the icon or the title changed: the texts are taken and the fade-out starts.
    bool Set(const void* icon, const std::wstring& title, const std::wstring& detail);
    // After the strip measured the title: the tooltip is the detail alone, or title and detail
    // on two lines when the title does not fit.
    void SetTitleFits(bool fits);
    const std::wstring& Title() const { return m_title; }
    const std::wstring& Detail() const { return m_detail; }
    const void* Icon() const { return m_icon; }
    const std::wstring& Tooltip() const { return m_tooltip; }

private:
    const void* m_icon = nullptr;
    std::wstring m_title, m_detail, m_tooltip;
};
