// The arithmetic of a splitter: N panes along one axis, shares in units of 1/32768 of the length
// left after the bars, pixel positions, and the limits of a bar drag.
#pragma once

#include <cstddef>
#include <vector>

class CSplitterLayout {
public:
    static constexpr int kWhole = 32768;

    CSplitterLayout(int paneCount, int minimumPane, int barThickness);

    int PaneCount() const { return int(m_shares.size()); }
    // Recomputes the pixel positions for a length along the split axis, raising panes below the
    // minimum at the expense of the others.
    void Layout(int length);
    // Relative weights in any unit; they must not all be zero (then nothing changes).
    void SetPaneSizes(const std::vector<int>& weights);
    const std::vector<int>& Shares() const { return m_shares; }
    void SetShares(const std::vector<int>& shares) { m_shares = shares; }
    // Pane i spans [Position(i), Position(i + 1) - bar); bar i + 1 follows it.
    int Position(int index) const { return m_positions[std::size_t(index)]; }

    // A drag: the bar picked by the pressed coordinate, the tracker while moving, the two shares
    // recomputed at release.
    void BeginDrag(int coordinate);
    bool Dragging() const { return m_bar > 0; }
    int TrackedBar() const { return m_bar; }
    int TrackerPosition() const { return m_tracker; }
    void TrackTo(int coordinate);
    void EndDrag();
    void CancelDrag() { m_bar = 0; }

private:
    int Available() const;
    int PixelSize(int share) const;
    int MinimumShare() const;

    int m_minimum;
    int m_bar = 0;  // the tracked bar, 0 when no drag runs
    int m_barThickness;
    int m_length = 0;
    int m_tracker = 0;
    int m_grab = 0;
    std::vector<int> m_shares;
    std::vector<int> m_positions;
};
