// The busy indicator's state without its window: the percent and its text, the caption, the
// preferred width measured once, and the four frames of its spinning icon (ticked by timer 8989).
#pragma once

#include <functional>
#include <string>

class AnimateControlModel {
public:
    static constexpr int kTimerId = 8989, kTimerPeriodMs = 150, kIconSize = 16, kFrames = 4;

    // The percent of `done` of `total`, truncated and kept within 0 to 100 (a total of 0 is 0 %);
    // true when it changed (the text is then measured again).
    bool SetPercent(double done, double total);
    int Percent() const { return m_percent; }
    // True when the caption changed.
    bool SetCaption(const std::wstring& caption);
    // "%d%%" of the percent, or the caption and "  %d%%".
    std::wstring DisplayText() const;
    // The width of "100%" in the control's font plus the icon, measured on the first call only.
    int PreferredWidth(const std::function<int(const std::wstring&)>& measure);
    // The text is measured again at the next paint.
    bool NeedsMeasure(int clientWidth) const { return m_textWidth < 0 || clientWidth != m_textWidth + kIconSize; }
    void SetMeasuredWidth(int width) { m_textWidth = width; }

    void Start() {
        m_percent = 0;
        m_frame = 0;
        m_visible = true;
        m_textWidth = -1;
    }
    void Stop() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    void Tick() { m_frame = (m_frame + 1) % kFrames; }
    int Frame() const { return m_frame; }

private:
    bool m_visible = false;
    int m_percent = 0;
    std::wstring m_caption;
    int m_textWidth = -1;
    int m_frame = 0;
    int m_preferredWidth = -1;
};
