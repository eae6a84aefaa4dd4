// The viewer frame's keyboard shortcuts: the table of its bundle or of the stored chrome made the
// frame's accelerator table (Escape's command following full screen), the shared range
// (8000-9500) another viewer's customisation hands over, and the category keys rebuilt at most
// once per delay (timer 105). It reaches the frame through IViewerCommandHost.
#pragma once

#include <map>
#include <vector>

#include "Chrome/ToolBarModel.h"
#include "Viewer/ViewerRules.h"

class IViewerCommandHost;
class ResourceModule;

class ViewerShortcuts {
public:
    explicit ViewerShortcuts(IViewerCommandHost& host) : m_host(host) {}

    // Table 552 of `resources`, or F11 and Escape when it has none.
    static std::vector<ShortcutEntry> Load(const ResourceModule* resources);
    // The keys become the frame's accelerator table.
    void Set(std::vector<ShortcutEntry> shortcuts);
    // The table again (Escape's command follows full screen).
    void Refresh() { Set(m_shortcuts); }
    const std::vector<ShortcutEntry>& Get() const { return m_shortcuts; }
    // Shared shortcuts (8000-9500) of another viewer's customisation replace this frame's own.
    void TakeShared(const std::vector<ShortcutEntry>& shared);
    // The category keys are rebuilt after the delay, however often they are asked for meanwhile.
    void ScheduleCategoryUpdate();
    // Timer 105 fired.
    void OnCategoryTimer();
    // How many times the category accelerators were rebuilt.
    int CategoryRebuilds() const { return m_accelRebuilds; }

private:
    IViewerCommandHost& m_host;
    std::vector<ShortcutEntry> m_shortcuts;
    CAccelRebuildLimiter m_accelLimiter;
    int m_accelRebuilds = 0;
    std::map<int, void*> m_categoryCommands;  // command id -> category (from 8000)
};
