#include "ImportUI/AcquireWizard.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

#include <utility>

#include "Browser/IBrowser.h"
#include "ControlsUI/ResourceImages.h"
#include "Data/DataManager.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SettledKeys.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/AcquireFLController.h"
#include "ImportUI/AcquireFinish.h"
#include "ImportUI/AcquireSource.h"
#include "ImportUI/TwainFilenamePage.h"
#include "ImportUI/TwainModePage.h"
#include "ImportUI/TwainOrganizePage.h"
#include "Options/Options.h"
#include "TwainUI/SaneSourceDialog.h"

namespace {

// The source manager to load in place of the linked one (a value under the application key).
constexpr wchar_t kManagerPathValue[] = L"TwainManagerPath";

OptionsPtr<CAcquireOptions> AcquireOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetAcquireOptions() : OptionsPtr<CAcquireOptions>();
}

OptionsPtr<CBrowserOptions> BrowserOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>();
}

CDataManager* DataManagerOf(IBrowser* frame) { return frame ? frame->GetDataManager() : nullptr; }

std::wstring KeyPathOf(const OptionsPtr<CAcquireOptions>& options) {
    return !!options ? options.Lock()->GetKeyPath() : std::wstring();
}

}  // namespace

CAcquireWizard::CAcquireWizard(IBrowser* frame, int parameter, wxWindow* parent, DSMENTRYPROC entry)
    : CPropertySheetWithHelp(parent, wxString(LoadResourceString(nullptr, kCaption)), std::wstring(),
                             Wizard97{LoadResourceBitmap(nullptr, kWatermarkBitmap), LoadResourceBitmap(nullptr, kHeaderBitmap)}),
      m_acquireOptions(AcquireOptionsOf(frame)),
      m_settings(KeyPathOf(m_acquireOptions)),
      m_session(DataManagerOf(frame), BrowserOptionsOf(frame), entry),
      m_frame(frame) {
    SetName("AcquireWizard");
    // The source's own dialog opens over the sheet through the installed windows.
    twainui::InstallTwainWindows();
    if (!!m_acquireOptions) {
        RegistryKey key;
        std::wstring path;
        if (key.OpenReadKey(HKEY_CURRENT_USER, m_acquireOptions.Lock()->GetKeyPath().c_str()) == ERROR_SUCCESS &&
            key.QueryStringValue(kManagerPathValue, path) == ERROR_SUCCESS && !path.empty())
            m_session.SetManagerPath(path);
    }
    m_sourcePage = new CAcquireSource(*this, frame, m_session, parameter);
    AddPage(m_sourcePage);
    AddPage(new CAcquireFinish(*this, m_acquireOptions, [this] { TellPage(); }));
    AddPage(new CTwainModePage(*this, &m_settings));
    m_filenamePage = new CTwainFilenamePage(*this, &m_settings, DataManagerOf(frame), BrowserOptionsOf(frame));
    AddPage(m_filenamePage);
    m_organizePage = new CTwainOrganizePage(*this, &m_settings, &m_session, frame);
    AddPage(m_organizePage);
    m_session.SetClashQuestion(&m_clashQuestion);
    GetPageAreaSizer()->SetMinSize(FromDIP(wxSize(480, 300)));
}

CAcquireWizard::~CAcquireWizard() {
    if (m_filtering) wxEvtHandler::RemoveFilter(&m_filter);
    m_session.Shutdown();
    // The pages go after the settings: the file-name page's lists are saved now.
    if (m_filenamePage) m_filenamePage->SaveLists();
    // What the source page chose ("AcquireTWAINSource", "AcquireDeviceType") stays for next time.
    if (!!m_acquireOptions) m_acquireOptions.Lock()->Save();
}

bool CAcquireWizard::Run() {
    wxEvtHandler::AddFilter(&m_filter);
    m_filtering = true;
    const bool finished = RunWizard97();
    wxEvtHandler::RemoveFilter(&m_filter);
    m_filtering = false;
    // The sheet's window ends here: the source and the manager close in the connection's order.
    m_session.Shutdown();
    return finished;
}

int CAcquireWizard::TwainFilter::FilterEvent(wxEvent& event) {
    // The connection is the user-interface thread's alone.
    if (!wxThread::IsMain()) return Event_Skip;
    // The source's own window, for the test event log: it takes keys, a scan of it ended.
    if (event.GetEventType() == twainui::EVT_SANE_DIALOG_SHOWN)
        test_events::Event("acquire source dialog shown");
    else if (event.GetEventType() == twainui::EVT_SANE_SCAN_ENDED)
        test_events::Event("acquire scan ended").Add("ok", static_cast<wxCommandEvent&>(event).GetInt() != 0);
    if (!m_wizard.m_session.ProcessEvent(twainui::TwainMessageOf(event), &m_wizard)) return Event_Skip;
    std::vector<std::wstring> made;
    m_wizard.m_session.TakeAcquiredFiles(made);
    if (!made.empty()) {
        m_wizard.m_files.insert(m_wizard.m_files.end(), made.begin(), made.end());
        test_events::Event("acquire images received").Add("count", int(m_wizard.m_files.size()));
    }
    return Event_Processed;
}

void CAcquireWizard::TellPage() {
    if (!test_events::Enabled()) return;
    // Told once the buttons' new labels (Finish on the last page) answer their keys.
    CallWhenKeysSettled(*this, [this] {
        auto* page = dynamic_cast<CWizard97Page*>(GetCurrentPage());
        const wxWindow* back = GetBackButton();
        const wxWindow* next = GetNextButton();
        test_events::Event("acquire wizard page")
            .Add("page", page ? page->GetTemplateId() : 0)
            .Add("back", back && back->IsEnabled())
            .Add("next", next && next->IsEnabled());
    });
}

CAcquireFLControllerTwain* CAcquireWizard::GetController() const {
    return m_sourcePage ? m_sourcePage->GetController() : nullptr;
}

int CAcquireWizard::ModeChosen() {
    PushPage(kModePage);
    return kFilenamePage;
}

int CAcquireWizard::NamesChosen() {
    if (m_filenamePage) m_filenamePage->GetFolder(m_destination);
    PushPage(kFilenamePage);
    return kOrganizePage;
}

std::vector<std::wstring> CAcquireWizard::TakeReceivedFiles() {
    std::vector<std::wstring> made;
    m_session.TakeAcquiredFiles(made);
    m_files.insert(m_files.end(), made.begin(), made.end());
    return std::exchange(m_files, {});
}

const CDirRefTable* CAcquireWizard::GetAcquiredItems() const { return m_organizePage->GetResultItems(); }

void CAcquireWizard::ShowFinishPage() {
    if (CWizard97Page* finish = FindPage(kFinishPage)) ShowPage(finish, true);
}

void CAcquireWizard::OnTwainSourceClosed(int) {
    // The organise page enables the source and takes what it brought.
    if (m_organizePage) m_organizePage->OnTwainSourceClosed();
}

bool RunAcquireWizard(IBrowser* frame, int parameter, wxWindow* parent) {
    CAcquireWizard wizard(frame, parameter, parent);
    if (!wizard.Run()) return false;
    const OptionsPtr<CAcquireOptions> options = AcquireOptionsOf(frame);
    const bool browse = !!options && options.Lock()->m_browseImages != 0;
    const CDirRefTable* items = wizard.GetAcquiredItems();
    // The frame's listing keeps one item to select once the folder is listed: the first scan.
    if (browse && frame && items->GetCount() > 0) frame->SelectAfterBrowse(items->GetAt(0)->GetPath());
    return true;
}
