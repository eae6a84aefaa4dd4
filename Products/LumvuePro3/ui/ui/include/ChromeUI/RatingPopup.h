// The 98 × 18 strip of rating icons (1 to 5 stars, then "no rating") that a frame or the
// properties pane shows beside the pointer or a row. The pointed icon is highlighted; a click or
// Escape tells the parent with EVT_RATING_CHANGED, and the parent reads `GetRating`.
#pragma once

#include <array>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/window.h>

#include "Win/WinTypes.h"

// Sent to the parent (id: the popup's) after a click, inside the strip or not, and on Escape.
wxDECLARE_EVENT(EVT_RATING_CHANGED, wxCommandEvent);

class CRatingPopup : public wxWindow {
public:
    static constexpr int kWidth = 98;
    static constexpr int kHeight = 18;
    static constexpr int kWindowId = 100;
    // Ratings 1 to 5, then no rating (0).
    static constexpr std::array<UINT, 6> kIconIds = {2115, 2116, 2117, 2118, 2119, 2114};

    // Hidden at (0, 0) of the parent. With `captureMode` it holds the mouse while shown, so that
    // a click anywhere ends the choice.
    CRatingPopup(wxWindow* parent, bool captureMode);
    ~CRatingPopup() override;

    // The rating of a position across the strip: left of it 1, then 16 pixels per star, from 80 on 0.
    static int ValueAt(int x);

    // Both the chosen and the highlighted value.
    void SetRating(int rating) { m_chosen = m_hover = rating; }
    int GetRating() const { return m_chosen; }
    int GetHoverValue() const { return m_hover; }
    void MoveTo(int x, int y) { Move(x, y); }
    // Shows the strip, with the keyboard focus when asked.
    void ShowPopup(bool focus);
    bool Show(bool show = true) override;
    void SetTrackHover(bool on) { m_trackHover = on; }
    void SetBorder(bool on) { m_border = on; }
    bool HasBeenPainted() const { return m_painted; }
    // The strip as it paints it.
    wxBitmap Render() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void Notify();

    std::array<wxBitmap, 6> m_icons;
    int m_hover = 0;
    int m_chosen = 0;
    bool m_painted = false;
    bool m_trackHover = true;
    bool m_capture;
    bool m_border = true;
};
