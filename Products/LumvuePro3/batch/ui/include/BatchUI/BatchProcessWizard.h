// The batch wizard: a resizable wizard through which the user edits many pictures in one run. It
// shows the main page (operations, presets, preview), the output options page, the progress page
// and the finish page, all sharing one batch context made for the run; keeps its placement in
// the registry; and tells its caller whether the frame must refresh.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/wizard.h>

#include "Controls/DlgItemResizer.h"
#include "ControlsUI/ControlHost.h"
#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

class CBatchContext;
class CBatchProcessMainPage;
class CBatchProcessOption;
class CBatchProcessProgress2;
class CBatchProcessFinish;
class IBrowser;
struct FileOperationResults;

// The wizard's texts and the value of its placement.
enum : UINT {
    kBatchCaption = 10704,
    kBatchMainTitle = 10705,
    kBatchMainSubtitle = 10703,
    kBatchOptionTitle = 10763,
    kBatchOptionSubtitle = 10764,
    kBatchProgressTitle = 10765,
    kBatchProgressSubtitle = 10730,
    kBatchFinishTitle = 10731,
    // The sub-folder beside the originals of a set that came from no preset.
    kBatchFreshSubFolder = 10766,
    // The options page's forward button, which starts the run.
    kBatchStartCaption = 234,
    // The preset that keeps the settings of the last run, named as the filter pages' entry of
    // their last used settings.
    kBatchLastUsedPreset = 26666,
};
inline constexpr int kBatchOptionTemplate = 11017, kBatchProgressTemplate = 11021, kBatchFinishTemplate = 11018;
inline constexpr const wchar_t* kBatchPlacementValue = L"BatchWndPos";
// Browser Tools › Batch Processing…, and the viewer's Tools › Batch › Batch Wizard….
inline constexpr int kBatchProcessingCommand = 10576;

// A text of the language resources; empty when it has none.
wxString BatchText(UINT id);
// The application key under HKEY_CURRENT_USER.
std::wstring BatchApplicationKey();
// Opens the program's help at a topic over a window: the help book unless a test puts its own
// viewer; empty puts the book back. The old viewer.
using BatchHelpViewer = std::function<void(DWORD contextId, wxWindow* owner)>;
BatchHelpViewer SetBatchHelpViewer(BatchHelpViewer viewer);
void OpenBatchHelp(DWORD contextId, wxWindow* owner);

class CBatchProcessWizard : public wxWizard {
public:
    explicit CBatchProcessWizard(wxWindow* parent);
    ~CBatchProcessWizard() override;

    // The whole run over `items` (not owned; Next refills it) for `frame`: 1. The result flag
    // is then the finish page's answer, however the wizard closed.
    // `results` (not owned; may be null) receives the items the run adds and replaces.
    int Run(IBrowser* frame, CDirRefTable* items, FileOperationResults* results = nullptr);
    int GetResult() const { return m_result; }
    // What the run wrote beside the results' tables, once Run returned: the files processed
    // (written, replaced or kept) and those that failed or were never reached, and whether
    // catalog data with categories went into an output. Empty and false without a run.
    const CDirRefTable& GetProcessed() const { return m_processed; }
    const CDirRefTable& GetFailed() const { return m_failed; }
    bool GetCategoriesChanged() const { return m_categoriesChanged; }

    // A child of the wizard that follows its size (the anchors of CDlgItemResizer); nothing for
    // a window that does not exist.
    void AddResizableControl(wxWindow* window, unsigned anchors);

    CBatchProcessMainPage* GetMainPage() const { return m_main; }
    CBatchProcessOption* GetOptionPage() const { return m_option; }
    CBatchProcessProgress2* GetProgressPage() const { return m_progress; }
    CBatchProcessFinish* GetFinishPage() const { return m_finish; }
    // The application key and "\BatchProcessor".
    std::wstring GetKeyPath() const;
    // The client size when the wizard was first shown: it never gets smaller.
    wxSize GetInitialClientSize() const { return m_initialClient; }

    // Called once the wizard is shown and placed, inside its modal loop (tests drive it from
    // there); empty: nothing. The old hook.
    using ShownHook = std::function<void(CBatchProcessWizard&)>;
    static ShownHook SetShownHook(ShownHook hook);

private:
    void OnFirstShow();
    void OnHelp(wxWizardEvent& event);

    int m_result = 0;
    CDirRefTable m_processed, m_failed;
    bool m_categoriesChanged = false;
    CBatchProcessMainPage* m_main = nullptr;
    CBatchProcessOption* m_option = nullptr;
    CBatchProcessProgress2* m_progress = nullptr;
    CBatchProcessFinish* m_finish = nullptr;
    CWindowControlHost m_controlHost{this};
    CDlgItemResizer m_resizer{&m_controlHost};
    wxSize m_initialClient;
    bool m_shown = false;
};

// Runs the wizard over `items` for `frame`, with `parent` as its owner; the result flag.
int RunBatchWizard(wxWindow* parent, IBrowser* frame, CDirRefTable* items, FileOperationResults* results = nullptr);
// The same, handing on the run's processed and failed files and its categories flag.
int RunBatchWizard(wxWindow* parent, IBrowser* frame, CDirRefTable* items, FileOperationResults* results,
                   CDirRefTable* processed, CDirRefTable* failed, bool* categoriesChanged);
