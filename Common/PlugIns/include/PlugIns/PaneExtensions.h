// The panes that pane-extension plug-ins offer a frame, and their start, close and refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlugIns/PlugInKinds.h"

class CPlugInManager;

// What the pane items need of the window layer: the frame's windows are not ours to touch.
class IPaneWindowHost {
public:
    virtual ~IPaneWindowHost() = default;
    // Sends the notification message with a {8, code} record; the window's answer.
    virtual intptr_t SendNotification(PI_HWND window, uint32_t message, const PXP_Notification& record) = 0;
    virtual void DestroyWindow(PI_HWND window) = 0;
    virtual bool IsWindowVisible(PI_HWND window) = 0;
    // Sizes the new pane to the parent's client area and shows it.
    virtual void FitToParent(PI_HWND window, PI_HWND parent) = 0;
};

// Sets the host's fourteen pane callbacks handed in every start record; unset slots answer -4.
void SetPaneHostCallbacks(const PXP_HostCallbacks& callbacks);

class CPaneInfo {
public:
    static constexpr uint16_t kFirstCommand = 2601;
    static constexpr const char* kNotificationMessageName = "Vyk Pane Extension Plug-in Notification Message";
    // The id of the registered notification message (the same for every pane of the process).
    static uint32_t NotificationMessage();
    // 1, 2 or 0 from the pane's flags.
    static int PlacementFromFlags(uint32_t flags);

    CPaneInfo(PX_PlugIn* plugIn, int paneIndex, uint16_t command);
    ~CPaneInfo();
    CPaneInfo(const CPaneInfo&) = delete;
    CPaneInfo& operator=(const CPaneInfo&) = delete;

    PX_PlugIn* GetPlugIn() const { return plugIn_; }
    int GetPaneIndex() const { return paneIndex_; }
    uint16_t GetCommand() const { return command_; }
    int GetPlacement() const { return placement_; }
    int GetIconIndex() const { return iconIndex_; }
    uint32_t GetValue() const { return value_; }
    PI_HWND GetPaneWindow() const { return window_; }
    std::wstring GetPaneName() const;
    const std::wstring& GetPlugInPath() const { return plugIn_->GetFilePath(); }

    // True when the plug-in created the pane's window; the item then holds a reference.
    bool StartPane(void* hostContext, PI_HWND parent, IPaneWindowHost* host);
    bool QueryClose(IPaneWindowHost* host);
    // Closes the window when the pane may close; releases the plug-in. True when closed.
    bool ClosePane(IPaneWindowHost* host);
    bool PreTranslateMessage(const PI_Message& message);

private:
    PX_PlugIn* plugIn_;
    int paneIndex_;
    uint16_t command_;
    int placement_ = 0;
    int iconIndex_ = 0;
    uint32_t value_ = 0;
    PI_HWND window_ = nullptr;
};

class CPaneExtensions {
public:
    explicit CPaneExtensions(IPaneWindowHost* host = nullptr) : host_(host) {}

    // One item per pane of every loaded pane plug-in; keeps the host context for starting them.
    void Build(CPlugInManager& manager, void* hostContext);
    int GetCount() const { return int(items_.size()); }
    CPaneInfo* GetAt(int index) const;
    CPaneInfo* FindByCommand(uint16_t command) const;
    bool StartPaneByCommand(PI_HWND parent, uint16_t command);
    bool StartPane(PI_HWND parent, uint16_t command) { return StartPaneByCommand(parent, command); }
    PI_HWND GetPaneWindowByCommand(uint16_t command) const;
    PI_HWND GetPaneWindow(uint16_t command) const { return GetPaneWindowByCommand(command); }
    bool PreTranslatePaneMessage(const PI_Message& message);
    // Closes the pane with that window; true when closed.
    bool ClosePaneExtension(PI_HWND window);
    void RefreshVisiblePanes();
    // Update kind 11 asks the visible panes to refresh.
    void OnUpdate(int kind) {
        if (kind == 11) RefreshVisiblePanes();
    }

private:
    IPaneWindowHost* host_;
    void* hostContext_ = nullptr;
    std::vector<std::unique_ptr<CPaneInfo>> items_;
};
