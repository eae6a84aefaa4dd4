// The develop menu's changing part: the presets listed from position 4 (command i + 1 for the
// i-th, its "&" doubled, checked when it is the current settings), manage presets only with
// presets, paste only with settings on the clipboard, last used only when they are stored.
#pragma once

#include <string>
#include <vector>

inline constexpr int kCopySettingsCommand = 27223, kPasteSettingsCommand = 27224, kSavePresetCommand = 27225,
                     kManagePresetsCommand = 27227, kResetToOriginalCommand = 27231, kResetAllCommand = 27232,
                     kLastUsedCommand = 27234;
// The context menu's.
inline constexpr int kExpandAllCommand = 27382, kAutoCollapseCommand = 27384, kCollapseAllCommand = 27385;
inline constexpr unsigned kDevelopMenuId = 27348, kDevelopContextMenuId = 27379;
inline constexpr int kFirstPresetPosition = 4;

class DevelopPageCore;

struct DevelopMenuPlan {
    struct Preset {
        int command = 0;
        std::wstring label;  // "&" doubled
        std::wstring name;   // as stored
        bool checked = false;
    };
    std::vector<Preset> presets;
    bool manage = false, paste = false, lastUsed = false;
};

// Doubles every "&" so that a menu shows it.
std::wstring MenuLabelOf(const std::wstring& name);
DevelopMenuPlan PlanDevelopMenu(DevelopPageCore& page);
