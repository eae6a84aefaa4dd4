#include "BrowserUI/Browser.h"

#include <wx/settings.h>

#include "Data/DirRefTable.h"
#include "FoundationUI/WindowPlacement.h"

namespace {
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
}

CBrowser::CBrowser(const wxString& title, std::wstring keyPath)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 700)), keyPath_(std::move(keyPath)) {
    manager_.SetManagedWindow(this);
    fileList_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "FileList");
    fileList_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    manager_.AddPane(fileList_, wxAuiPaneInfo().Name("FileList").CenterPane());
    manager_.Update();
    Bind(wxEVT_CLOSE_WINDOW, &CBrowser::OnClose, this);
    for (int message : {kDirEntriesChangedMessage, kChangedDirEntriesMessage})
        Bind(wxEVT_THREAD, &CBrowser::OnDirEntryTable, this, message);
}

CBrowser::~CBrowser() { manager_.UnInit(); }

int CBrowser::InitialShow(int show) {
    const int stored = RestoreModeWindowPlacement(keyPath_.c_str(), kModeWndPos, this);
    ShowWindow(this, show == -1 ? stored : show);
    Update();
    return stored;
}

void CBrowser::SelectAfterBrowse(const std::wstring& path) {
    // The folder browse comes with the browse-and-scan manager; until then the item waits.
    m_bFocusPending = true;
    m_pendingFocusItem = path;
}

void CBrowser::OnClose(wxCloseEvent& event) {
    SaveWindowPlacement(keyPath_.c_str(), kModeWndPos, this);
    if (closeHandler_) {
        closeHandler_(this);
    } else {
        event.Skip();
    }
}

void CBrowser::OnDirEntryTable(wxThreadEvent& event) {
    // The table is this frame's own copy; it goes with the event.
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (table) OnDirEntriesChanged(*table);
}
