/*
 * Runs a batch operation item by item inside a wizard page and shows its log on a last page.
 * Showing the progress page queues Walk, which calls BeforeWalk, then ProcessItem per item, then
 * EndWalk, all on the UI thread. Pump keeps the window alive between items, and within one through
 * ItemProgress, and reports a cancel. The page's flags decide which page changes and cancels get
 * through, so their order matters. EndWalk picks the ending: the log page, a closed wizard or a
 * page waiting for Close.
 */
#include "BatchClassicUI/BatchRunPages.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchOperation.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"

namespace {

void EnableButton(wxWindow* button, bool on) {
    if (button) button->Enable(on);
}

}  // namespace

// Only the label of the forward button changes, so a press still arrives as a page change: the
// progress page turns it into EndModal, and on the last page wxWizard finishes by itself.
void ShowFinishState(CPropertySheetWithHelp* sheet) {
    if (auto* next = dynamic_cast<wxButton*>(sheet->GetNextButton())) {
        next->SetLabel(BatchText(kTextBatchFinish, L"Close"));
        next->Enable();
        next->SetDefault();
    }
    EnableButton(sheet->GetBackButton(), false);
    EnableButton(sheet->GetCancelButton(), false);
}

// ---- Progress ------------------------------------------------------------------------------

CBatchProgressPage::CBatchProgressPage(CPropertySheetWithHelp* sheet, CBatchOperation& operation,
                                       const int32_t& autoClose)
    : wxWizardPageSimple(sheet), m_sheet(sheet), m_operation(operation), m_autoClose(autoClose) {
    SetName("BatchProgressPage");
    m_body = new wxBoxSizer(wxVERTICAL);
    m_path = new wxStaticText(this, kItemPath, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    m_position = new wxStaticText(this, kPosition, wxEmptyString);
    m_fileBar = new wxGauge(this, kFileBar, 100);
    m_pageBar = new wxGauge(this, kPageBar, 1);
    m_body->Add(m_path, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    m_body->Add(m_fileBar, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
    m_body->Add(m_position, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    m_body->Add(m_pageBar, 0, wxEXPAND);
    SetSizer(m_body);

    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        // A page that has run does not walk again when shown, unless LeaveTo cleared m_ran for it.
        if (m_running || m_ran || event.GetPage() != this) return;
        EnableButton(m_sheet->GetNextButton(), false);
        EnableButton(m_sheet->GetBackButton(), false);
        // The walk starts once the page is drawn.
        CallAfter(&CBatchProgressPage::Walk);
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (event.GetPage() != this || m_leaving) return event.Skip();
        // No leaving while the walk runs; afterwards the forward button is Close.
        if (m_running || !m_ran || !event.GetDirection()) return event.Veto();
        // m_finishing lets EndWalk's own ShowPage pass. Without it the press means Close, so the
        // change is refused and the wizard ends with wxID_OK.
        if (!m_finishing) {
            event.Veto();
            m_sheet->EndModal(wxID_OK);
        }
    });
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        if (!m_running) return event.Skip();
        // The walk reads the flag between items and ends the wizard itself.
        m_cancelled = true;
        // Without the veto the dialog would close while Walk is still on the stack.
        event.Veto();
    });
}

BatchPageProgress CBatchProgressPage::ItemProgress() {
    BatchPageProgress progress;
    progress.pump = [this] { return Pump(); };
    progress.setPosition = [this](int position, int total) {
        // A total of 0 leaves the bar as it is; position 12 of 10 is shown as 10.
        if (total <= 0) return;
        m_fileBar->SetRange(total);
        m_fileBar->SetValue(std::clamp(position, 0, total));
    };
    return progress;
}

bool CBatchProgressPage::Pump() {
    // Input and paints; posted events and idle work wait for the walk to end. GTK also runs due
    // timers here, so the walk's running flag, not the yield, is what keeps out a second walk.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return !m_cancelled;
}

void CBatchProgressPage::Walk() {
    if (m_running || m_ran) return;
    m_running = true;
    const int count = m_operation.GetItemCount();
    m_pageBar->SetRange(std::max(count, 1));
    m_pageBar->SetValue(0);
    // A refusal counts as a cancel: Pump then returns false before the first item.
    if (!BeforeWalk()) m_cancelled = true;
    // A cancel during item 3 takes effect before item 4. One during the last item still ends the
    // run as cancelled, though nothing was left to do.
    for (int index = 0; WalksItems() && index < count && Pump(); ++index) {
        const DirEntryRefCountPtr item = m_operation.GetItem(index);
        m_path->SetLabel(item.IsNull() ? wxString() : wxString(item->GetPath()));
        m_position->SetLabel(wxString::Format(wxString(BatchText(kTextItemPosition, L"File %d of %d")), index + 1, count));
        m_fileBar->SetValue(0);
        ProcessItem(index);
        ++m_processed;
        m_pageBar->SetValue(index + 1);
    }
    // Both flags must change before EndWalk, because the page-changing handler vetoes its ShowPage
    // while m_running is set or m_ran is not.
    m_running = false;
    m_ran = true;
    // From here the page takes its buttons again (a press during the walk is refused).
    test_events::Event("batch run ended").Add("processed", m_processed).Add("cancelled", m_cancelled);
    EndWalk();
}

void CBatchProgressPage::LeaveTo(wxWizardPage* page, bool forward, bool again) {
    // ShowPage sends its page-changing event before it returns, so the flag is needed just around
    // this call.
    m_leaving = true;
    m_sheet->ShowPage(page, forward);
    m_leaving = false;
    if (!again) return;
    m_ran = m_cancelled = m_finishing = false;
    m_processed = 0;
}

void CBatchProgressPage::EndWalk() {
    if (EndsRun()) return;
    if (m_cancelled) {
        m_sheet->EndModal(wxID_CANCEL);
        return;
    }
    // A log with lines is shown even when the wizard is set to close by itself.
    if (!m_operation.GetLog().empty() && GetNext()) {
        m_finishing = true;
        m_sheet->ShowPage(GetNext(), true);
        return;
    }
    if (m_autoClose) {
        m_sheet->EndModal(wxID_OK);
        return;
    }
    ShowFinishState(m_sheet);
}

// ---- Finish --------------------------------------------------------------------------------

CBatchFinishPage::CBatchFinishPage(CPropertySheetWithHelp* sheet, CBatchOperation& operation)
    : wxWizardPageSimple(sheet), m_operation(operation) {
    SetName("BatchFinishPage");
    auto* body = new wxBoxSizer(wxVERTICAL);
    m_log = new wxTextCtrl(this, kLogText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    body->Add(m_log, 1, wxEXPAND);
    SetSizer(body);
    // The page is built before the run, so the log is read only when the page appears.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this, sheet](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() != this) return;
        ShowFinishState(sheet);
        wxString text;
        for (const std::wstring& line : m_operation.GetLog()) text << line << L"\n";
        m_log->ChangeValue(text);
    });
}
