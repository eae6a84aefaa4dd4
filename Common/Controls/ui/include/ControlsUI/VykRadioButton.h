// The application's radio button: a toolkit radio button without a label draws the mark and keeps
// the group; a caption window of ours beside it paints the text word-wrapped, vertically centred
// and softened while disabled, and a click on it selects the button.
#pragma once

#include <wx/radiobut.h>

class CRadioCaption;

class CVykRadioButton : public wxRadioButton {
public:
    static constexpr int MarkWidth = 16;

    CVykRadioButton() = default;
    ~CVykRadioButton() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style = 0);

    // Enables or disables the button and its caption with one repaint.
    void EnableQuietly(bool enable);

    bool Enable(bool enable = true) override;
    bool Show(bool show = true) override;
    void SetLabel(const wxString& caption) override;
    wxString GetLabel() const override { return m_caption; }
    CRadioCaption* Caption() const { return m_captionWindow; }

    // Selects the button as a click does, telling its owner.
    void Select();

private:
    wxString m_caption;
    CRadioCaption* m_captionWindow = nullptr;
};

// The caption window of a `CVykRadioButton`.
class CRadioCaption : public wxControl {
public:
    CRadioCaption(CVykRadioButton* button, const wxPoint& pos, const wxSize& size);
    void Forget() { m_button = nullptr; }
    void Render(wxDC& dc);

private:
    CVykRadioButton* m_button;
};

// Enables or disables any window with one repaint (drawing frozen meanwhile).
void EnableWindowNoFlicker(wxWindow* window, bool enable);
