// The busy snake: a coloured bar that runs back and forth each time the owner calls
// StepIt. Colours are COLORREFs, as the owners keep them; the motion lives
// in CSnakeState.
#pragma once

#include "Controls/SnakeState.h"

#include <wx/window.h>

class CEZSnakeCtrl : public wxWindow {
public:
    CEZSnakeCtrl() = default;
    CEZSnakeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetSize(int length) { m_state.SetSize(length); }
    using wxWindow::SetSize;
    void SetMax(int max) { m_state.SetMax(max); }
    void SetStep(int step) { m_state.SetStep(step); }
    void SetBkColor(COLORREF colour) { m_state.SetBkColor(colour); }
    // The tail's colour first, the head's second.
    void SetSnakeColors(COLORREF tail, COLORREF head) { m_state.SetSnakeColors(tail, head); }
    void Reset() { m_state.Reset(); }
    // One step, then a repaint; returns the head's position.
    int StepIt();

    int GetPos() const { return m_state.GetPos(); }
    int GetTailPos() const { return m_state.GetTailPos(); }
    int GetStep() const { return m_state.GetStep(); }
    int GetSize() const { return m_state.GetSize(); }
    using wxWindow::GetSize;
    int GetMax() const { return m_state.GetMax(); }
    int GetDirection() const { return m_state.IsBackward() ? 1 : 0; }
    COLORREF GetBkColor() const { return m_state.GetBkColor(); }
    COLORREF GetHeadColor() const { return m_state.GetHeadColor(); }
    COLORREF GetTailColor() const { return m_state.GetTailColor(); }

    // Paints the snake into `dc` over (0, 0, size).
    void Draw(wxDC& dc, const wxSize& size) const;

private:
    void OnPaint(wxPaintEvent& event);

    CSnakeState m_state;
};
