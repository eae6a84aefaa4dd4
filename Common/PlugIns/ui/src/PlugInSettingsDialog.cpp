#include "PlugInsUI/PlugInSettingsDialog.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

const int CPlugInSettingsDialog::kPageKinds[6] = {PI_KIND_DECODER, PI_KIND_ENCODER, PI_KIND_CAMERA,
                                                  PI_KIND_PANE,    PI_KIND_COMMAND, PI_KIND_ARCHIVE};

namespace {

const wchar_t* const kPageTitles[6] = {L"Image decoders", L"Image encoders", L"Camera",
                                       L"Panes",          L"Commands",       L"Archives"};

wxString Label(const PlugIn* p) {
    const std::wstring name = win::Utf8ToWide(p->GetName());
    return name.empty() ? wxString(p->GetFileName()) : wxString(name + L" (" + p->GetFileName() + L")");
}

}  // namespace

CPlugInSettingsDialog::CPlugInSettingsDialog(wxWindow* parent, CPlugInManager& manager, int page)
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
            const int row = list->Append(Label(p));
            list->Check(unsigned(row), p->IsEnabled());
        }
        if (!plugIns.empty() && firstFilled < 0) firstFilled = i;
        book_->AddPage(list, kPageTitles[i]);
        lists_.push_back(list);
        plugIns_.push_back(std::move(plugIns));
    }
    book_->SetSelection(size_t(page >= 0 && page < 6 ? page : (firstFilled >= 0 ? firstFilled : 0)));
    sizer->Add(book_, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        ApplyChanges();
        e.Skip();
    }, wxID_OK);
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

void InstallPlugInSettingsDialog() {
    CPlugInManager::SetSettingsDialog([](CPlugInManager& manager, const ResourceModule*, void* parent, void*,
                                         int page) -> int {
        CPlugInSettingsDialog dialog(static_cast<wxWindow*>(parent), manager, page);
        return dialog.ShowModal() == wxID_OK ? 1 : 0;
    });
}
