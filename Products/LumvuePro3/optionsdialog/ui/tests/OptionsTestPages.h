// Pages of the options dialog's window tests: a check box and a text field per page, bound to
// members with validators, over a value store of the test's own. A page reports its bits when
// its check box was changed; it can be told to refuse leaving.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "OptionsDialogUI/OptionsDlg.h"

// The "option group" of the test pages: one switch per page number.
struct TestOptionValues {
    std::map<int, bool> switches;
    std::map<int, int> refusing;  // page number -> 1 while the page refuses to be left
    int built = 0;                // page windows made
};

class TestOptionsPage : public COptionsDlgTemplate {
public:
    static constexpr int kSwitch = 1001;
    static constexpr int kNote = 1002;

    TestOptionsPage(const OptionsPageContext& context, TestOptionValues& values)
        : COptionsDlgTemplate(context.row->pageNumber, context.row->nameId, context.options),
          m_values(values),
          m_bits(context.row->changeBits) {}

    void CreateControls() override {
        ++m_values.built;
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Behaviour");
        box->Add(new wxCheckBox(box->GetStaticBox(), kSwitch, "Show the thing", wxDefaultPosition, wxDefaultSize, 0,
                                wxGenericValidator(&m_switch)),
                 0, wxALL, 6);
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Note:"), 0, wxLEFT | wxTOP, 6);
        box->Add(new wxTextCtrl(box->GetStaticBox(), kNote, wxString(), wxDefaultPosition, wxSize(220, -1), 0,
                                wxGenericValidator(&m_note)),
                 0, wxALL, 6);
        column->Add(box, 0, wxEXPAND | wxALL, 4);
        SetSizer(column);
    }
    void LoadOptions() override { m_loaded = m_switch = m_values.switches[GetPageNumber()]; }
    void SaveOptions() override {
        if (m_switch == m_loaded) return;
        m_values.switches[GetPageNumber()] = m_switch;
        SetModified(1);
    }
    void RestoreDefaults() override { m_switch = true; }
    int CanLeave() override { return m_values.refusing[GetPageNumber()] ? 0 : 1; }
    void AddChangeFlags(int* flags) override { *flags |= int(m_bits); }

    bool m_switch = false;
    bool m_loaded = false;
    wxString m_note;

private:
    TestOptionValues& m_values;
    uint32_t m_bits;
};

// A factory for every page number, over `values`.
inline std::function<OptionsPageFactory(int)> TestPageFactories(TestOptionValues& values) {
    return [&values](int) -> OptionsPageFactory {
        return [&values](const OptionsPageContext& context) { return new TestOptionsPage(context, values); };
    };
}
