// A dialog's controls driven inside the test's own process as a person drives them: the control
// takes the new state first, then its own event reaches the handlers, so a handler reads what the
// user would have left there.
#pragma once

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/slider.h>
#include <wx/window.h>

namespace testing_controls {

// The control `id` below `parent`, of type T; a test fails where it is missing or of another type.
template <typename T>
T* Control(wxWindow* parent, int id) {
    auto* control = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

namespace detail {
template <typename T>
void Send(T* control, wxEventType type, int id, int value) {
    if (!control) return;
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    event.SetInt(value);
    control->ProcessWindowEvent(event);
}
}  // namespace detail

inline void Click(wxWindow* parent, int id) {
    detail::Send(Control<wxButton>(parent, id), wxEVT_BUTTON, id, 0);
}

inline void Toggle(wxWindow* parent, int id, bool on) {
    auto* box = Control<wxCheckBox>(parent, id);
    if (box) box->SetValue(on);
    detail::Send(box, wxEVT_CHECKBOX, id, on);
}

inline void Slide(wxWindow* parent, int id, int position) {
    auto* slider = Control<wxSlider>(parent, id);
    if (slider) slider->SetValue(position);
    detail::Send(slider, wxEVT_SLIDER, id, position);
}

}  // namespace testing_controls
