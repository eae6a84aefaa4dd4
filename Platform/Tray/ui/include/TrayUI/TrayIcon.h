// The program's icon in the notification area. Three back ends: the toolkit's status icon where
// the desktop has a system tray (clicks and a pop-up menu), an application indicator where a
// StatusNotifierWatcher runs on the session bus (a menu only), or none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/icon.h>

namespace tray {

enum class Backend { StatusIcon, Indicator, None };

// The first back end that can show an icon.
Backend ChooseBackend(bool statusIconAvailable, bool watcherPresent);
// True when "org.kde.StatusNotifierWatcher" has an owner on the bus at `busAddress` (the session
// bus when empty). Gives up after a short time, so a hung bus never holds the start.
bool HasStatusNotifierWatcher(const std::string& busAddress = {});
// ChooseBackend for this desktop.
Backend DetectBackend();

struct MenuItem {
    int command = 0;  // 0 for a separator
    std::wstring text;
    bool enabled = true;
    bool isDefault = false;  // shown bold
};

// What the icon reports; every call comes on the user-interface thread.
struct Handlers {
    std::function<void()> leftDown;
    std::function<void()> doubleClick;
    // The menu's items, asked for each time it opens (the indicator asks once per Add).
    std::function<std::vector<MenuItem>()> menu;
    std::function<void(int command)> command;
};

// Both back ends come back on their own when the panel restarts, and only while shown: an icon
// that was removed stays away.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Shows the icon with `tip`, or updates it; false when the desktop took none.
    virtual bool Add(const wxIcon& icon, const std::wstring& tip) = 0;
    virtual bool Remove() = 0;
    virtual bool IsShown() const = 0;
    virtual Backend Kind() const = 0;
};

// Null for Backend::None. `id` names the program to the panel (each program its own);
// `iconFolder` is a private folder where the indicator back end may write the icon it names to
// the panel.
std::unique_ptr<TrayIcon> CreateTrayIcon(Backend backend, Handlers handlers, const std::string& id,
                                         const std::string& iconFolder = {});

}  // namespace tray
