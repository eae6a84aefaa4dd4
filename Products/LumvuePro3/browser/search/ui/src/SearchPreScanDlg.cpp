// The pre-scan dialog.
#include "BrowserSearchUI/SearchPreScanDlg.h"


#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "Browser/TaskMessages.h"
#include "Browser/WorkerRules.h"
#include "BrowserSearch/SearchUpdated.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Data/BrowseAndScanManager.h"
#include "Foundation/BitmapHelpers.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace {

COLORREF Sys(wxSystemColour n) { return COLORREF(wxSystemSettings::GetColour(n).GetRGB()); }

// The text keeps one line: a long path loses its middle.
constexpr int kTextWidth = 360;

}  // namespace

CSearchPreScanDlg::CSearchPreScanDlg(IBrowser* frame, bool assetType, const SearchUpdatedUT& record, wxWindow* parent)
    : wxDialog(parent, kTemplate, _("Updating the Catalog"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_frame(frame), m_record(record), m_assetType(assetType), m_services(DefaultServices()),
      m_busyTimer(this, kBusyTimer) {
    SetName("SearchPreScan");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("The searched folders are brought up to date in the catalog.")), 0,
               wxLEFT | wxRIGHT | wxTOP, 12);
    m_text = new wxStaticText(this, kFolderText, wxString(), wxDefaultPosition, wxSize(kTextWidth, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    m_busy = new CEZSnakeCtrl(this, kBusyBar, wxDefaultPosition, wxSize(kTextWidth, 14));
    m_busy->SetBkColor(Sys(wxSYS_COLOUR_BTNFACE));
    m_busy->SetSnakeColors(LightenColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 0.5), Sys(wxSYS_COLOUR_HIGHLIGHT));
    m_busy->SetSize(20);
    m_busy->SetMax(75);
    sizer->Add(m_busy, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    // Closing early searches at once, as the catalog knows the folders so far.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* now = new wxButton(this, wxID_CANCEL, _("Search &Now"));
    now->SetToolTip(_("Search without waiting for the catalog to be up to date"));
    buttons->Add(now);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);

    Bind(wxEVT_THREAD, &CSearchPreScanDlg::OnThreadMessage, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_busy->StepIt(); }, kBusyTimer);
}

CSearchPreScanDlg::~CSearchPreScanDlg() {
    m_busyTimer.Stop();
    // Nothing the walk still posts reaches the dialog from here on: the registry deletes it with
    // its item, and the events already queued go with the dialog.
    if (m_windowId && m_services.unregisterWindow) m_services.unregisterWindow(m_windowId);
}

CSearchPreScanDlg::Services CSearchPreScanDlg::DefaultServices() {
    Services s;
    s.start = [this](const CBrowseParam& browse, const CScanParam& scan, const BrowseWindow* window) {
        CBrowseAndScanManager* manager = m_frame ? m_frame->GetBrowseManager() : nullptr;
        if (manager) StartPreScan(*manager, browse, scan, window);
    };
    s.registerWindow = [](wxEvtHandler* window) {
        ILumvueApp* app = GetLumvueApp();
        return app ? app->RegisterWorkerWindow(window) : 0u;
    };
    s.unregisterWindow = [](uint32_t id) {
        if (ILumvueApp* app = GetLumvueApp()) app->UnregisterWorkerWindow(id);
    };
    return s;
}

int CSearchPreScanDlg::ShowModal() {
    if (m_services.registerWindow) m_windowId = m_services.registerWindow(this);
    // Without a registry nothing could reach the dialog: there is no walk to wait for.
    if (!m_windowId || !m_services.start) return wxID_CANCEL;
    m_window = reinterpret_cast<BrowseWindow>(uintptr_t(m_windowId));

    const CBrowseParam browse = BuildPreScanRequest(m_record, m_assetType);
    CScanParam scan;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        ThumbSize size{};
        int32_t maxDisplay = scan.maxDisplayThumbSize;
        if (auto thumbs = options->GetThumbnailOptions(); !!thumbs) {
            auto locked = thumbs.Lock();
            size = locked->GetThumbSize(0);
            maxDisplay = locked->m_maxDisplayThumbSize;
        }
        scan = BuildScanParam(*options, size.cx, size.cy, false);
        scan.maxDisplayThumbSize = maxDisplay;
    }
    scan.imageCache = m_frame ? m_frame->GetImageCache() : nullptr;
    scan.window = m_window;
    m_services.start(browse, scan, &m_window);
    m_busyTimer.Start(kBusyTimerMs);
    return wxDialog::ShowModal();
}

void CSearchPreScanDlg::OnThreadMessage(wxThreadEvent& event) {
    // The payload belongs to the event: it goes with it whatever the dialog does.
    switch (event.GetId()) {
    case kItemUpdatedMessage: {
        static const DirEntryRefCountPtr kNone;
        const BrowseItemPayload item = event.GetPayload<BrowseItemPayload>();
        if (const auto folder = m_folders.FolderToShow(item ? *item : kNone)) ShowFolder(*folder);
        break;
    }
    case kScanResultsMessage:
    case kBrowseFinishedMessage:
        // The walk has ended.
        m_busyTimer.Stop();
        if (IsModal()) EndModal(wxID_OK);
        break;
    default: break;
    }
}

void CSearchPreScanDlg::ShowFolder(const std::wstring& path) {
    // The label cuts the middle of a long path itself (wxST_ELLIPSIZE_MIDDLE) and keeps one line.
    m_text->SetLabelText(path);
}
