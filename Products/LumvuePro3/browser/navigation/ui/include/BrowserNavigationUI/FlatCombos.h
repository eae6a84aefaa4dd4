// The flat combo boxes of the strip above the file list (the path box, the quick search box) and
// of the online browser: the generic combo drawn in the colour scheme's colours, with a frame that
// lights while the mouse is over it and an icon per entry.
#pragma once

#include <memory>
#include <vector>

#include <wx/timer.h>

#include "ControlsUI/FlatComboBox.h"
#include "Win/WinTypes.h"

// The colours a flat combo box draws with, read from the scheme at each paint so that a scheme
// change shows at once. Derived providers give another scheme's colours.
class CCustomColors {
public:
    virtual ~CCustomColors() = default;
    virtual COLORREF GetBackColor() const;
    virtual COLORREF GetTextColor() const;
    virtual COLORREF GetHotFrameColor() const;
    virtual COLORREF GetFrameColor() const;
};

// The quick search box's provider: the same entries.
class CQSCustomColors : public CCustomColors {};

class CMyComboBoxEx : public CFlatComboBox {
public:
    CMyComboBoxEx();
    ~CMyComboBoxEx() override;
    // An editable combo whose list opens below the field.
    bool Create(wxWindow* parent, wxWindowID id);

    // Takes `colors`; null or the one held already is ignored.
    void SetColors(CCustomColors* colors);
    const CCustomColors& GetColors() const { return *m_colors; }
    // The icon drawn in the field (an icon table index, -1 for none).
    void SetDrawnImage(int32_t index);
    int32_t GetDrawnImage() const { return m_drawnImage; }
    // Icons of the entries, by position (-1 none), given with the entry. The selected image shows
    // while the entry is highlighted in the list (a folder's open form); without one the entry
    // keeps its image there.
    void InsertItem(const wxString& text, unsigned int at, int32_t image, int32_t selectedImage = -1);
    int32_t GetItemImage(unsigned int item, bool selected) const;
    void DeleteItem(unsigned int item);
    void ClearItems();
    bool IsHot() const { return m_hot; }
    // The height the field is given: its text with a few pixels around (the toolkit's own combo
    // height is that of a dialog's).
    int FieldHeight() const;
    // The width that shows `text` whole in the field, beside the button and any icon.
    int WidthFor(const wxString& text) const;

    // The whole control into `dc` as it shows unfocused (the paint handler and picture tests).
    void DrawFlatTo(wxDC& dc);

protected:
    // The edit part's text colour.
    virtual COLORREF GetEditTextColor() const { return m_colors->GetTextColor(); }
    virtual bool DrawsIcons() const { return true; }
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void OnPaintFlat(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnHotTimer(wxTimerEvent& event);
    void ApplyColours();
    void ApplyIconRoom();

    std::unique_ptr<CCustomColors> m_colors;
    struct Images {
        int32_t image = -1;
        int32_t selected = -1;
    };
    std::vector<Images> m_images;
    int32_t m_drawnImage = -1;
    int m_iconRoom = 0;  // the room left for the icon before the text
    bool m_hot = false;
    wxTimer m_hotTimer;
};

// The quick search box's combo: the text in the scheme's quick-search colour, no icons.
class CQSComboBoxEx : public CMyComboBoxEx {
public:
    CQSComboBoxEx();

protected:
    COLORREF GetEditTextColor() const override;
    bool DrawsIcons() const override { return false; }
};
