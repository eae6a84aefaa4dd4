// The image open dialog: a file list beside a live preview of the selected picture. The start
// folder is handed to the list; the process's current folder is never changed.
#pragma once

#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/filectrl.h>

class ImageView;

class CImageOpenDialog : public wxDialog {
public:
    CImageOpenDialog(wxWindow* parent, const std::wstring& startFolder, const std::wstring& title = L"Open");
    ~CImageOpenDialog() override;

    std::wstring GetPath() const;
    // Selects a file as the user would, previewing it.
    void SelectPath(const std::wstring& path);
    ImageView* GetPreview() const { return preview_.get(); }

private:
    void Preview(const std::wstring& path);

    wxFileCtrl* files_ = nullptr;
    wxWindow* previewPane_ = nullptr;
    std::unique_ptr<ImageView> preview_;
    // The toolkit's chooser answers asynchronously: the last selection as we saw it.
    std::wstring selected_;
};
