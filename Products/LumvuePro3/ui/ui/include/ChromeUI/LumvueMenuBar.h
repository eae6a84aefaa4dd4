// The frames' top strip, in wxAUI dock layer 0: one button per top-level menu, each opening a
// native pop-up built from the menu model, with the mode bar at the strip's right end. Our own
// strip because GTK's menu bar can neither take the scheme's colours nor host a child window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // Opens top-level menu `index` under its button, as the fillers leave it; a menu they leave
    // without an entry does not open.
    void OpenMenu(size_t index);
    // A frame's hook that runs just before one of its menus opens: it fills or trims the menu's
    // entries (dynamic lists, entries that depend on what is loaded now). It gets a copy of the
    // top-level menu and then of every pop-up inside it, outer first, so that a pop-up a filler
    // adds is visited too; the strip's menu model stays as it was set. Fillers run in the order
    // they were added.
    using MenuFiller = std::function<void(std::vector<MenuItem>& popup)>;
    void AddMenuFiller(MenuFiller filler) { m_fillers.push_back(std::move(filler)); }
    // The entries menu `index` opens with: the model's after every filler, the separators that
    // the fillers left at either end or doubled removed. Empty: the menu does not open.
    std::vector<MenuItem> PrepareMenuItems(size_t index) const;
    // The menu whose mnemonic (the letter after '&') is `key`, if any.
    std::optional<size_t> MenuForMnemonic(wxChar key) const;
    // A native pop-up of these items: default items drawn bold, items of a program with its icon.
    static wxMenu* BuildMenu(const std::vector<MenuItem>& items);
    // The toolkit's menus have no default item: the item of `command` is drawn bold, keeping its
    // access letter.
    static void DrawAsDefaultItem(wxMenu& menu, int command);
    // Shows `menu` (kept by the caller) at `at` of `from` over the frame that holds it, which gets
    // its commands and updates its entries; the test event log names it `title` while it is open.
    static void PopupOverFrame(wxWindow& from, wxMenu* menu, const wxPoint& at, const std::string& title);
    // The entries of a native pop-up (ids, texts, check items, pop-ups; not the enabled states).
    static std::vector<MenuItem> ItemsOf(const wxMenu& menu);
    // Runs a frame's hook over a native pop-up before it opens: the pop-up is made again from the
    // entries the hook leaves, so enabled states are set afterwards.
    static void HookMenu(std::unique_ptr<wxMenu>& menu, const MenuHook& hook);

    void SetBackgroundEnabled(bool on) { m_background = on; }
    bool IsBackgroundEnabled() const { return m_background; }
    void SetBackgroundChoice(int choice) { m_choice = choice; }
    std::optional<COLORREF> GetBackgroundColor() const;

protected:
    // A new menu rebuilds the buttons through the most derived strip, which keeps its own parts.
    virtual void Rebuild();

    MenuModel m_menus;
    std::vector<MenuFiller> m_fillers;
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
