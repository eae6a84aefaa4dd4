// The colour button: an owner-drawn push button with a colour swatch and a drop-down arrow. A
// click runs `CColorBtnDlg`, a small borderless palette of the 20 colours of the process-wide
// table (CColorTable) and a more-colours button for the colour dialog; then the parent hears the
// click (`wxEVT_BUTTON`) as well.
#pragma once

#include "Controls/choosers/ColorTable.h"
#include "ControlsUI/OwnerDrawnButton.h"

#include <wx/dialog.h>

#include <span>
#include <vector>

class CColorBtn;

class CColorBtnDlg : public wxDialog {
public:
    static constexpr int kDialogId = 5100, kFirstColorId = 5101, kOtherId = 5121;
    enum class Outcome { Stay, Ok, Cancel };

    explicit CColorBtnDlg(CColorBtn* owner);

    // Places the palette at the owner's bottom-left corner (above the owner when the screen
    // ends first), runs it holding the mouse, and answers wxID_OK or wxID_CANCEL.
    int ShowModal() override;

    // What choosing item `id` does: a colour picks its entry; the more-colours button runs the
    // colour dialog (cancelling it stays open).
    Outcome Choose(int id);
    int Selected() const { return m_selected; }

    BOOL fullOpen = TRUE;
    BOOL otherEnabled = TRUE;

private:
    void Capture();
    void End(int result);
    wxWindow* ItemAt(const wxPoint& point) const;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKey(wxKeyEvent& event);

    CColorBtn* m_owner;
    int m_selected = -1;
    wxWindow* m_pressedItem = nullptr;
};

class CColorBtn : public COwnerDrawnButton {
public:
    CColorBtn() = default;
    CColorBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetFullOpen(BOOL on) { m_fullOpen = on; }
    void EnableOtherButton(BOOL on) { m_otherEnabled = on; }

    // The shared table: registry, archive form and defaults.
    static BOOL SaveColorTable(const wchar_t* keyPath, const wchar_t* name);
    static BOOL LoadColorTable(const wchar_t* keyPath, const wchar_t* name);
    static void ResetColorTable();
    static std::vector<uint8_t> Serialize();
    static bool Serialize(std::span<const uint8_t> bytes);

    // The colour shown; callers read and set it directly (then `Refresh`).
    COLORREF currentColor = RGB(255, 255, 255);

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    void OnClicked(wxCommandEvent& event);

    BOOL m_fullOpen = TRUE;
    BOOL m_otherEnabled = TRUE;
};
