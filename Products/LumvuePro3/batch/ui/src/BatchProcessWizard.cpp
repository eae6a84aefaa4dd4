/*
 * Runs the batch wizard as one modal call. RunBatchWizard builds the wizard on its stack, and Run
 * chains four pages over one CBatchContext, waits in RunWizard, then copies the outcome into
 * members from which the caller's out pointers are filled. The pages hold pointers to that
 * context, so Run deletes them before it returns. The shown hook and the help viewer are
 * process-wide and share one mutex; each is copied under the lock and called after its release.
 */
#include "BatchUI/BatchProcessWizard.h"

#include <mutex>

#include <wx/display.h>
#include <wx/sizer.h>

#include "BatchEngine/BatchContext.h"
#include "Browser/FileCommands.h"
#include "BatchUI/BatchProcessMainPage.h"
#include "BatchUI/BatchProcessFinish.h"
#include "BatchUI/BatchProcessOption.h"
#include "BatchUI/BatchProcessPages.h"
#include "BatchUI/BatchProcessProgress2.h"
#include "BatchUI/TabFilterPageEx.h"
#include "Browser/IBrowser.h"
#include "Controls/ProfileValues.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "BatchUI/BatchProcessFileListDlg.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowPlacement.h"
#include "AppInterface/ILumvueApp.h"

namespace {

std::mutex g_lock;
CBatchProcessWizard::ShownHook g_shown;
BatchHelpViewer g_help;

}  // namespace

wxString BatchText(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

std::wstring BatchApplicationKey() {
    ILumvueApp* app = GetLumvueApp();
    return app ? app->GetKeyPath() : ApplicationProfileKey();
}

// Swapping hands the previous viewer back, so a caller can restore it later. Setting an empty
// viewer brings back the default help topic in OpenBatchHelp.
BatchHelpViewer SetBatchHelpViewer(BatchHelpViewer viewer) {
    std::lock_guard lock(g_lock);
    std::swap(g_help, viewer);
    return viewer;
}

void OpenBatchHelp(DWORD contextId, wxWindow* owner) {
    BatchHelpViewer viewer;
    {
        // The lock covers only the copy: std::mutex is not recursive, so a viewer that itself
        // called SetBatchHelpViewer would otherwise lock it twice on one thread.
        std::lock_guard lock(g_lock);
        viewer = g_help;
    }
    if (viewer)
        viewer(contextId, owner);
    else
        OpenHelpTopic(contextId, owner);
}

CBatchProcessWizard::ShownHook CBatchProcessWizard::SetShownHook(ShownHook hook) {
    std::lock_guard lock(g_lock);
    std::swap(g_shown, hook);
    return hook;
}

CBatchProcessWizard::CBatchProcessWizard(wxWindow* parent) {
    // Events stay in the wizard: its Next and Back ids are the frame's Forward and Back commands too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    // The help button's extra style must be set before Create, which builds the button row; hence
    // the window is created in this second step.
    Create(parent, wxID_ANY, BatchText(kBatchCaption), wxNullBitmap, wxDefaultPosition,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    SetName("BatchProcessWizard");
    Bind(wxEVT_WIZARD_HELP, &CBatchProcessWizard::OnHelp, this);
    // A show event can come more than once, and m_shown lets only the first through. CallAfter
    // runs OnFirstShow from the event loop, once the handling of this event is over.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !m_shown) {
            m_shown = true;
            CallAfter([this] { OnFirstShow(); });
        }
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_resizer.Resize();
    });
}

CBatchProcessWizard::~CBatchProcessWizard() = default;

std::wstring CBatchProcessWizard::GetKeyPath() const { return BatchApplicationKey() + L"\\BatchProcessor"; }

// Returns 1 however the wizard ended; the answer worth reading is m_result. A null frame is
// accepted and gives the context a null data manager.
int CBatchProcessWizard::Run(IBrowser* frame, CDirRefTable* items, FileOperationResults* results) {
    CBatchContext context(frame, frame ? frame->GetDataManager() : nullptr);
    m_result = 0;
    if (results)
        if (CBatchEngine* engine = context.GetEngine()) engine->SetResults(results);
    m_main = new CBatchProcessMainPage(this, frame, &context, items);
    m_option = new CBatchProcessOption(this, frame, &context, items);
    m_progress = new CBatchProcessProgress2(this, frame, &context, items);
    m_finish = new CBatchProcessFinish(this, frame, &context, items);
    // Each Chain call sets the next link of one page and the back link of the other, so these
    // three lines fix the page order in both directions.
    wxWizardPageSimple::Chain(m_main, m_option);
    wxWizardPageSimple::Chain(m_option, m_progress);
    wxWizardPageSimple::Chain(m_progress, m_finish);
    // Every page goes into the page area: a sizer whose items are all hidden counts as hidden, so
    // with the main page alone in it the area would collapse (and the buttons rise to the top) as
    // soon as another page shows.
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(m_main), static_cast<wxWizardPage*>(m_option),
                               static_cast<wxWizardPage*>(m_progress), static_cast<wxWizardPage*>(m_finish)})
        GetPageAreaSizer()->Add(page);
    RunWizard(m_main);
    // However the wizard closed, the finish page says whether the frame refreshes.
    m_result = m_finish->NeedsRefresh();
    // Emptied first, so that without an engine the caller gets empty tables and not those of an
    // earlier Run.
    m_processed = m_failed = CDirRefTable();
    if (CBatchEngine* engine = context.GetEngine()) {
        engine->GetRunTables(m_processed, m_failed);
        m_categoriesChanged = engine->GetCategoriesChanged();
    }
    SaveWindowPlacement(GetKeyPath().c_str(), kBatchPlacementValue, this);
    // The pages go before the context they point to, last first.
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(m_finish), static_cast<wxWizardPage*>(m_progress),
                               static_cast<wxWizardPage*>(m_option), static_cast<wxWizardPage*>(m_main)})
        delete page;
    // OnHelp and the queued OnFirstShow test m_main before using it, so it must not keep pointing
    // to a deleted page.
    m_main = nullptr;
    m_option = nullptr;
    m_progress = nullptr;
    m_finish = nullptr;
    return 1;
}

// The resizer knows a control by its id alone, so one with a negative id first gets a fresh id of
// its own. Code that needs the id should read it after this call. A null window is ignored.
void CBatchProcessWizard::AddResizableControl(wxWindow* window, unsigned anchors) {
    if (!window) return;
    if (window->GetId() == wxID_ANY || window->GetId() < 0) window->SetId(wxWindow::NewControlId());
    m_resizer.Add(window->GetId(), anchors);
}

void CBatchProcessWizard::OnFirstShow() {
    // Both sizes are read before the window is maximised or its placement restored, so they
    // describe the opening layout and not a size saved earlier.
    m_initialClient = GetClientSize();
    // The wizard never gets smaller than it opened.
    SetMinSize(GetSize());
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    // A client size of 900 by 700 on a work area of 1366 by 680 maximises the wizard, since 700
    // exceeds 680, and the saved placement is then not read.
    if (area.width < m_initialClient.x || area.height < m_initialClient.y)
        Maximize(true);
    else
        RestoreWindowPlacement(GetKeyPath().c_str(), kBatchPlacementValue, this, SW_SHOWDEFAULT);
    test_events::Event("batch wizard shown").Add("files", m_main ? m_main->GetFileList()->GetFileCount() : 0);
    ShownHook hook;
    {
        std::lock_guard lock(g_lock);
        hook = g_shown;
    }
    // Called last, so the hook finds the wizard at its final placement.
    if (hook) hook(*this);
}

void CBatchProcessWizard::OnHelp(wxWizardEvent& event) {
    // A null event page would equal a null m_main, hence the second test.
    if (event.GetPage() == m_main && m_main)
        m_main->ShowHelp();
    else
        OpenBatchHelp(kBatchDefaultHelpContext, this);
}

int RunBatchWizard(wxWindow* parent, IBrowser* frame, CDirRefTable* items, FileOperationResults* results) {
    return RunBatchWizard(parent, frame, items, results, nullptr, nullptr, nullptr);
}

// Returns the finish page's refresh answer, not Run's constant 1. Null out pointers are skipped.
int RunBatchWizard(wxWindow* parent, IBrowser* frame, CDirRefTable* items, FileOperationResults* results,
                   CDirRefTable* processed, CDirRefTable* failed, bool* categoriesChanged) {
    CBatchProcessWizard wizard(parent);
    wizard.Run(frame, items, results);
    if (processed) *processed = wizard.GetProcessed();
    if (failed) *failed = wizard.GetFailed();
    if (categoriesChanged) *categoriesChanged = wizard.GetCategoriesChanged();
    return wizard.GetResult();
}
