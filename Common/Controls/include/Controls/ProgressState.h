// The animated progress bar's positions: the fill grows towards the requested position
// on each fill tick, and in marquee mode a segment a third of the bar long runs from
// left to right on each marquee tick. The window (ControlsUI/VykProgress.h) runs the
// timers and paints the capsule up to the lengths computed here.
#pragma once

class CProgressState {
public:
    static constexpr int kFillTimer = 1, kFillMs = 100;
    static constexpr int kMarqueeTimer = 0, kMarqueeMs = 90;
    static constexpr int kMarqueeMax = 30;

    // Each returns true when the window must be repainted.
    bool SetRange(int min, int max);
    bool SetPos(int pos, bool immediate);
    // True when marquee mode began (the window starts the marquee timer).
    bool StartMarquee();
    // True when marquee mode ended (the window stops the marquee timer).
    bool StopMarquee();
    bool OnFillTick();
    bool OnMarqueeTick();

    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetPos() const { return m_pos; }
    int GetTargetPos() const { return m_target; }
    bool IsMarquee() const { return m_marquee; }

    // Pixels of the bar colour from the left edge of a bar `width` pixels wide.
    int FillLength(int width) const;
    // In marquee mode, where the segment starts; the track colour covers what lies before.
    int MarqueeStart(int width) const;

private:
    int MarqueeEnd(int width) const;

    int m_max = 100;
    int m_min = 0;
    int m_pos = 0;
    bool m_marquee = false;
    int m_target = 0;
};
