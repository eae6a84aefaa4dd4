// The tool bars' customisation dialog: the commands by menu, the bar's buttons to add, remove,
// reorder and reset, and keyboard shortcuts. On closing it hands the shortcuts of commands 8000
// to 9500 to the frames of its kind.
#pragma once

#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "Chrome/MenuModel.h"

class wxChoice;
class wxListBox;
class wxTextCtrl;

class CLumvueToolbarCustomize : public wxDialog {
public:
    using ShareShortcuts = std::function<void(int frameKind, const std::vector<ShortcutEntry>&)>;

    // `buttons` and `defaults` are command lists (0 a separator); `frameKind` 0 browser, 1 viewer.
    CLumvueToolbarCustomize(wxWindow* parent, const MenuModel& menus, std::vector<int> buttons,
                            std::vector<int> defaults, std::vector<ShortcutEntry> shortcuts, int frameKind,
                            ShareShortcuts share);
    ~CLumvueToolbarCustomize() override;

    const std::vector<int>& GetButtons() const { return m_buttons; }
    const std::vector<ShortcutEntry>& GetShortcuts() const { return m_shortcuts; }

    // What the dialog's controls do, callable from tests.
    void SelectMenu(int index);
    void SelectCommand(int index);
    void SelectButton(int index);
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int delta);
    void Reset();
    // Assigns a key like "Ctrl+Shift+K" to the selected command; false when it does not parse.
    bool AssignKey(const wxString& key);

private:
    void FillCommands();
    void FillButtons();
    wxString NameOf(int command) const;

    MenuModel m_menus;
    std::vector<int> m_buttons, m_defaults;
    std::vector<ShortcutEntry> m_shortcuts;
    std::vector<int> m_listed;  // the commands of the selected menu
    int m_kind;
    ShareShortcuts m_share;
    wxChoice* m_menuChoice;
    wxListBox* m_commands;
    wxListBox* m_bar;
    wxTextCtrl* m_key;
};
