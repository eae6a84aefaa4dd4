/*
 * Runs a dialog for editing a tool bar's buttons and the keyboard shortcuts of commands. The edits
 * are made on the vectors m_buttons and m_shortcuts, and the list boxes are refilled from the
 * data, so row n of m_commands is m_listed[n] and row n of m_bar is m_buttons[n]. SelectMenu
 * decides which commands are listed, and AddSelected and AssignKey act on the row selected there.
 * The shortcuts are handed to the share callback when the dialog is destroyed.
 */
#include "ChromeUI/LumvueToolbarCustomize.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "Chrome/ToolBarModel.h"
#include "Foundation/ResourceModule.h"

namespace {

// Walks the menu depth first, so commands come out in the order they are read on screen. A popup
// adds its contents but not itself, and items with command 0 are dropped.
void CollectCommands(const std::vector<MenuItem>& items, std::vector<int>& out) {
    for (const MenuItem& item : items) {
        if (item.popup) {
            CollectCommands(item.items, out);
        } else if (!item.separator && item.command) {
            out.push_back(item.command);
        }
    }
}

// Returns the first match in depth-first order, or null. The pointer leads into the given vector
// and is valid as long as that is not changed.
const MenuItem* FindCommand(const std::vector<MenuItem>& items, int command) {
    for (const MenuItem& item : items) {
        if (!item.popup && !item.separator && item.command == command) return &item;
        if (const MenuItem* inner = FindCommand(item.items, command)) return inner;
    }
    return nullptr;
}

}  // namespace

CLumvueToolbarCustomize::CLumvueToolbarCustomize(wxWindow* parent, const MenuModel& menus, std::vector<int> buttons,
                                                 std::vector<int> defaults, std::vector<ShortcutEntry> shortcuts,
                                                 int frameKind, ShareShortcuts share)
    : wxDialog(parent, wxID_ANY, "Customize", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_menus(menus),
      m_buttons(std::move(buttons)),
      m_defaults(std::move(defaults)),
      m_shortcuts(std::move(shortcuts)),
      m_kind(frameKind),
      m_share(std::move(share)) {
    m_menuChoice = new wxChoice(this, wxID_ANY);
    for (const MenuItem& menu : m_menus.menus) {
        wxString text(menu.text);
        // Removes the mnemonic marker, so "&File" is shown as "File".
        text.Replace("&", "");
        m_menuChoice->Append(text);
    }
    m_commands = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 200));
    m_bar = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 200));
    m_key = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    auto* add = new wxButton(this, wxID_ADD);
    auto* remove = new wxButton(this, wxID_REMOVE);
    auto* up = new wxButton(this, wxID_UP);
    auto* down = new wxButton(this, wxID_DOWN);
    auto* reset = new wxButton(this, wxID_ANY, "Reset");
    auto* assign = new wxButton(this, wxID_ANY, "Assign");

    auto* actions = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : {add, remove, up, down, reset}) actions->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_menuChoice, 0, wxEXPAND | wxBOTTOM, 4);
    left->Add(m_commands, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);
    lists->Add(actions, 0, wxALL, 6);
    lists->Add(m_bar, 1, wxEXPAND | wxALL, 6);
    auto* keys = new wxBoxSizer(wxHORIZONTAL);
    keys->Add(m_key, 1, wxEXPAND | wxRIGHT, 4);
    keys->Add(assign);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(lists, 1, wxEXPAND);
    column->Add(keys, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    column->Add(CreateStdDialogButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);

    m_menuChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { SelectMenu(e.GetSelection()); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
    up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); });
    down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    assign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AssignKey(m_key->GetValue()); });
    // The button sits inside the dialog and its command event travels up to it, so the handler can
    // be bound here by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
    // Filling comes last because both calls write to list boxes created above. With no menus the
    // command list stays empty.
    if (!m_menus.menus.empty()) SelectMenu(0);
    FillButtons();
}

CLumvueToolbarCustomize::~CLumvueToolbarCustomize() {
    // The other frames of this kind take the shared shortcuts.
    if (m_share) m_share(m_kind, ShareableShortcuts(m_shortcuts));
}

// Tries the sources in turn: the menu text, the button text in the resource string, that string up
// to its first newline, and last the number itself, so a row is not left blank. Command 0 is a
// separator and gets dashes.
wxString CLumvueToolbarCustomize::NameOf(int command) const {
    if (command == 0) return "----";
    const MenuItem* item = FindCommand(m_menus.menus, command);
    wxString text = item ? wxString(item->text) : wxString();
    if (text.empty()) {
        // A button no menu lists (a drop-down that only opens its menu): the text its string gives.
        const std::wstring string = LoadResourceString(nullptr, UINT(command));
        const std::wstring buttonText = ParseToolButtonString(string).text;
        text = !buttonText.empty() ? buttonText : string.substr(0, string.find(L'\n'));
    }
    if (text.empty()) text = wxString::Format("%d", command);
    text.Replace("&", "");
    return text;
}

void CLumvueToolbarCustomize::SelectMenu(int index) {
    m_listed.clear();
    // An index out of range leaves m_listed empty, and the command list is then cleared.
    if (index >= 0 && size_t(index) < m_menus.menus.size()) CollectCommands(m_menus.menus[size_t(index)].items, m_listed);
    // Setting the selection from code sends no wxEVT_CHOICE, so this does not call SelectMenu
    // again.
    m_menuChoice->SetSelection(index);
    FillCommands();
}

void CLumvueToolbarCustomize::FillCommands() {
    m_commands->Clear();
    for (int command : m_listed) m_commands->Append(NameOf(command));
}

// Clear drops the selection, so the row number is saved and set again if it still exists. After
// removing row 1 of 3, row 1 stays selected and is now the following button; after removing row 2,
// the last, nothing is selected.
void CLumvueToolbarCustomize::FillButtons() {
    const int selected = m_bar->GetSelection();
    m_bar->Clear();
    for (int command : m_buttons) m_bar->Append(NameOf(command));
    if (selected != wxNOT_FOUND && selected < int(m_buttons.size())) m_bar->SetSelection(selected);
}

void CLumvueToolbarCustomize::SelectCommand(int index) { m_commands->SetSelection(index); }

void CLumvueToolbarCustomize::SelectButton(int index) { m_bar->SetSelection(index); }

void CLumvueToolbarCustomize::AddSelected() {
    const int index = m_commands->GetSelection();
    if (index == wxNOT_FOUND) return;
    const int command = m_listed[size_t(index)];
    if (std::find(m_buttons.begin(), m_buttons.end(), command) != m_buttons.end()) return;  // once per bar
    const int at = m_bar->GetSelection();
    // The new button goes after the selected one, or at the end without a selection. The selected
    // row does not move, so with A selected, adding X and then Y gives A, Y, X.
    m_buttons.insert(at == wxNOT_FOUND ? m_buttons.end() : m_buttons.begin() + at + 1, command);
    FillButtons();
}

void CLumvueToolbarCustomize::RemoveSelected() {
    const int at = m_bar->GetSelection();
    if (at == wxNOT_FOUND) return;
    m_buttons.erase(m_buttons.begin() + at);
    FillButtons();
}

void CLumvueToolbarCustomize::MoveSelected(int delta) {
    const int at = m_bar->GetSelection();
    const int to = at + delta;
    // The test of at is needed besides the range test: with no selection at is -1, and moving down
    // would give to = 0, which is in range.
    if (at == wxNOT_FOUND || to < 0 || to >= int(m_buttons.size())) return;
    std::swap(m_buttons[size_t(at)], m_buttons[size_t(to)]);
    FillButtons();
    // FillButtons selects the old row again, so the selection is moved here to follow the button;
    // repeated clicks then keep moving the same one.
    m_bar->SetSelection(to);
}

void CLumvueToolbarCustomize::Reset() {
    // The defaults are copied and not moved, so Reset can be used again. Shortcuts are not
    // touched.
    m_buttons = m_defaults;
    FillButtons();
}

// Returns false and leaves the shortcuts as they were when no command is selected or the text,
// such as "Ctrl+S", cannot be parsed.
bool CLumvueToolbarCustomize::AssignKey(const wxString& key) {
    const int index = m_commands->GetSelection();
    wxAcceleratorEntry entry;
    if (index == wxNOT_FOUND || !entry.FromString(key) || !entry.IsOk()) return false;
    const int command = m_listed[size_t(index)];
    // A key serves one command: its older use goes.
    std::erase_if(m_shortcuts, [&](const ShortcutEntry& s) {
        // The command's former key goes as well, so a command has one key. With Ctrl+S for A and
        // Ctrl+T for B, giving Ctrl+S to B leaves a single entry, Ctrl+S for B, and A has none.
        return (s.flags == entry.GetFlags() && s.key == entry.GetKeyCode()) || s.command == command;
    });
    m_shortcuts.push_back({entry.GetFlags(), entry.GetKeyCode(), command});
    return true;
}
