// The set-metadata wizard's tabs: one row per field of the operation's field table (its label,
// its updating control with the reference label in the same place, its pop-up button), the IPTC
// tab with its four sub-tabs, and the Advanced tab with the run's options.
#include <algorithm>
#include <climits>
#include <optional>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassic/SetMetadataFields.h"
#include "BatchClassicUI/SetMetadataWizard.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

using Tab = CBatchSetMetadataMainDialog::IRemeberStateTab;
using Main = CBatchSetMetadataMainDialog;

constexpr uint32_t kTextIptcMain = 4216, kTextIptcKeywords = 4026, kTextIptcCredits = 4027, kTextIptcOther = 4217;
constexpr int kIptcSubTabs = 4425;

// Field control → its pop-up button.
constexpr int kPopUpButtons[][2] = {
    {4350, 4351}, {4364, 4365}, {4438, 4439}, {4430, 4431}, {4432, 4448}, {4366, 4367}, {4369, 4370},
    {4372, 4373}, {4348, 4349}, {4353, 4354}, {4457, 4458}, {4434, 4435}, {4436, 4437}, {4441, 4442},
    {4444, 4445}, {4355, 4356}, {4361, 4362}, {4357, 4358}, {4378, 4379}, {4428, 4429}, {4399, 4400},
    {4419, 4420}, {4401, 4402}, {4423, 4424}, {4380, 4381}, {4426, 4427}, {4384, 4385}, {4374, 4375},
    {4376, 4377}, {4390, 4391}, {4417, 4418}, {4405, 4406}, {4382, 4383}, {4651, 4422}, {4412, 4413},
    {4388, 4389}, {4386, 4387}, {4408, 4409}, {4395, 4396}, {4397, 4398}, {4410, 4411}, {4403, 4404},
    {4392, 4393}, {4414, 4415},
};

// Selects `tab` among its notebook's pages, without the notebook's change event: the page asks
// for what is shown once it has restored every tab.
void SelectInNotebook(wxWindow* tab) {
    if (auto* book = dynamic_cast<wxNotebook*>(tab->GetParent()))
        if (const int index = book->FindPage(tab); index != wxNOT_FOUND) book->ChangeSelection(size_t(index));
}

// Escape in a tab closes the whole wizard, as Cancel does.
void CloseOnEscape(wxWindow* tab, Main& page) {
    tab->Bind(wxEVT_CHAR_HOOK, [&page](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) return event.Skip();
        page.CloseWizard();
    });
}

class CFieldTab : public wxScrolledWindow, public Tab {
public:
    CFieldTab(wxWindow* parent, int tabID, Main& page) : wxScrolledWindow(parent, tabID), m_page(page) {
        SetName(wxString::Format("SetMetadataTab%d", tabID));
        SetScrollRate(0, FromDIP(8));
        CloseOnEscape(this, page);
    }

    // The rows are made when the tab first shows: the page opens with one tab of the seven.
    // Until then the items keep their values, which the first exchange puts in.
    void EnsureControls() override {
        if (m_built) return;
        m_built = true;
        const int tabID = GetId();
        Main& page = m_page;
        auto* rows = new wxFlexGridSizer(3, FromDIP(wxSize(6, 4)));
        rows->AddGrowableCol(1, 1);
        CBatchSetMetadata& operation = page.Operation();
        for (const BatchSetMetadata::FieldRow& row : BatchSetMetadata::FieldTable()) {
            if (row.tabID != tabID) continue;
            const CBatchSetMetadata::CItem* item = operation.FindItemByControl(row.controlID);
            if (!item) continue;
            rows->Add(new wxStaticText(this, wxID_ANY, item->GetDisplayName()), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(MakeCell(row), 1, wxEXPAND);
            if (const int button = SetMetadataPopUpButtonOf(row.controlID))
                rows->Add(new CPopUpButton(this, button, &page, row.controlID), 0, wxALIGN_CENTER_VERTICAL);
            else
                rows->AddSpacer(0);
        }
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(rows, 0, wxEXPAND | wxALL, FromDIP(8));
        SetSizer(body);
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<BatchSetMetadata::IFieldControl*>(child) || dynamic_cast<CPopUpButton*>(child))
                page.AddReporter(child);
        FitInside();
        Layout();
        Exchange(false);
    }

    void RestoreTab(int tabID) override {
        if (tabID == GetId()) SelectInNotebook(this);
    }
    int GetTabId() const override { return GetId(); }
    void Exchange(bool save) override {
        // A typed value whose pause has not run out yet goes in with the rest.
        if (save)
            for (wxWindow* child : GetChildren())
                if (auto* edit = dynamic_cast<CTimerEdit*>(child); edit && edit->IsReportPending()) edit->Flush();
        CFieldControlsOf controls(this, save);
        m_page.Operation().ExchangeItems(GetId(), controls);
    }
    wxWindow* GetWindow() override { return this; }

private:
    bool m_built = false;

    // The field's control and its reference label in one place: one of them shows.
    wxSizer* MakeCell(const BatchSetMetadata::FieldRow& row) {
        using Kind = BatchSetMetadata::FieldKind;
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        wxWindow* control = nullptr;
        switch (row.kind) {
        case Kind::Categories: control = new CTimerEdit(this, row.controlID, &m_page); break;
        case Kind::Number: control = new CUpdatingEdit(this, row.controlID, &m_page, row.referenceLabelID); break;
        case Kind::Date:
            control = new CBatchSetMetadataDateTimeCtrl(this, row.controlID, &m_page, row.referenceLabelID);
            break;
        case Kind::Choice: control = new CUpdatingCombo(this, row.controlID, &m_page, row.referenceLabelID); break;
        case Kind::Text:
        case Kind::List: control = new CUpdatingEdit(this, row.controlID, &m_page); break;
        }
        control->SetMinSize(wxSize(FromDIP(240), -1));
        cell->Add(control, 1, wxEXPAND);
        if (row.referenceLabelID) {
            auto* label = new CUpdatingEdit(this, row.referenceLabelID, &m_page, 0, wxTE_READONLY);
            label->Hide();
            cell->Add(label, 1, wxEXPAND);
        }
        return cell;
    }

    Main& m_page;
};

class CIptcTab : public wxPanel, public Tab {
public:
    CIptcTab(wxWindow* parent, Main& page) : wxPanel(parent, Main::kIptcTab), m_page(page) {
        SetName("SetMetadataIptcTab");
        m_book = new wxNotebook(this, kIptcSubTabs);
        const std::pair<int, uint32_t> subTabs[] = {{Main::kIptcMainTab, kTextIptcMain},
                                                    {Main::kIptcKeywordsTab, kTextIptcKeywords},
                                                    {Main::kIptcCreditTab, kTextIptcCredits},
                                                    {Main::kIptcOtherTab, kTextIptcOther}};
        const wchar_t* fallbacks[] = {L"Main", L"Keywords", L"Credits", L"Other"};
        for (size_t i = 0; i < std::size(subTabs); ++i) {
            Tab* tab = MakeSetMetadataFieldTab(m_book, subTabs[i].first, page);
            m_subTabs.push_back(tab);
            m_book->AddPage(tab->GetWindow(), BatchText(subTabs[i].second, fallbacks[i]));
        }
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(m_book, 1, wxEXPAND | wxALL, FromDIP(4));
        SetSizer(body);
        // The sub-tabs' own notebook: its change says which sub-tab the page remembers.
        m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
            event.Skip();
            if (event.GetEventObject() != m_book) return;
            EnsureControls();
            m_page.SetLastTab(GetTabId());
            m_page.CallAfter([this] { m_page.ReportPlacement(); });
        });
    }

    void RestoreTab(int tabID) override {
        for (Tab* tab : m_subTabs) tab->RestoreTab(tabID);
        for (Tab* tab : m_subTabs)
            if (tab->GetTabId() == tabID) SelectInNotebook(this);
    }
    int GetTabId() const override {
        const int shown = m_book->GetSelection();
        return shown >= 0 && size_t(shown) < m_subTabs.size() ? m_subTabs[size_t(shown)]->GetTabId() : Main::kIptcMainTab;
    }
    void Exchange(bool save) override {
        for (Tab* tab : m_subTabs) tab->Exchange(save);
    }
    void EnsureControls() override {
        const int shown = m_book->GetSelection();
        if (shown >= 0 && size_t(shown) < m_subTabs.size()) m_subTabs[size_t(shown)]->EnsureControls();
    }
    wxWindow* GetWindow() override { return this; }

private:
    Main& m_page;
    wxNotebook* m_book = nullptr;
    std::vector<Tab*> m_subTabs;
};

// A start number as the edit holds it: digits alone (blanks around them allowed).
std::optional<long long> ParseStartNumber(const wxString& text) {
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty() || trimmed.size() > 18) return std::nullopt;
    for (const wxUniChar c : trimmed)
        if (c < '0' || c > '9') return std::nullopt;
    long long value = 0;
    if (!trimmed.ToLongLong(&value)) return std::nullopt;
    return value;
}

class CAdvancedTab : public wxPanel, public Tab {
public:
    enum : int { kOnlyEmpty = 4371, kAutoClose = 4352, kSaveAsDefault = 4451, kStartAt = 4452, kSpin = 4453 };

    CAdvancedTab(wxWindow* parent, Main& page) : wxPanel(parent, Main::kAdvancedTab), m_page(page) {
        SetName("SetMetadataAdvancedTab");
        auto* body = new wxBoxSizer(wxVERTICAL);
        m_onlyEmpty = new wxCheckBox(this, kOnlyEmpty, L"Set only &empty fields");
        m_autoClose = new wxCheckBox(this, kAutoClose, L"&Close the wizard when done");
        m_saveAsDefault = new wxCheckBox(this, kSaveAsDefault, L"Keep these values as the &defaults");
        for (wxWindow* box : {m_onlyEmpty, m_autoClose, m_saveAsDefault}) body->Add(box, 0, wxBOTTOM, FromDIP(6));
        auto* start = new wxBoxSizer(wxHORIZONTAL);
        start->Add(new wxStaticText(this, wxID_ANY, L"&Start numbers (#) at:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   FromDIP(6));
        m_start = new wxTextCtrl(this, kStartAt, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(100), -1));
        m_spin = new wxSpinButton(this, kSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        m_spin->SetRange(-1000, 1000);
        start->Add(m_start, 0, wxALIGN_CENTER_VERTICAL);
        start->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
        body->Add(start, 0, wxTOP, FromDIP(6));
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(body, 1, wxEXPAND | wxALL, FromDIP(10));
        SetSizer(outer);

        // The preview depends on only-empty.
        m_onlyEmpty->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            Exchange(true);
            m_page.UpdateTabs(false);
            m_page.RefreshPreview();
        });
        for (wxCheckBox* box : {m_autoClose, m_saveAsDefault})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Exchange(true); });
        m_start->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            m_page.UpdateTabs(true);
            m_page.RefreshPreview();
        });
        // The spin steps the number itself and never its own position, so it never runs out.
        const auto step = [this](wxSpinEvent& event, int by) {
            event.Veto();
            Exchange(true);
            DWORD& number = m_page.Operation().Store.StartAtNumbers;
            const long long next = std::clamp<long long>(static_cast<long long>(number) + by, 0, INT_MAX);
            number = DWORD(next);
            m_page.UpdateTabs(false);
            m_page.RefreshPreview();
        };
        m_spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& event) { step(event, 1); });
        m_spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& event) { step(event, -1); });
        CloseOnEscape(this, page);
    }

    void RestoreTab(int tabID) override {
        if (tabID == GetId()) SelectInNotebook(this);
    }
    int GetTabId() const override { return GetId(); }
    void Exchange(bool save) override {
        BatchSetMetadataStore& store = m_page.Operation().Store;
        if (save) {
            store.OnlyEmpty = m_onlyEmpty->GetValue();
            store.AutoClose = m_autoClose->GetValue();
            store.SaveAsDefault = m_saveAsDefault->GetValue();
            // A number past the counters' range is kept as typed: Next refuses it with a message.
            if (const std::optional<long long> number = ParseStartNumber(m_start->GetValue()); number && *number <= UINT32_MAX)
                store.StartAtNumbers = DWORD(*number);
            return;
        }
        m_onlyEmpty->SetValue(store.OnlyEmpty != 0);
        m_autoClose->SetValue(store.AutoClose != 0);
        m_saveAsDefault->SetValue(store.SaveAsDefault != 0);
        const wxString shown = wxString::Format("%lu", static_cast<unsigned long>(store.StartAtNumbers));
        if (m_start->GetValue() != shown) m_start->ChangeValue(shown);
    }
    wxWindow* GetWindow() override { return this; }
    // The typed number, when it is one.
    std::optional<long long> TypedStartNumber() const { return ParseStartNumber(m_start->GetValue()); }

private:
    Main& m_page;
    wxCheckBox* m_onlyEmpty = nullptr;
    wxCheckBox* m_autoClose = nullptr;
    wxCheckBox* m_saveAsDefault = nullptr;
    wxTextCtrl* m_start = nullptr;
    wxSpinButton* m_spin = nullptr;
};

}  // namespace

int SetMetadataPopUpButtonOf(int fieldControlID) {
    for (const auto& [control, button] : kPopUpButtons)
        if (control == fieldControlID) return button;
    return 0;
}

Tab* MakeSetMetadataFieldTab(wxWindow* parent, int tabID, Main& page) { return new CFieldTab(parent, tabID, page); }
Tab* MakeSetMetadataIptcTab(wxWindow* parent, Main& page) { return new CIptcTab(parent, page); }
Tab* MakeSetMetadataAdvancedTab(wxWindow* parent, Main& page) { return new CAdvancedTab(parent, page); }

bool CBatchSetMetadataMainDialog::CheckStartNumber() {
    auto* advanced = dynamic_cast<CAdvancedTab*>(m_tabDialogs.back());
    const std::optional<long long> typed = advanced ? advanced->TypedStartNumber() : std::nullopt;
    if (typed && *typed <= INT_MAX) {
        m_operation.Store.StartAtNumbers = DWORD(*typed);
        if (m_operation.CountersFit()) return true;
    }
    const int count = m_operation.GetItemCount();
    const long long highest = static_cast<long long>(INT_MAX) - (count > 0 ? count - 1 : 0);
    ShowMessageBox(this, wxString::Format(L"The start number must be from 0 to %lld.", highest).ToStdWstring(),
                   BatchText(kTextSetMetadataCaption, L"Set Metadata"), MB_OK | MB_ICONWARNING);
    if (advanced) {
        advanced->RestoreTab(kAdvancedTab);
        ShowSelectedTab();
        advanced->GetWindow()->FindWindow(CAdvancedTab::kStartAt)->SetFocus();
    }
    return false;
}
