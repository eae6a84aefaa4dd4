// What the wizard tests share to walk a wizard as a person does: waiting for a state, pressing a
// button, and shooting a page into LUMVUE_SHOT_DIR in the light or the dark scheme.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "ScreenCapture.h"
#include "WindowTesting.h"

inline bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 500 && !done(); ++round) Settle(1);
    return done();
}

inline void Press(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

inline void Shoot(wxWindow* window, const std::string& name, int scheme) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        window->Raise();
        Settle(20);
        CaptureFromScreen(window).SaveFile(std::string(dir) + "/" + name + (scheme ? "-dark.png" : ".png"));
    }
}

template <class Control>
Control* Find(wxWindow* parent, int id) {
    auto* control = dynamic_cast<Control*>(parent->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// A change as the user makes it: the control's value, then its event.
inline void Click(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent clicked(wxEVT_RADIOBUTTON, radio->GetId());
    clicked.SetEventObject(radio);
    clicked.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(clicked);
}
inline void Check(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent clicked(wxEVT_CHECKBOX, box->GetId());
    clicked.SetEventObject(box);
    clicked.SetInt(on);
    box->GetEventHandler()->ProcessEvent(clicked);
}

// The modal dialog named `name` over the wizard, once it shows.
inline wxDialog* ModalDialog(const char* name) {
    wxDialog* found = nullptr;
    SettleUntil([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->GetName() == name && d->IsModal()) found = d;
        return found != nullptr;
    });
    return found;
}
