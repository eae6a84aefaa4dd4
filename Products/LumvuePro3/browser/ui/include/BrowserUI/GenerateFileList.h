// Tools › Generate File List: what a file list shows (the main list, or the image basket's when
// it has the focus) written as a text table into the per-user temporary folder, under a
// cancellable progress window, then opened with the desktop's application for text.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>


inline constexpr int kGenerateFileListCommand = 2048;

class CFileListControllerBase;
class IBrowser;
class ProgressWindow;
class wxWindow;

class CGenerateFileList {
public:
    // `listMode`: the rows are the image basket's, whose title names the basket instead of the
    // browsed folders.
    CGenerateFileList(CFileListControllerBase& rows, IBrowser* browser, wxWindow* owner, bool listMode);
    virtual ~CGenerateFileList();
    CGenerateFileList(const CGenerateFileList&) = delete;
    CGenerateFileList& operator=(const CGenerateFileList&) = delete;

    // Measures, writes and opens the listing; true when the file was written and handed on.
    // Cancelled, or when the file cannot be written or opened, nothing is opened (a failure shows
    // its message under caption 953).
    bool Generate();

    ProgressWindow& Progress() { return *progress_; }
    // Where the file goes (the per-user temporary folder unless a test chooses).
    std::filesystem::path folder;
    // Opens the written file (the desktop's default application unless a test chooses); a shell
    // verb result.
    std::function<int(const std::wstring& path, const std::wstring& workingFolder)> open;
    // Shows why the listing failed (a message box unless a test chooses).
    std::function<void(const std::wstring& text)> showError;

private:
    CFileListControllerBase& rows_;
    IBrowser* browser_;
    wxWindow* owner_;
    bool listMode_;
    std::unique_ptr<ProgressWindow> progress_;
};
