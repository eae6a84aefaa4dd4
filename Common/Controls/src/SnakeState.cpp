/*
 * Moves a coloured snake back and forth between 0 and m_max. StepIt advances the head, lets
 * MoveTail pull the tail after it and turns round once both have reached the end. Paint maps the
 * two positions to pixels and splits the span into gradient stripes without changing any state.
 */
#include "Controls/SnakeState.h"

#include <algorithm>
#include <cstdlib>

void CSnakeState::SetSnakeColors(COLORREF tail, COLORREF head) {
    m_tail_colour = m_end_colour = tail;
    m_head_colour = m_start_colour = head;
}

void CSnakeState::Reset() {
    m_backward = false;
    m_head = m_tail = 0;
}

// Returns the new head position. With a range of 10, step 5 and length 10, starting from rest at
// 0, head and tail go 5/0, 10/5, 10/5 (the wait), 10/10, then 5/10 as the snake turns.
int CSnakeState::StepIt() {
    if (!m_backward) {
        if (m_head < m_max) {
            m_head = std::min(m_head + m_step, m_max);
        } else {
            m_head = m_max;
            if (!m_paused) {
                // The flag stays set until the turn, so the wait happens once and the tail may
                // then close up.
                m_paused = true;  // the head waits one step at the end
                return m_head;
            }
            if (m_tail >= m_max) {
                m_paused = false;
                m_backward = true;
                // Paint puts the end colour on the left and the start colour on the right.
                // Swapping them keeps the head colour at the head when it leads to the left.
                m_start_colour = m_tail_colour;
                m_end_colour = m_head_colour;
                m_head = std::max(m_max - m_step, 0);  // a step longer than the range stays inside it
                return m_head;
            }
        }
    } else {
        if (m_head > 0) {
            m_head = std::max(m_head - m_step, 0);
        } else {
            m_head = 0;
            if (!m_paused) {
                m_paused = true;
                return m_head;
            }
            if (m_tail <= 0) {
                m_paused = false;
                m_backward = false;
                m_start_colour = m_head_colour;
                m_end_colour = m_tail_colour;
                m_head = std::min(m_step, m_max);
                return m_head;
            }
        }
    }
    MoveTail();
    return m_head;
}

void CSnakeState::MoveTail() {
    if (!m_backward) {
        // Normally the tail starts once the head is m_length away from the end it left. The
        // m_paused test also frees the tail of a snake longer than the range, which would
        // otherwise never catch up or turn.
        if (m_paused || m_head >= m_length) m_tail = std::min(m_tail + m_step, m_max);
    } else {
        if (m_paused || m_max - m_head >= m_length) m_tail = std::max(m_tail - m_step, 0);
    }
}

CSnakeState::Picture CSnakeState::Paint(int width) const {
    Picture picture;
    if (m_max <= 0 || width <= 0) return picture;
    auto xOf = [&](int position) { return int(double(position) / m_max * width); };
    const int from = m_backward ? m_head : m_tail;
    const int to = m_backward ? m_tail : m_head;
    picture.left = xOf(from);
    picture.right = xOf(to);
    const int channels[3][2] = {
        {GetRValue(m_start_colour), GetRValue(m_end_colour)},
        {GetGValue(m_start_colour), GetGValue(m_end_colour)},
        {GetBValue(m_start_colour), GetBValue(m_end_colour)},
    };
    int bands = 0;
    // One band per step of the channel that differs most: colours at most 10 levels apart over 50
    // pixels give 10 bands of 5 pixels.
    for (const auto& c : channels) bands = std::max(bands, std::abs(c[0] - c[1]));
    if (bands == 0 || picture.right <= picture.left) return picture;  // equal colours draw no band
    const double w = double(picture.right - picture.left) / bands;
    for (int i = 0; i < bands; ++i) {
        const int left = int(picture.left + w * i);
        const int right = picture.left + int(w * (i + 1));
        if (left < picture.left || right > picture.right) break;
        if (right <= left) continue;  // narrower than a pixel
        BYTE v[3];
        for (int k = 0; k < 3; ++k) v[k] = BYTE(int(channels[k][1] + i * double(channels[k][0] - channels[k][1]) / bands));
        picture.stripes.push_back({left, right, RGB(v[0], v[1], v[2])});
    }
    return picture;
}
