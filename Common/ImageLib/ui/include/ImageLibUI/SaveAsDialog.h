// The save-as dialog over a save request: a file list, the options the request carries and a
// preview of the picture. InstallSaveAsDialog hands it to the save-as operation.
#pragma once

#include "ImageSaving/SaveAs.h"

#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/filectrl.h>

class ImageView;
class wxCheckBox;
class wxChoice;

class CSaveAsDialog : public wxDialog {
public:
    CSaveAsDialog(wxWindow* parent, const CSaveAsRequest& request);
    ~CSaveAsDialog() override;

    // Writes the chosen path and options into the request; false without a path.
    bool Apply(CSaveAsRequest& request) const;
    void SetPath(const std::wstring& path);
    void SetKeepDate(bool on);
    void SetKeepMetadata(bool on);
    void SetQuality(int quality);
    ImageView* GetPreview() const { return preview_.get(); }

private:
    wxFileCtrl* files_ = nullptr;
    wxCheckBox* keepDate_ = nullptr;
    wxCheckBox* keepMetadata_ = nullptr;
    wxChoice* quality_ = nullptr;
    wxWindow* previewPane_ = nullptr;
    std::unique_ptr<ImageView> preview_;
    std::wstring path_;
};

// Installs the dialog, questions and messages of the save-as operation.
void InstallSaveAsDialog(wxWindow* parent);
