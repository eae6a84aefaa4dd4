// The busy snake's motion and picture: a bar that runs back and forth over 0..max each
// time its owner steps it, the head ahead and the tail following. The window
// (ControlsUI/EZSnakeCtrl.h) paints what Paint computes.
#pragma once

#include "Win/WinTypes.h"

#include <vector>

class CSnakeState {
public:
    // One stripe of the snake's stepped gradient, [left, right) over the full height.
    struct Stripe {
        int left, right;
        COLORREF colour;
    };
    // The snake's stretch [left, right) and its stripes; outside them the background.
    struct Picture {
        int left = 0, right = 0;
        std::vector<Stripe> stripes;
    };

    void SetSize(int length) { m_length = length; }
    void SetMax(int max) { m_max = max; }
    void SetStep(int step) { m_step = step; }
    void SetBkColor(COLORREF colour) { m_background = colour; }
    // The tail's colour first, the head's second.
    void SetSnakeColors(COLORREF tail, COLORREF head);
    void Reset();
    // One step; returns the head's position.
    int StepIt();

    int GetPos() const { return m_head; }
    int GetTailPos() const { return m_tail; }
    int GetStep() const { return m_step; }
    int GetSize() const { return m_length; }
    int GetMax() const { return m_max; }
    bool IsBackward() const { return m_backward; }
    bool IsPaused() const { return m_paused; }
    COLORREF GetBkColor() const { return m_background; }
    COLORREF GetHeadColor() const { return m_head_colour; }
    COLORREF GetTailColor() const { return m_tail_colour; }

    // The picture over a client area `width` pixels wide; empty for a max of 0.
    Picture Paint(int width) const;

private:
    void MoveTail();

    bool m_paused = false;
    bool m_backward = false;
    int m_step = 1;
    int m_head = 0;
    int m_tail = 0;
    int m_length = 40;
    int m_max = 100;
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_head_colour = RGB(0, 255, 255);
    COLORREF m_tail_colour = RGB(255, 0, 0);
    COLORREF m_start_colour = RGB(0, 255, 255);  // drawn at the right end of the stretch
    COLORREF m_end_colour = RGB(255, 0, 0);      // drawn at the left end
};
