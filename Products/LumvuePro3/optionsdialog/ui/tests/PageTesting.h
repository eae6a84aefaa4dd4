// What the page tests share beyond the dialog's helpers: a control by id, a check box or radio
// button clicked as a person does, the messages a page shows, and the page's picture checked.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsTestHelpers.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace options_testing {

template <class T>
T* Control(wxWindow& page, int id) {
    return dynamic_cast<T*>(page.FindWindow(id));
}

inline void ToggleBox(wxWindow& page, int id) {
    wxCheckBox* box = Control<wxCheckBox>(page, id);
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

inline void ChooseRadio(wxWindow& page, int id) {
    auto* radio = Control<wxRadioButton>(page, id);
    ASSERT_NE(radio, nullptr) << id;
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(event);
}

// The messages the pages show, answered OK.
struct PageMessages {
    PageMessages() {
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT type) {
            shown.push_back(text);
            captions.push_back(caption);
            types.push_back(type);
            return IDOK;
        });
    }
    ~PageMessages() { SetMessageBoxHandler(nullptr); }
    std::vector<std::wstring> shown, captions;
    std::vector<UINT> types;
};

// The dialog against its reference picture, with the controls inside their windows and, unless
// `readable` is false (a disabled button's grey text is meant to be faint), readable labels.
inline void ShootPage(COptionsDlg& dialog, const std::string& name, bool readable = true) {
    Settle(5);
    const wxImage shot = Capture(&dialog, name);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(MatchesReference(shot, name));
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
    if (readable) {
        EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, dialog.GetScreenPosition()));
    }
}

}  // namespace options_testing
