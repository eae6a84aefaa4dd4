// The panes of the pane-extension plug-ins: each in a docking pane of its own, listed in the View
// menu (and in the Create menu when the plug-in places it there), started on its first showing.
#include "BrowserUI/Browser.h"

#include <algorithm>
#include <cwchar>
#include <filesystem>

#include "ChromeUI/DockingPanes.h"
#include "Data/DataManager.h"
#include "Foundation/TestEvents.h"
#include "PlugIns/PaneExtensions.h"
#include "PlugIns/PlugInManager.h"

namespace {

constexpr const wchar_t* kPaneExtensionsMenu = L"E&xtension Panes";
// This plug-in's pane keeps the place it was given.
constexpr const wchar_t* kDockedPlugIn = L"wsftpVykPX.apl";

// A started pane's window is the plug-in's: the frame touches it only when it is a window of
// ours, a child of the docking pane it was started in.
wxWindow* OwnChild(wxWindow* parent, PI_HWND handle) {
    if (!parent || !handle) return nullptr;
    for (wxWindow* child : parent->GetChildren())
        if (static_cast<void*>(child) == handle) return child;
    return nullptr;
}

}  // namespace

class CBrowser::PaneWindowHost : public IPaneWindowHost {
public:
    explicit PaneWindowHost(CBrowser& frame) : m_frame(frame) {}
    intptr_t SendNotification(PI_HWND, uint32_t, const PXP_Notification&) override { return 0; }
    void DestroyWindow(PI_HWND window) override {
        for (CLumvuePaneExtBar* bar : m_frame.m_paneExtBars)
            if (wxWindow* child = OwnChild(bar, window)) child->Destroy();
    }
    bool IsWindowVisible(PI_HWND window) override {
        for (CLumvuePaneExtBar* bar : m_frame.m_paneExtBars)
            if (wxWindow* child = OwnChild(bar, window)) return child->IsShownOnScreen();
        return false;
    }
    void FitToParent(PI_HWND window, PI_HWND parent) override {
        auto* bar = static_cast<wxWindow*>(parent);
        if (wxWindow* child = OwnChild(bar, window)) child->SetSize(bar->GetClientSize());
    }

private:
    CBrowser& m_frame;
};

void CBrowser::BuildPaneExtensions() {
    for (CLumvuePaneExtBar* bar : m_paneExtBars) {
        manager_.DetachPane(bar);
        bar->Destroy();
    }
    m_paneExtBars.clear();
    m_paneExtensions.reset();
    CPlugInManager* plugIns = dataManager_ ? dataManager_->GetPlugInManager() : nullptr;
    if (!plugIns) return;
    m_paneWindowHost = std::make_unique<PaneWindowHost>(*this);
    m_paneExtensions = std::make_unique<CPaneExtensions>(m_paneWindowHost.get());
    m_paneExtensions->Build(*plugIns, static_cast<IBrowser*>(this));
    for (int i = 0; i < m_paneExtensions->GetCount(); ++i) {
        const CPaneInfo* pane = m_paneExtensions->GetAt(i);
        if (pane->GetCommand() > kPaneExtLastCommand) break;
        auto* bar = new CLumvuePaneExtBar(this, wxString::Format("PaneExtension%d", int(pane->GetCommand())));
        bar->SetId(pane->GetCommand());
        // Docked beside the list until the user moves it; hidden until its command shows it.
        manager_.AddPane(bar, bar->MakePaneInfo(pane->GetPaneName()).Right().BestSize(300, 400).Hide());
        m_paneExtBars.push_back(bar);
    }
    manager_.Update();
}

std::vector<PlugInMenuEntry> CBrowser::PaneExtensionEntries(bool createOnly) const {
    std::vector<PlugInMenuEntry> entries;
    for (int i = 0; m_paneExtensions && i < m_paneExtensions->GetCount(); ++i) {
        const CPaneInfo* pane = m_paneExtensions->GetAt(i);
        if (pane->GetCommand() > kPaneExtLastCommand) break;
        if (!createOnly || pane->GetPlacement() == 1) entries.push_back({pane->GetCommand(), pane->GetPaneName()});
    }
    return entries;
}

void CBrowser::ListPaneExtensions(MenuModel& menus) const {
    MenuItem* view = FindMenu(menus, L"&View");
    if (!view) return;
    std::erase_if(view->items, [](const MenuItem& m) { return m.popup && m.text == kPaneExtensionsMenu; });
    std::vector<MenuItem> items;
    for (const PlugInMenuEntry& e : PaneExtensionEntries(false)) items.push_back(MenuItem::Command(e.command, e.text));
    if (!items.empty()) view->items.push_back(MenuItem::Popup(kPaneExtensionsMenu, std::move(items)));
}

CLumvuePaneExtBar* CBrowser::PaneExtensionBar(int command) const {
    const auto bar = std::find_if(m_paneExtBars.begin(), m_paneExtBars.end(),
                                  [command](const CLumvuePaneExtBar* b) { return b->GetId() == command; });
    return bar == m_paneExtBars.end() ? nullptr : *bar;
}

void CBrowser::ShowPaneExtension(int command) {
    CPaneInfo* pane = m_paneExtensions ? m_paneExtensions->FindByCommand(uint16_t(command)) : nullptr;
    CLumvuePaneExtBar* bar = PaneExtensionBar(command);
    if (!pane || !bar) return;
    wxAuiPaneInfo& info = manager_.GetPane(bar);
    if (!pane->GetPaneWindow()) {
        // A pane that does not start is hidden, without a message.
        if (!m_paneExtensions->StartPaneByCommand(static_cast<wxWindow*>(bar), uint16_t(command))) {
            info.Hide();
            manager_.Update();
            return;
        }
        if (wxWindow* content = OwnChild(bar, pane->GetPaneWindow())) bar->SetContent(content);
    }
    const std::wstring file = std::filesystem::path(pane->GetPlugInPath()).filename().wstring();
    if (wcscasecmp(file.c_str(), kDockedPlugIn) != 0 && info.IsFloating()) {
        // Over the frame's client area, at most 800 x 600 from its top-left corner.
        const wxRect client(ClientToScreen(wxPoint(0, 0)), GetClientSize());
        info.FloatingPosition(client.GetTopLeft()).FloatingSize(std::min(client.width, 800), std::min(client.height, 600));
    }
    info.Show();
    manager_.Update();
    test_events::Event("pane extension shown")
        .Add("command", command)
        .Add("docked", info.IsDocked())
        .Add("started", pane->GetPaneWindow() != nullptr);
}

void CBrowser::BindPaneExtensions() {
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ShowPaneExtension(e.GetId()); }, kPaneExtFirstCommand, kPaneExtLastCommand);
    frameCommands_->Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             CLumvuePaneExtBar* bar = PaneExtensionBar(e.GetId());
             e.Enable(bar != nullptr);
         },
         kPaneExtFirstCommand, kPaneExtLastCommand);
}
