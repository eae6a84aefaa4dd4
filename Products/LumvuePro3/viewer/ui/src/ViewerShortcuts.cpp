// The viewer frame's keyboard shortcuts and its category keys.
#include "ViewerUI/ViewerShortcuts.h"

#include <algorithm>
#include <string>

#include <wx/accel.h>
#include <wx/frame.h>

#include "Foundation/ResourceModule.h"
#include "Viewer/FrameChrome.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"

namespace {

constexpr int kCategoryAccelDelayMs = 200;

// The viewer's keys when the bundle has no table 552: F11 full screen, Escape back to manage mode.
std::vector<ShortcutEntry> DefaultShortcuts() {
    return {{wxACCEL_NORMAL, WXK_F11, kCommandFullScreen}, {wxACCEL_NORMAL, WXK_ESCAPE, kCommandManageMode}};
}

}  // namespace

std::vector<ShortcutEntry> ViewerShortcuts::Load(const ResourceModule* resources) {
    std::vector<uint8_t> bytes;
    if (!resources || !resources->LoadData(kViewerAccelerators, bytes)) return DefaultShortcuts();
    const std::string text(bytes.begin(), bytes.end());
    const auto parsed = ParseShortcuts(wxString::FromUTF8(text).ToStdWstring());
    return parsed ? *parsed : DefaultShortcuts();
}

void ViewerShortcuts::Set(std::vector<ShortcutEntry> shortcuts) {
    m_shortcuts = std::move(shortcuts);
    std::vector<wxAcceleratorEntry> entries;
    for (const ShortcutEntry& s : m_shortcuts) {
        int command = s.command;
        // Escape leaves full screen there, else returns to the manage mode.
        if (s.key == WXK_ESCAPE && s.flags == wxACCEL_NORMAL &&
            (command == kCommandManageMode || command == kCommandLeaveFullScreen))
            command = EscapeCommand(m_host.Frame().IsFullScreen());
        entries.emplace_back(s.flags, s.key, command);
    }
    m_host.Frame().SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

void ViewerShortcuts::TakeShared(const std::vector<ShortcutEntry>& shared) {
    std::vector<ShortcutEntry> keys = shared;
    const std::vector<ShortcutEntry> own = ShareableShortcuts(m_shortcuts);
    for (const ShortcutEntry& s : m_shortcuts)
        if (std::find(own.begin(), own.end(), s) == own.end()) keys.push_back(s);
    Set(std::move(keys));
}

void ViewerShortcuts::ScheduleCategoryUpdate() {
    if (m_accelLimiter.Request()) m_host.StartTimer(kTimerCategoryAccel, kCategoryAccelDelayMs);
}

void ViewerShortcuts::OnCategoryTimer() {
    // The category keys come with the properties pane's category tree; the command map is
    // rebuilt from what it numbers.
    ++m_accelRebuilds;
    m_categoryCommands.clear();
    if (m_accelLimiter.Fired()) m_host.StartTimer(kTimerCategoryAccel, kCategoryAccelDelayMs);
}
