// The file commands of the File and Edit menus on the active pane (new folder and shortcut, cut,
// copy and paste, rename, delete, move, copy and extract to a folder, go to the file, open with an
// application, the private folder's commands), the batch tools' runs, and what their results do
// to every frame. The decisions are FileCommands' and FileCommandRunner's.
#pragma once

#include <wx/weakref.h>

#include "BatchRawUI/BatchRawProcessing.h"

#include <functional>
#include <memory>

#include <wx/longlong.h>

#include "Browser/FileCommands.h"
#include "BrowserUI/BrowserCommandTable.h"

class CPrivateFolderRoot;
struct FileOperationResults;

class CFileCommands : public CBoundCommandGroup {
public:
    // Binds the handlers.
    explicit CFileCommands(IBrowserCommandHost& host);

    // Copy (0) or cut (1) of the active selection onto the clipboard; 1 when it was set.
    int CopySelectionToClipboard(int cut);
    // The facts the file commands' rules read, of the pane active now; the clipboard is asked
    // only `withClipboard`.
    CommandContext MakeCommandContext(bool withClipboard = true);
    bool IsFileCommandEnabled(int command);
    void RunFileCommand(int command);
    // The next update pass gathers the facts again (a menu opens: it shows the facts of now).
    void ForgetCommandContext() { commandContextTime_ = 0; }
    // A batch tool's run on the frame: a running listing stops, the folder watchers pause and the
    // frame is modal while `run` fills the result tables and says whether categories changed;
    // then the results reach every frame (ApplyBatchResults).
    using BatchRun = std::function<void(FileOperationResults& results, bool& categoriesChanged)>;
    void RunBatchOperation(const BatchRun& run);
    // Removed items go from every frame, added ones are announced folder by folder to every
    // frame, replaced ones are posted; the category views are read again when categories changed,
    // and the frame lists its source again.
    void ApplyBatchResults(const FileOperationResults& results, bool categoriesChanged);
    // The rename of several items (2220): the rename wizard over the active pane's selection,
    // whose run renames them as a batch run, so that every frame follows.
    void RunBatchRename();
    // Tools › Convert over the file list's selection.
    void RunBatchConvert();
    // Tools › Colour Profile Conversion (11169) over the file list's selected pictures.
    void RunBatchIccProfile();
    // Tools › Resize (2045) over the file list's selected pictures.
    void RunBatchResize();
    // Tools › Rotate (2044) over the file list's selected pictures.
    void RunBatchRotate();
    // Tools › Exposure (2046) over the file list's selected pictures.
    void RunBatchExposure();
    // A classic operation's wizard over the file list's selected pictures that an encoder writes,
    // as a batch run.
    using ClassicBatchRun = std::function<void(wxWindow* parent, IBrowser* browser, CDirRefTable* items,
                                               CDirRefTable* changed, CDirRefTable* added, CDirRefTable* removed,
                                               const std::wstring& registryKey, const std::wstring& defaultFolder)>;
    void RunBatchOnPictures(const ClassicBatchRun& run);
    // Tools › Time Stamps (2047) over the file list's selected files.
    void RunBatchTimeStamp();
    // Tools › Set Metadata (2435) over the file list's selected items; a category it made has
    // every frame read the categories again.
    void RunBatchSetMetadata();
    // Batch processing (10576): the batch wizard over the file list's selected pictures, as a
    // batch run, so that every frame hears of its outputs.
    void RunBatchWizard();
    // Batch RAW processing (11060): the develop settings given to the file list's selected pictures
    // and their optional export, as a batch run, so that every frame lists the exported files.
    void RunBatchRawProcessing();
    // Tools › Generate File List (2048): the listing of the image basket when it has the focus,
    // else of the file list, written and opened; true when it was.
    bool GenerateFileList();
    // A pane beside the file list carries out a file command on its own selection.
    void RunPaneFileCommand(int pane, int command);
    // The private folder's own folder object; null where private folders are not allowed.
    std::shared_ptr<CPrivateFolderRoot> PrivateFolderRootFolder();
    // While it is closed: a private folder of its own under a new password (the pane lists it).
    void ChangePrivateFolderPassword();

private:
    // The facts of the last update pass, and when they were gathered.
    static constexpr int kCommandContextMs = 150;
    CommandContext commandContext_;
    wxLongLong commandContextTime_ = 0;
    bool clipboardAsked_ = false;
};
