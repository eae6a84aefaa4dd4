/*
 * Excludes folders from the catalog, or takes them back in, on a worker thread while a modal
 * dialog shows that work is going on. SetFoldersExcluded checks the items, asks the user if
 * needed, starts the worker and then runs the dialog. The two share a done flag: a timer in the
 * dialog polls it, steps the animation while it is unset and closes the dialog once it is set. The
 * worker is joined before the function returns, because it works on a structure on the caller's
 * stack.
 */
#include "BrowserUI/ExcludedFoldersProgressDialog.h"

#include <thread>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/IBrowser.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

namespace {

COLORREF SystemColour(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

// Without a resource module the result is an empty string, so the dialog would just have no
// caption.
std::wstring LoadText(UINT id) {
    std::wstring text;
    if (const ResourceModule* module = GetDefaultResourceModule()) module->LoadString(id, text);
    return text;
}

}  // namespace

CExcludedFoldersProgressDialog::CExcludedFoldersProgressDialog(wxWindow* parent)
    : wxDialog(parent, IDD, LoadText(IDS_EXCLUSION_CAPTION), wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_timer(this), m_done(MakeSharedDoneFlag()) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Updating the folders' catalog state..."), 0, wxALL, 10);
    m_snake = new CEZSnakeCtrl(this, IDC_SNAKE, wxDefaultPosition, wxSize(260, 16));
    sizer->Add(m_snake, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();

    const COLORREF highlight = SystemColour(wxSYS_COLOUR_HIGHLIGHT);
    m_snake->SetBkColor(SystemColour(wxSYS_COLOUR_BTNFACE));
    m_snake->SetSnakeColors(LightenColor(highlight, 0.5), highlight);
    m_snake->Refresh();
    Bind(wxEVT_TIMER, &CExcludedFoldersProgressDialog::OnTick, this);
    Bind(wxEVT_CLOSE_WINDOW, &CExcludedFoldersProgressDialog::OnClose, this);
    // The dialog has no buttons: Escape would end it before the worker.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        // Other keys are passed on with Skip; Escape is swallowed by not skipping it.
        if (e.GetKeyCode() != WXK_ESCAPE) e.Skip();
    });
    m_timer.Start(kTickMs);
}

CExcludedFoldersProgressDialog::~CExcludedFoldersProgressDialog() { m_timer.Stop(); }

void CExcludedFoldersProgressDialog::OnTick(wxTimerEvent&) {
    // The acquire load pairs with a release store of the flag, so that what the worker wrote
    // before setting it is visible here.
    if (m_done->load(std::memory_order_acquire)) {
        m_timer.Stop();
        // Close(true) sends a close event that cannot be vetoed, so OnClose always goes on to end
        // the dialog.
        Close(true);
        return;
    }
    m_snake->StepIt();
}

void CExcludedFoldersProgressDialog::OnClose(wxCloseEvent& event) {
    // Only the worker's end closes it.
    if (!m_done->load(std::memory_order_acquire) && event.CanVeto()) {
        event.Veto();
        return;
    }
    // The timer stops first, so no further tick can call Close on a dialog that is already ending.
    m_timer.Stop();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
    m_closed = true;
}

// The caption comes first here but second in MessageBoxIDs, so the two ids change places in the
// call.
int ShowMessageFromIds(wxWindow* owner, UINT captionId, UINT textId, UINT type) {
    return MessageBoxIDs(nullptr, owner, textId, captionId, type);
}

int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, IBrowser* browser, int interactive,
                       int skipChecks) {
    // A result other than 0 is the id of the text that says why the items are refused. Without
    // interactive the refusal is silent, and only the return value of 0 tells the caller.
    if (const uint32_t text = CExclusionController::CheckItems(items, exclude != 0, skipChecks != 0)) {
        if (interactive) ShowMessageFromIds(owner, IDS_EXCLUSION_CAPTION, text, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (exclude && interactive && browser && browser->GetOptions()) {
        OptionsPtr<CBrowserOptions> options = browser->GetOptions()->GetBrowserOptions();
        // The setting is copied out in one statement, so the object that Lock() returns is gone
        // before the question opens. It is locked again below only to store the answer.
        const bool inform = !!options && options.Lock()->m_informAboutFolderExclusion != 0;
        if (inform) {
            COkCancelNoShowMessageBox box(IDS_EXCLUSION_CONFIRM, IDS_EXCLUSION_DONT_ASK, IDS_EXCLUSION_CAPTION,
                                          IDI_QUESTION_ID, FALSE, owner, FALSE, FALSE);
            if (box.DoModal() != IDOK) return 0;
            // The wish not to be asked again is stored only after OK; cancelling leaves the option
            // as it was.
            if (box.GetDontShowAgain()) {
                auto locked = options.Lock();
                locked->m_informAboutFolderExclusion = 0;
                locked->Save();
            }
        }
    }
    ExclusionWork work;
    work.items = items;
    work.exclude = exclude ? 1 : 0;
    work.manager = browser ? browser->GetDataManager() : nullptr;
    CExcludedFoldersProgressDialog dialog(owner);
    // The flag must be handed over before the thread starts, since the worker gets the address of
    // work and may use it at once.
    work.done = dialog.GetDoneFlag();
    std::thread worker(&CExclusionController::SetExclusionWorker, &work);
    dialog.ShowModal();
    // The dialog closes on the flag; a dialog that did not run leaves the wait to the join.
    worker.join();
    // 1 means that the worker was run to its end, and 0 that nothing was started; the worker's own
    // outcome is not reported here.
    return 1;
}
