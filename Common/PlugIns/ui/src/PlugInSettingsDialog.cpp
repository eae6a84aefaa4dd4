/*
 * Shows the plug-in dialogs and writes the user's choices back to the manager. The settings and
 * quarantine dialogs fill their check lists in the constructor and keep a parallel vector, so a
 * row number leads back to its plug-in or file. OK runs ApplyChanges; Cancel does not.
 * InstallPlugInSettingsDialog hands all the dialogs to the manager as callbacks.
 */
#include "PlugInsUI/PlugInSettingsDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

// kPageTitles uses the same index, so a kind moved here needs its title moved too.
const int CPlugInSettingsDialog::kPageKinds[6] = {PI_KIND_DECODER, PI_KIND_ENCODER, PI_KIND_CAMERA,
                                                  PI_KIND_PANE,    PI_KIND_COMMAND, PI_KIND_ARCHIVE};

namespace {

// OK and Cancel (and Help) under the content; `apply` runs on OK before the dialog ends.
template <class Apply>
void FinishLayout(wxDialog* dialog, wxSizer* sizer, Apply apply, long buttons = wxOK | wxCANCEL) {
    sizer->Add(dialog->CreateStdDialogButtonSizer(buttons), 0, wxEXPAND | wxALL, 8);
    dialog->SetSizerAndFit(sizer);
    // This handler runs before wxDialog's own one for OK. Skip passes the event on to that one;
    // without it the changes would be applied but the dialog would stay open.
    dialog->Bind(wxEVT_BUTTON, [apply](wxCommandEvent& e) {
        apply();
        e.Skip();
    }, wxID_OK);
}

const wchar_t* const kPageTitles[6] = {L"Image decoders", L"Image encoders", L"Camera",
                                       L"Panes",          L"Commands",       L"Archives"};

wxString Label(const PlugIn* p) {
    const std::wstring name = win::Utf8ToWide(p->GetName());
    return name.empty() ? wxString(p->GetFileName()) : wxString(name + L" (" + p->GetFileName() + L")");
}

}  // namespace

CPlugInSettingsDialog::CPlugInSettingsDialog(wxWindow* parent, CPlugInManager& manager, int page,
                                             PlugInHelpCallback help)
    : wxDialog(parent, wxID_ANY, L"Plug-ins", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      manager_(manager) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    book_ = new wxNotebook(this, wxID_ANY);
    int firstFilled = -1;
    for (int i = 0; i < 6; ++i) {
        auto* list = new wxCheckListBox(book_, wxID_ANY, wxDefaultPosition, wxSize(420, 240));
        std::vector<PlugIn*> plugIns = manager.GetPlugIns(kPageKinds[i]);
        for (PlugIn* p : plugIns) {
            // Rows are appended in vector order, which keeps row n equal to plugIns_[page][n] for
            // ApplyChanges.
            const int row = list->Append(Label(p));
            list->Check(unsigned(row), p->IsEnabled());
        }
        // Has to come before the move below, which empties plugIns.
        if (!plugIns.empty() && firstFilled < 0) firstFilled = i;
        book_->AddPage(list, kPageTitles[i]);
        lists_.push_back(list);
        plugIns_.push_back(std::move(plugIns));
    }
    // A page outside 0 to 5 counts as no choice. With page -1 and only encoders present,
    // firstFilled is 1 and that page opens; with no plug-ins at all, page 0 does.
    book_->SetSelection(size_t(page >= 0 && page < 6 ? page : (firstFilled >= 0 ? firstFilled : 0)));
    sizer->Add(book_, 1, wxEXPAND | wxALL, 8);
    FinishLayout(this, sizer, [this] { ApplyChanges(); }, wxOK | wxCANCEL | (help ? wxHELP : 0));
    if (help)
        Bind(wxEVT_BUTTON, [this, help](wxCommandEvent&) { help(static_cast<wxWindow*>(this), kHelpRequestTopic, kHelpTopic); },
             wxID_HELP);
}

int CPlugInSettingsDialog::GetPageCount() const { return int(book_->GetPageCount()); }

int CPlugInSettingsDialog::GetSelectedPage() const { return book_->GetSelection(); }

void CPlugInSettingsDialog::ApplyChanges() {
    for (size_t page = 0; page < lists_.size(); ++page)
        for (size_t row = 0; row < plugIns_[page].size(); ++row) {
            PlugIn* p = plugIns_[page][row];
            const bool enabled = lists_[page]->IsChecked(unsigned(row));
            // The setting is by file: every kind of the file follows.
            if (enabled != p->IsEnabled()) manager_.SetPlugInEnabled(p->GetFileName().c_str(), enabled);
        }
}

CPlugInQuarantineDialog::CPlugInQuarantineDialog(wxWindow* owner, CPlugInManager& manager)
    : wxDialog(owner, 6700, L"Disabled plug-ins"), manager_(manager), files_(manager.GetQuarantinedFiles()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                L"These plug-ins failed and were disabled. Check the ones to use again."),
               0, wxALL, 8);
    list_ = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
    for (const auto& file : files_) list_->Append(wxString(file));
    sizer->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    FinishLayout(this, sizer, [this] { ApplyChanges(); });
}

// files_ is the dialog's own copy, so rows keep their meaning while ClearQuarantine changes the
// manager's list.
void CPlugInQuarantineDialog::ApplyChanges() {
    for (size_t row = 0; row < files_.size(); ++row)
        if (list_->IsChecked(unsigned(row))) manager_.ClearQuarantine(files_[row].c_str());
}

CPlugInProgressDialog::CPlugInProgressDialog(wxWindow* owner) : wxDialog(owner, wxID_ANY, L"Plug-ins") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Looking for plug-ins..."), 0, wxALL, 8);
    gauge_ = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxSize(240, -1));
    sizer->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
    Show();
}

// Clamps both numbers, so the range is at least 1 and the value lies within it: Step(7, 5) shows 5
// of 5 and Step(-1, 0) shows 0 of 1.
void CPlugInProgressDialog::Step(int done, int total) {
    gauge_->SetRange(std::max(total, 1));
    gauge_->SetValue(std::min(std::max(done, 0), std::max(total, 1)));
    // Repaints at once, without waiting for the event loop, which a scan on this thread would hold
    // up.
    Update();
}

void InstallPlugInSettingsDialog() {
    // Static because its address is handed over and must stay valid after this function returns.
    // The dialog travels as a void pointer made from CPlugInProgressDialog*, so the other entries
    // must cast back to exactly that type.
    static const CPlugInManager::ProgressDialogFns progress = {
        [](void* owner) -> void* { return new CPlugInProgressDialog(static_cast<wxWindow*>(owner)); },
        [](void* dialog, int done, int total) { static_cast<CPlugInProgressDialog*>(dialog)->Step(done, total); },
        [](void* dialog) { static_cast<CPlugInProgressDialog*>(dialog)->Destroy(); },
    };
    CPlugInManager::SetProgressDialog(&progress);
    // The owner must arrive as a void pointer made from a wxWindow*. The result is 1 only after
    // OK, when ApplyChanges has already run.
    CPlugInManager::SetQuarantineDialog([](CPlugInManager& manager, void* owner) -> int {
        CPlugInQuarantineDialog dialog(static_cast<wxWindow*>(owner), manager);
        return dialog.ShowModal() == wxID_OK ? 1 : 0;
    });
    CPlugInManager::SetSettingsDialog([](CPlugInManager& manager, const ResourceModule*, void* parent,
                                         PlugInHelpCallback help, int page) -> int {
        CPlugInSettingsDialog dialog(static_cast<wxWindow*>(parent), manager, page, help);
        return dialog.ShowModal() == wxID_OK ? 1 : 0;
    });
}
