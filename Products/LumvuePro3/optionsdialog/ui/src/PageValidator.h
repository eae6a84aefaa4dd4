// The validator of the options pages' int members.
#pragma once

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/validate.h>

// Exchanges an int member with a check box (0 or 1) or a radio box (the chosen index). A stored
// index that no button has shows the first one and is kept unless the user picks another.
class IntValidator : public wxValidator {
public:
    explicit IntValidator(int* value) : m_value(value) {}
    IntValidator(const IntValidator& other) : wxValidator(other), m_value(other.m_value) {}
    wxObject* Clone() const override { return new IntValidator(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override {
        if (auto* box = dynamic_cast<wxCheckBox*>(GetWindow())) {
            box->SetValue(*m_value != 0);
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(GetWindow())) {
            m_outOfRange = *m_value < 0 || *m_value >= int(radio->GetCount());
            radio->SetSelection(m_outOfRange ? 0 : *m_value);
        }
        return true;
    }
    bool TransferFromWindow() override {
        if (auto* box = dynamic_cast<wxCheckBox*>(GetWindow())) {
            *m_value = box->GetValue() ? 1 : 0;
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(GetWindow())) {
            if (!m_outOfRange || radio->GetSelection() != 0) *m_value = radio->GetSelection();
        }
        return true;
    }

private:
    int* m_value;
    bool m_outOfRange = false;
};
