#include "ImageLibUI/ImageOpenDialog.h"

#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"

#include <filesystem>

#include <wx/filectrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include "Win/WidePath.h"

CImageOpenDialog::CImageOpenDialog(wxWindow* parent, const std::wstring& startFolder, const std::wstring& title,
                                   bool multiple)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(760, 480), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    files_ = new wxFileCtrl(this, wxID_ANY, startFolder, wxEmptyString, wxFileSelectorDefaultWildcardStr,
                            wxFC_OPEN | (multiple ? wxFC_MULTIPLE : 0), wxDefaultPosition, wxSize(460, 400));
    previewPane_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(260, 260));
    previewPane_->SetBackgroundColour(*wxBLACK);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(files_, 1, wxEXPAND | wxALL, 6);
    row->Add(previewPane_, 0, wxEXPAND | wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizer(column);
    Layout();
    preview_ = std::make_unique<ImageView>(previewPane_);
    // The chooser reports its selection again while it loads a folder, at times naming nothing or
    // the folder itself: only a change to another file replaces the preview.
    files_->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, [this](wxFileCtrlEvent&) {
        const std::wstring path = CurrentPath();
        std::error_code error;
        if (path.empty() || path == selected_ || std::filesystem::is_directory(win::PathOfWide(path), error))
            return;
        selected_ = path;
        Preview(selected_);
    });
    // A double click on a file, or Return on a typed path, chooses as OK does.
    files_->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent& event) {
        // The activated files are the choice: a path typed into the location line is no
        // selection of the list.
        std::vector<std::wstring> activated;
        for (const wxString& file : event.GetFiles())
            activated.push_back(wxFileName(file).IsAbsolute() ? file.ToStdWstring()
                                                               : wxFileName(event.GetDirectory(), file).GetFullPath().ToStdWstring());
        if (!activated.empty()) {
            selected_ = activated.front();
            chosen_ = activated;
        }
        if (IsModal()) EndModal(wxID_OK);
    });
}

CImageOpenDialog::~CImageOpenDialog() { preview_.reset(); }

std::wstring CImageOpenDialog::CurrentPath() const {
    // A chooser of several files names them only as a list.
    if (!files_->HasFlag(wxFC_MULTIPLE)) return files_->GetPath().ToStdWstring();
    wxArrayString paths;
    files_->GetPaths(paths);
    return paths.empty() ? std::wstring() : paths[0].ToStdWstring();
}

std::wstring CImageOpenDialog::GetPath() const {
    const std::wstring now = CurrentPath();
    return now.empty() ? selected_ : now;
}

std::vector<std::wstring> CImageOpenDialog::GetPaths() const {
    if (!chosen_.empty()) return chosen_;
    wxArrayString paths;
    if (files_->HasFlag(wxFC_MULTIPLE)) files_->GetPaths(paths);
    std::vector<std::wstring> out;
    for (const wxString& path : paths) out.push_back(path.ToStdWstring());
    if (out.empty())
        if (const std::wstring one = GetPath(); !one.empty()) out.push_back(one);
    return out;
}

void CImageOpenDialog::SelectPaths(const std::vector<std::wstring>& paths) {
    if (!paths.empty()) SelectPath(paths.front());
    chosen_ = paths;
}

void CImageOpenDialog::SelectPath(const std::wstring& path) {
    chosen_.clear();
    files_->SetPath(path);
    selected_ = path;
    Preview(path);
}

void CImageOpenDialog::Preview(const std::wstring& path) {
    if (path.empty() || !Image::IsSupportedImageFile(path.c_str())) {
        preview_->SetImage(nullptr);
        return;
    }
    const wxSize box = previewPane_->GetClientSize();
    preview_->SetImage(new Image(path.c_str()), ImageView::kOwnsImage);
    preview_->SetFitSize(box.x, box.y);
    preview_->StartDecodeThread();
}
