// The frames' top strip, in wxAUI dock layer 0: one button per top-level menu, each opening a
// native pop-up built from the menu model, with the mode bar at the strip's right end. Our own
// strip because GTK's menu bar can neither take the scheme's colours nor host a child window.
#pragma once

#include <optional>

#include <wx/aui/auibar.h>
#include <wx/control.h>

#include "Chrome/MenuModel.h"
#include "ChromeUI/ModeBar.h"
#include "Win/WinTypes.h"

class CLumvueMenuBar : public wxAuiToolBar {
public:
    CLumvueMenuBar(wxWindow* parent, const MenuModel& menus, FrameKind kind);

    // Rebuilds the buttons from a fresh menu, adapted to the command table.
    void SetMenus(MenuModel menus, const MenuCommandTable* table = nullptr,
                  const std::vector<ExtensionCommand>* extra = nullptr);
    const MenuModel& GetMenus() const { return m_menus; }
    // Opens top-level menu `index` under its button.
    void OpenMenu(size_t index);
    // The menu whose mnemonic (the letter after '&') is `key`, if any.
    std::optional<size_t> MenuForMnemonic(wxChar key) const;
    // A native pop-up of these items.
    static wxMenu* BuildMenu(const std::vector<MenuItem>& items);

    void SetBackgroundEnabled(bool on) { m_background = on; }
    bool IsBackgroundEnabled() const { return m_background; }
    void SetBackgroundChoice(int choice) { m_choice = choice; }
    std::optional<COLORREF> GetBackgroundColor() const;

protected:
    // A new menu rebuilds the buttons through the most derived strip, which keeps its own parts.
    virtual void Rebuild();

    MenuModel m_menus;
    FrameKind m_kind;
    bool m_background = true;
    int m_choice = 2;
};

class CLumvueMenuAndModeBar : public CLumvueMenuBar {
public:
    // Alt+mnemonics of the frame open the strip's menus.
    CLumvueMenuAndModeBar(wxWindow* frame, const MenuModel& menus, FrameKind kind);
    void SetMode(int mode) { m_modeBar->SetMode(mode); }
    CModeBar* GetModeBar() const { return m_modeBar; }

private:
    void Rebuild() override;
    CModeBar* m_modeBar;
};
