// The edit box of a list's own label editing, held where the list put it: the list sets the
// rectangle when editing begins, and whatever position the list asks for later, the box stays
// one pixel in and two down from it, two pixels taller.
#pragma once

#include <wx/textctrl.h>

#include "Win/WinTypes.h"

class CListViewEdit : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;

    // The rectangle to keep, in the parent's client coordinates; the box moves there at once.
    void SetRect(const RECT& rect);
    const RECT& GetHeldRect() const { return m_rect; }
    bool IsHeld() const { return m_held; }

    // Where the box goes for a held rectangle.
    static wxRect HeldPlace(const RECT& rect);

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    RECT m_rect;
    bool m_held = false;
};
