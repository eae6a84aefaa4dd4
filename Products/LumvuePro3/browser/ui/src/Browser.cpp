#include "BrowserUI/Browser.h"

#include <wx/artprov.h>

#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirRefTable.h"
#include "FoundationUI/WindowPlacement.h"

namespace {
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";

// The top-level menus until the frame's commands arrive with their subsystems.
MenuModel SkeletonMenus() {
    MenuModel m;
    for (const wchar_t* name : {L"&File", L"&Edit", L"&View", L"&Tools", L"&Help"}) m.menus.push_back(MenuItem::Popup(name, {}));
    m.menus[0].items.push_back(MenuItem::Command(wxID_EXIT, L"E&xit"));
    return m;
}
}  // namespace

CBrowser::CBrowser(const wxString& title, std::wstring keyPath)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 700)), keyPath_(std::move(keyPath)) {
    manager_.SetManagedWindow(this);
    manager_.SetArtProvider(new CLumvueDockArt);
    ApplyUiMenuStyle();
    strip_ = new CLumvueMenuAndModeBar(this, SkeletonMenus(), FrameKind::browser);
    manager_.AddPane(strip_, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Layer(0).Row(0).Gripper(false)
                                 .Dockable(false).Floatable(false).Resizable(true));
    toolBar_ = new CLumvueToolBar(this);
    for (const auto& [id, art] : {std::pair{wxID_BACKWARD, wxART_GO_BACK}, {wxID_FORWARD, wxART_GO_FORWARD},
                                  {wxID_UP, wxART_GO_UP}, {wxID_HOME, wxART_GO_HOME}})
        toolBar_->AddTool(id, wxString(), wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, wxSize(16, 16)));
    toolBar_->Realize();
    manager_.AddPane(toolBar_, wxAuiPaneInfo().Name("ToolBar").ToolbarPane().Top().Layer(0).Row(1));
    statusBar_ = new CLumvueStatusBar(this);
    statusBar_->SetPanes({0, CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane,
                          CLumvueStatusBar::kIndicatorPane},
                         {-1, 120, 120, 0});
    SetStatusBar(statusBar_);
    auto* folders = new CLumvueDockingControlBar(this, "Folders");
    manager_.AddPane(folders, folders->MakePaneInfo("Folders").Left().BestSize(220, 300));
    fileList_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "FileList");
    fileList_->SetBackgroundColour(UiColour(GetUiThumbViewBackColor()));
    fileList_->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        fileList_->SetBackgroundColour(UiColour(GetUiThumbViewBackColor()));
        e.Skip();
    });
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
