// The application's single-line edit, and the masked edits on it: a window joined to the rules of
// Controls/edits (`CAMSEdit` and its behaviours) through the edit-host questions.
#pragma once

#include "Controls/edits/AMSEdit.h"
#include "Win/WinTypes.h"

#include <wx/textctrl.h>

// A text control with a thin frame in a colour blended from its parent's text and background.
// GTK draws no non-client area, so the frame is the entry's own CSS border.
class CVykEdit : public wxTextCtrl {
public:
    CVykEdit() = default;
    CVykEdit(wxWindow* parent, wxWindowID id, const wxString& value = {}, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = {}, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Takes effect at the next frame update (creation, colour or buddy change).
    void EnableFrame(BOOL enable) { m_frameEnabled = enable != FALSE; }
    BOOL IsFrameEnabled() const { return m_frameEnabled; }
    // A spin control attached on the right: the frame leaves out its two right columns.
    void SetSpinBuddy(bool buddy);
    // Re-applies the frame from the parent's current colours.
    void UpdateFrame();
    // The frame colour: three quarters of the parent's text colour, one quarter its background.
    wxColour FrameColour() const;

private:
    bool m_frameEnabled = true;
    bool m_spinBuddy = false;
    void* m_cssProvider = nullptr;
};

// An edit window whose typing, keys, paste, cut and set text go through masked-edit rules.
class CAMSEditWindow : public CVykEdit, public IEditHost {
public:
    explicit CAMSEditWindow(CAMSEdit& rules);
    ~CAMSEditWindow() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = {}, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const;
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    // As the Delete key with a selection.
    void Clear() override { m_rules.Clear(); }

    // IEditHost
    std::wstring Text() const override;
    void GetSel(int* start, int* end) const override;
    void SetSel(int start, int end) override;
    void ReplaceSel(const std::wstring& text, bool undoable) override;
    void SetText(const std::wstring& text) override;
    bool IsReadOnly() const override { return !IsEditable(); }
    bool IsEnabled() const override { return wxTextCtrl::IsEnabled(); }
    void Beep() override;
    void ShowWarning(const std::wstring& text) override;
    void TakeFocusBack() override;
    void CopyToClipboard(const std::wstring& text) override;
    std::wstring ClipboardText() override;
    void DefaultChar(wchar_t ch) override { PlainEditChar(*this, ch); }
    void DefaultKeyDown(UINT key) override { PlainEditKeyDown(*this, key); }

protected:
    // SetValue and ChangeValue: code's text is filtered like typed text.
    void DoSetValue(const wxString& value, int flags) override;

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void OnCut(wxClipboardTextEvent& event);

    CAMSEdit& m_rules;
    bool m_rawSet = false;
    int m_setFlags = 0;
    bool m_textColourSet = false;
};

// A window with its own rules object: `CAMSEditCtrl<CAMSNumericEdit>` and so on.
template <class TEdit>
class CAMSEditCtrl : public CAMSEditWindow {
public:
    template <class... Args>
    explicit CAMSEditCtrl(Args&&... args) : CAMSEditWindow(m_edit), m_edit(std::forward<Args>(args)...) {
        m_edit.Attach(this);
    }
    ~CAMSEditCtrl() override { m_edit.Attach(nullptr); }
    TEdit& Rules() { return m_edit; }
    TEdit* operator->() { return &m_edit; }

private:
    TEdit m_edit;
};
