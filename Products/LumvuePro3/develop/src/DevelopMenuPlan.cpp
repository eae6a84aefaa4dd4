/*
 * Builds the contents of the develop menu from the page's presets and from what can be pasted or
 * reused.
 */
#include "DevelopMode/DevelopMenuPlan.h"

#include "DevelopMode/DevelopPageCore.h"

std::wstring MenuLabelOf(const std::wstring& name) {
    std::wstring label;
    for (wchar_t c : name) {
        label += c;
        // Windows menus take a single ampersand as a shortcut mark, so "A&B" becomes "A&&B".
        if (c == L'&') label += L'&';
    }
    return label;
}

DevelopMenuPlan PlanDevelopMenu(DevelopPageCore& page) {
    DevelopMenuPlan plan;
    int command = 1;
    for (const std::wstring& name : page.PresetNames())
        plan.presets.push_back({command++, MenuLabelOf(name), name, page.IsPresetCurrent(name)});
    plan.manage = !plan.presets.empty();
    plan.paste = page.CanPaste();
    plan.lastUsed = page.HasLastUsedSettings();
    return plan;
}
