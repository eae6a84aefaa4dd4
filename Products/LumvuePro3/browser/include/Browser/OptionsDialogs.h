// The options dialogs the frames open: Tools › Options (and Options by Page) and Tools › Excluded
// Folders. Their windows edit what the frames show, so they stand above the frames: the program
// installs what runs them at start, and the frames reach them only through this interface. While
// none is installed the frames' commands that open them are disabled.
#pragma once

class COptions;
class IBrowser;

// The options dialog's results as the opener reads them.
inline constexpr int kOptionsDlgOK = 1;
inline constexpr int kOptionsDlgCancel = 2;

// What the opener reads after the options dialog.
struct OptionsDialogOutcome {
    int result = kOptionsDlgCancel;  // kOptionsDlgOK when a page saved a change
    int changeFlags = 0;
    int fieldsChanged = 0;
    int filtersChanged = 0;
};

class IOptionsDialogs {
public:
    virtual ~IOptionsDialogs() = default;
    // The options dialog over `options` for `frame` (`fromBrowser` 1 for the browser frame, 0 for
    // the viewer frame), opened at `initialPage` when not 0.
    virtual OptionsDialogOutcome RunOptions(IBrowser& frame, COptions& options, int fromBrowser, int initialPage) = 0;
    // The excluded-folders dialog; true when it changed the list.
    virtual bool RunExcludedFolders(COptions* options, IBrowser* frame) = 0;
};

// The installed dialogs (not owned), or null while none are.
IOptionsDialogs* GetOptionsDialogs();
void SetOptionsDialogs(IOptionsDialogs* dialogs);
