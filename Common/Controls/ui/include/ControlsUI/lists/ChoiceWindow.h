// A button carrying named on/off choices; a click drops down a check list of them. Closing the
// pop-up (focus elsewhere, Enter or Escape alike) writes the ticks back; the button sends nothing.
#pragma once

#include "Controls/xlist/ChoiceLayout.h"
#include "ControlsUI/IconButton.h"

#include <wx/checklst.h>
#include <wx/popupwin.h>

class CChoiceWindowBtn;

class CChoiceWindow : public wxPopupTransientWindow {
public:
    static constexpr int kListId = 1001;

    explicit CChoiceWindow(CChoiceWindowBtn* button);
    wxCheckListBox* GetListCtrl() const { return m_list; }
    // Fills the list from the button's choices, sizes and places the pop-up and shows it.
    void Open();
    // Writes the ticks back and hides the pop-up.
    void Close();

private:
    void OnDismiss() override;

    wxCheckListBox* m_list;
    CChoiceWindowBtn* m_button;
    bool m_beside = false;
};

class CChoiceWindowBtn : public CIconButton {
public:
    CChoiceWindowBtn(wxWindow* parent, wxWindowID id, const wxString& label = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CChoiceWindowBtn() override;

    void AddChoice(const wxString& text, int check);
    int GetChoiceCount() const { return m_choices.GetChoiceCount(); }
    int GetChoiceCheck(int index) const { return m_choices.GetChoiceCheck(index); }
    void SetChoiceCheck(int index, int value) { m_choices.SetChoiceCheck(index, value); }
    wxString GetChoiceText(int index) const { return m_choices.GetChoiceText(index); }
    void RemoveChoice(int index);
    void RemoveAllChoices();

    // Opens beside the button (top-right corner) instead of below it.
    void SetOpenBeside(bool beside) { m_beside = beside; }
    bool IsOpenBeside() const { return m_beside; }
    // While set, the button is enabled exactly when it has a choice.
    void SetAutoEnable(bool on);
    wxCheckListBox* GetListCtrl();
    CChoiceWindow* GetPopup() const { return m_popup; }
    void OpenPopup();

private:
    void AutoEnable();

    CChoiceList m_choices;
    bool m_beside = false;
    bool m_autoEnable = true;
    CChoiceWindow* m_popup = nullptr;
};
