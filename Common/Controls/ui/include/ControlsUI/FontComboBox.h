// A combo box of the installed font families, each drawn in its own face, TrueType and OpenType
// families with a mark.
#pragma once

#include "Controls/FontFamilies.h"
#include "ControlsUI/FlatComboBox.h"

#include <vector>
#include <wx/bitmap.h>

class CFontComboBox : public CFlatComboBox {
public:
    // Sets the GUI font, loads the TrueType mark (bitmap 7012 of the default resources, white
    // transparent; drawn when missing) and fills the list.
    void Init();
    std::wstring GetSelectedFont() const;
    // The first family starting with the name (case-insensitive); -1 when none.
    int SelectFont(const std::wstring& name);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    std::vector<bool> m_trueType;
    wxBitmap m_mark;
    mutable CFontItemHeight m_height;
};
