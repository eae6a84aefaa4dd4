// The 17 × 17 tag box of the properties pane: untagged, tagged, or mixed when the selected items
// differ. A click toggles it (mixed becomes tagged) and tells the parent with EVT_TAGGING_CHANGED.
#pragma once

#include <array>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/window.h>

#include "Win/WinTypes.h"

// Sent to the parent (id: the box's) after a click has changed the state.
wxDECLARE_EVENT(EVT_TAGGING_CHANGED, wxCommandEvent);

class CTaggingWnd : public wxWindow {
public:
    static constexpr int kSize = 17;
    static constexpr int kWindowId = 100;
    // Untagged, tagged, mixed: the icon of each state.
    static constexpr std::array<UINT, 3> kIconIds = {10657, 10658, 10825};

    // Shown at once at (0, 0) of the parent.
    explicit CTaggingWnd(wxWindow* parent);

    // Does not repaint.
    void SetState(int state) { m_state = state; }
    int GetState() const { return m_state; }
    void MoveTo(int x, int y) { Move(x, y); }
    // The box as it paints it: a black frame filled with the window colour, the state's icon at (1, 1).
    wxBitmap Render() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::array<wxBitmap, 3> m_icons;
    int m_state = 0;
};
