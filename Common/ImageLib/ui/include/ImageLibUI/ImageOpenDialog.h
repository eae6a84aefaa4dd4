// The image open dialog: a file list beside a live preview of the selected picture. The start
// folder is handed to the list; the process's current folder is never changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/filectrl.h>

class ImageView;

class CImageOpenDialog : public wxDialog {
public:
    // With `multiple` several files can be chosen at once (GetPaths).
    CImageOpenDialog(wxWindow* parent, const std::wstring& startFolder, const std::wstring& title = L"Open",
                     bool multiple = false);
    ~CImageOpenDialog() override;

    std::wstring GetPath() const;
    // Every chosen file, in the list's order; the one of GetPath when a single file is chosen.
    std::vector<std::wstring> GetPaths() const;
    // Selects a file as the user would, previewing it.
    void SelectPath(const std::wstring& path);
    // Chooses several files as the user would, the first previewed.
    void SelectPaths(const std::vector<std::wstring>& paths);
    ImageView* GetPreview() const { return preview_.get(); }

private:
    void Preview(const std::wstring& path);
    // The chooser's own first selected file, or empty.
    std::wstring CurrentPath() const;

    wxFileCtrl* files_ = nullptr;
    wxWindow* previewPane_ = nullptr;
    std::unique_ptr<ImageView> preview_;
    // The toolkit's chooser answers asynchronously: the last selection as we saw it.
    std::wstring selected_;
    std::vector<std::wstring> chosen_;  // given by SelectPaths
};
