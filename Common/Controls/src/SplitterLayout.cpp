/*
 * Divides a length among panes separated by bars. The lasting state is m_shares, fractions of
 * kWhole, from which Layout derives the pixel positions; a drag goes the other way and turns
 * positions back into shares. Entry i of m_positions is where pane i starts, and one extra entry
 * lies a bar's width past the last pane, so every pane's size is the gap to the next entry less
 * one bar. A drag runs through BeginDrag, TrackTo and EndDrag in that order.
 */
#include "Controls/SplitterLayout.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

CSplitterLayout::CSplitterLayout(int paneCount, int minimumPane, int barThickness)
    : m_minimum(minimumPane), m_barThickness(barThickness), m_shares(size_t(std::max(paneCount, 1))),
      m_positions(m_shares.size() + 1) {
    const int n = PaneCount();
    for (int i = 0; i + 1 < n; ++i)
        m_shares[size_t(i)] = (n / 2 + kWhole) / n;
    // The last pane takes the rounding remainder, so the shares add up to exactly kWhole.
    m_shares.back() = kWhole - std::accumulate(m_shares.begin(), m_shares.end() - 1, 0);
    Layout(0);
}

int CSplitterLayout::Available() const { return std::max(0, m_length - (PaneCount() - 1) * m_barThickness); }

int CSplitterLayout::PixelSize(int share) const {
    return int((int64_t(Available()) * share + kWhole / 2) / kWhole);
}

// The share nearest to the minimum in pixels, or 0 when there is no room, which avoids dividing by
// zero.
int CSplitterLayout::MinimumShare() const {
    const int available = Available();
    return available == 0 ? 0 : int((available / 2 + int64_t(m_minimum) * kWhole) / available);
}

void CSplitterLayout::Layout(int length) {
    m_length = length;
    const int available = Available();
    const int n = PaneCount();
    // Rounding can raise a pane again and again; N + 1 rounds settle every pane that can settle.
    // With nothing to share (a window not sized yet) the shares are kept for the real size.
    for (int round = 0; available > 0 && round <= n; ++round) {
        // free is what the panes above the minimum may now divide, rest what they held before.
        // With shares of 5, 45 and 50 percent and a minimum of 10, free is 90 and rest 95, so the
        // larger two shrink to 43 and 47.
        int64_t free = kWhole, rest = kWhole;
        bool raised = false;
        for (int& share : m_shares) {
            if (PixelSize(share) > m_minimum)
                continue;
            const int old = share;
            if (PixelSize(share) < m_minimum) {
                // When even one pane does not fit, claiming the whole drives free to zero or below
                // and leads to the fallback.
                share = available < m_minimum ? kWhole : MinimumShare();
                raised = true;
            }
            free -= share;
            rest -= old;
        }
        // The minimums use up everything, so panes are served from the first on until nothing is
        // left: 100 pixels with a minimum of 40 give three panes 40, 40 and 20.
        if (free <= 0) {
            int left = kWhole;
            for (int& share : m_shares) {
                share = std::min(MinimumShare(), left);
                left -= share;
            }
            break;
        }
        if (free < kWhole && rest > 0)
            for (int& share : m_shares)
                if (PixelSize(share) != m_minimum)
                    share = int((share * free + rest / 2) / rest);
        if (!raised)
            break;
    }
    m_positions[0] = 0;
    for (int i = 0; i + 1 < n; ++i)
        m_positions[size_t(i + 1)] = m_positions[size_t(i)] + PixelSize(m_shares[size_t(i)]) + m_barThickness;
    m_positions[size_t(n)] = available + n * m_barThickness;
}

// Only the proportions count: 1, 1, 2 equals 50, 50, 100. Too few weights or a total that is not
// positive change nothing, and extra weights are ignored.
void CSplitterLayout::SetPaneSizes(const std::vector<int>& weights) {
    const int n = PaneCount();
    if (int(weights.size()) < n)
        return;
    const int64_t total = std::accumulate(weights.begin(), weights.begin() + n, int64_t(0));
    if (total <= 0)
        return;
    int sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        m_shares[size_t(i)] = int((weights[size_t(i)] * int64_t(kWhole) + total / 2) / total);
        sum += m_shares[size_t(i)];
    }
    m_shares.back() = kWhole - sum;
    Layout(m_length);
}

void CSplitterLayout::BeginDrag(int coordinate) {
    const int n = PaneCount();
    if (n < 2)
        return;
    // Takes the first bar whose far edge is at or beyond the coordinate, or the last bar if none
    // is. Bars count from 1.
    int i = 1;
    while (m_positions[size_t(i)] < coordinate && i + 1 < n)
        ++i;
    m_bar = i;
    m_tracker = m_positions[size_t(i)];
    // Remembers where the bar was gripped so that it does not jump: position 104 gripped at 102
    // gives -2, and moving to 120 puts it at 122.
    m_grab = coordinate - m_tracker;
}

void CSplitterLayout::TrackTo(int coordinate) {
    if (!Dragging())
        return;
    // Both neighbours keep their minimum. If they are too small for that together, the upper limit
    // wins.
    const int upper = m_positions[size_t(m_bar + 1)] - m_minimum - m_barThickness;
    const int lower = m_positions[size_t(m_bar - 1)] + m_minimum + m_barThickness;
    const int position = coordinate - m_grab;
    m_tracker = position > upper ? upper : position < lower ? lower : position;
}

void CSplitterLayout::EndDrag() {
    if (!Dragging())
        return;
    const size_t i = size_t(m_bar);
    m_bar = 0;
    m_positions[i] = m_tracker;
    const int64_t available = Available();
    if (available == 0)
        return;
    // Only the two panes beside the bar get new shares; the others keep theirs to the digit.
    auto share = [&](int from, int to) { return int(((to - from - m_barThickness) * int64_t(kWhole) + available / 2) / available); };
    m_shares[i - 1] = share(m_positions[i - 1], m_positions[i]);
    m_shares[i] = share(m_positions[i], m_positions[i + 1]);
}
