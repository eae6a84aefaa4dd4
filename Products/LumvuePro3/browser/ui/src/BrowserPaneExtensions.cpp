// The panes of the pane-extension plug-ins: each in a docking pane of its own, listed in the View
// menu (and in the Create menu when the plug-in places it there), started on its first showing.
#include "BrowserUI/BrowserPlugInCommands.h"

#include <wx/aui/framemanager.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <memory>

#include "ChromeUI/DockingPanes.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/Browser.h"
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

class CPlugInCommands::PaneWindowHost : public IPaneWindowHost {
public:
    explicit PaneWindowHost(CPlugInCommands& group) : m_group(group) {}
    intptr_t SendNotification(PI_HWND, uint32_t, const PXP_Notification&) override { return 0; }
    void DestroyWindow(PI_HWND window) override {
        for (CLumvuePaneExtBar* bar : m_group.paneExtBars_)
            if (wxWindow* child = OwnChild(bar, window)) child->Destroy();
    }
    bool IsWindowVisible(PI_HWND window) override {
        for (CLumvuePaneExtBar* bar : m_group.paneExtBars_)
            if (wxWindow* child = OwnChild(bar, window)) return child->IsShownOnScreen();
        return false;
    }
    void FitToParent(PI_HWND window, PI_HWND parent) override {
        auto* bar = static_cast<wxWindow*>(parent);
        if (wxWindow* child = OwnChild(bar, window)) child->SetSize(bar->GetClientSize());
    }

private:
    CPlugInCommands& m_group;
};

void CPlugInCommands::BuildPaneExtensions() {
    wxAuiManager& manager = host_.Manager();
    for (CLumvuePaneExtBar* bar : paneExtBars_) {
        manager.DetachPane(bar);
        bar->Destroy();
    }
    paneExtBars_.clear();
    paneExtensions_.reset();
    CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    if (!plugIns) return;
    paneWindowHost_ = std::make_unique<PaneWindowHost>(*this);
    paneExtensions_ = std::make_unique<CPaneExtensions>(paneWindowHost_.get());
    paneExtensions_->Build(*plugIns, &host_.Browser());
    for (int i = 0; i < paneExtensions_->GetCount(); ++i) {
        const CPaneInfo* pane = paneExtensions_->GetAt(i);
        if (pane->GetCommand() > kPaneExtLastCommand) break;
        auto* bar = new CLumvuePaneExtBar(host_.Window(), wxString::Format("PaneExtension%d", int(pane->GetCommand())));
        bar->SetId(pane->GetCommand());
        // Docked beside the list until the user moves it; hidden until its command shows it.
        manager.AddPane(bar, bar->MakePaneInfo(pane->GetPaneName()).Right().BestSize(300, 400).Hide());
        paneExtBars_.push_back(bar);
    }
    manager.Update();
}

std::vector<PlugInMenuEntry> CPlugInCommands::PaneExtensionEntries(bool createOnly) const {
    std::vector<PlugInMenuEntry> entries;
    for (int i = 0; paneExtensions_ && i < paneExtensions_->GetCount(); ++i) {
        const CPaneInfo* pane = paneExtensions_->GetAt(i);
        if (pane->GetCommand() > kPaneExtLastCommand) break;
        if (!createOnly || pane->GetPlacement() == 1) entries.push_back({pane->GetCommand(), pane->GetPaneName()});
    }
    return entries;
}

void CPlugInCommands::ListPaneExtensions(MenuModel& menus) const {
    MenuItem* view = FindMenu(menus, L"&View");
    if (!view) return;
    std::erase_if(view->items, [](const MenuItem& m) { return m.popup && m.text == kPaneExtensionsMenu; });
    std::vector<MenuItem> items;
    for (const PlugInMenuEntry& e : PaneExtensionEntries(false)) items.push_back(MenuItem::Command(e.command, e.text));
    if (!items.empty()) view->items.push_back(MenuItem::Popup(kPaneExtensionsMenu, std::move(items)));
}

CLumvuePaneExtBar* CPlugInCommands::PaneExtensionBar(int command) const {
    const auto bar = std::find_if(paneExtBars_.begin(), paneExtBars_.end(),
                                  [command](const CLumvuePaneExtBar* b) { return b->GetId() == command; });
    return bar == paneExtBars_.end() ? nullptr : *bar;
}

void CPlugInCommands::ShowPaneExtension(int command) {
    CPaneInfo* pane = paneExtensions_ ? paneExtensions_->FindByCommand(uint16_t(command)) : nullptr;
    CLumvuePaneExtBar* bar = PaneExtensionBar(command);
    if (!pane || !bar) return;
    wxAuiManager& manager = host_.Manager();
    wxAuiPaneInfo& info = manager.GetPane(bar);
    if (!pane->GetPaneWindow()) {
        // A pane that does not start is hidden, without a message.
        if (!paneExtensions_->StartPaneByCommand(static_cast<wxWindow*>(bar), uint16_t(command))) {
            info.Hide();
            manager.Update();
            return;
        }
        if (wxWindow* content = OwnChild(bar, pane->GetPaneWindow())) bar->SetContent(content);
    }
    const std::wstring file = std::filesystem::path(pane->GetPlugInPath()).filename().wstring();
    if (wcscasecmp(file.c_str(), kDockedPlugIn) != 0 && info.IsFloating()) {
        // Over the frame's client area, at most 800 x 600 from its top-left corner.
        const wxRect client(host_.Window()->ClientToScreen(wxPoint(0, 0)), host_.Window()->GetClientSize());
        info.FloatingPosition(client.GetTopLeft()).FloatingSize(std::min(client.width, 800), std::min(client.height, 600));
    }
    info.Show();
    manager.Update();
    test_events::Event("pane extension shown")
        .Add("command", command)
        .Add("docked", info.IsDocked())
        .Add("started", pane->GetPaneWindow() != nullptr);
}
