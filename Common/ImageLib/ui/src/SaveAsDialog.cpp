#include "ImageLibUI/SaveAsDialog.h"

#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"

#include <algorithm>
#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace {

constexpr size_t kMaxPath = 260;

}  // namespace

CSaveAsDialog::CSaveAsDialog(wxWindow* parent, const CSaveAsRequest& request)
    : wxDialog(parent, wxID_ANY, request.title ? request.title : L"Save As", wxDefaultPosition, wxSize(760, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // The start folder goes to the list; the current folder stays as it is.
    const std::wstring folder = request.initialFolder ? request.initialFolder
                                : request.path.empty() ? std::wstring()
                                                       : std::filesystem::path(request.path).parent_path().wstring();
    const std::wstring name = request.path.empty() ? std::wstring() : std::filesystem::path(request.path).filename().wstring();
    files_ = new wxFileCtrl(this, wxID_ANY, folder, name, wxFileSelectorDefaultWildcardStr, wxFC_SAVE,
                            wxDefaultPosition, wxSize(460, 400));
    path_ = request.path;
    files_->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, [this](wxFileCtrlEvent&) { path_ = files_->GetPath().ToStdWstring(); });
    keepDate_ = new wxCheckBox(this, wxID_ANY, "Keep the file date");
    keepMetadata_ = new wxCheckBox(this, wxID_ANY, "Keep the metadata");
    const wxString qualities[] = {"Low", "Medium", "High", "Best"};
    quality_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, qualities);
    keepDate_->SetValue(request.settings.keepDate != 0);
    keepMetadata_->SetValue(request.settings.keepMetadata != 0);
    quality_->SetSelection(std::clamp(request.settings.quality, 0, 3));
    previewPane_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(240, 240));
    previewPane_->SetBackgroundColour(*wxBLACK);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(previewPane_, 1, wxEXPAND | wxBOTTOM, 6);
    side->Add(keepDate_, 0, wxBOTTOM, 4);
    side->Add(keepMetadata_, 0, wxBOTTOM, 4);
    side->Add(quality_, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(files_, 1, wxEXPAND | wxALL, 6);
    row->Add(side, 0, wxEXPAND | wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizer(column);
    Layout();

    preview_ = std::make_unique<ImageView>(previewPane_);
    if (!request.picture.IsNull()) {
        auto* image = new Image;
        image->SetFromDIB(request.picture);
        const wxSize box = previewPane_->GetClientSize();
        preview_->SetImage(image, ImageView::kOwnsImage);
        preview_->SetFitSize(box.x, box.y);
    }
}

CSaveAsDialog::~CSaveAsDialog() { preview_.reset(); }

void CSaveAsDialog::SetPath(const std::wstring& path) {
    files_->SetPath(path);
    path_ = path;
}
void CSaveAsDialog::SetKeepDate(bool on) { keepDate_->SetValue(on); }
void CSaveAsDialog::SetKeepMetadata(bool on) { keepMetadata_->SetValue(on); }
void CSaveAsDialog::SetQuality(int quality) { quality_->SetSelection(std::clamp(quality, 0, 3)); }

bool CSaveAsDialog::Apply(CSaveAsRequest& request) const {
    if (path_.empty() || path_.size() > kMaxPath)
        return false;
    request.path = path_;
    request.settings.keepDate = keepDate_->GetValue() ? 1 : 0;
    request.settings.keepMetadata = keepMetadata_->GetValue() ? 1 : 0;
    request.keepMetadata = request.settings.keepMetadata;
    request.settings.quality = quality_->GetSelection();
    return true;
}

void InstallSaveAsDialog(wxWindow* parent) {
    SaveAsUi ui;
    ui.chooseFile = [parent](CSaveAsRequest& request) {
        CSaveAsDialog dialog(parent, request);
        return dialog.ShowModal() == wxID_OK && dialog.Apply(request);
    };
    ui.confirm = [parent](const CSaveAsRequest&, UINT message) {
        return wxMessageBox(wxString::Format("Go on? (%u)", message), "Save As", wxOK | wxCANCEL, parent) == wxOK;
    };
    ui.report = [parent](const CSaveAsRequest&, UINT message) {
        wxMessageBox(wxString::Format("The picture could not be saved (%u).", message), "Save As", wxOK | wxICON_ERROR,
                     parent);
    };
    SetSaveAsUi(std::move(ui));
}
