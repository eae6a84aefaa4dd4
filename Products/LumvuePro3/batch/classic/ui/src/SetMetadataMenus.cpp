#include "BatchClassicUI/SetMetadataMenus.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "PropertiesUI/PropertyPickers.h"

using namespace BatchSetMetadata;

namespace {

// The toolkit's menu ids stop below 32767: the commands from 32768 take ids of their own.
constexpr int kHighCommand = 32768, kHighCommandMenuID = 30000;

int MenuID(int command) { return command >= kHighCommand ? command - kHighCommand + kHighCommandMenuID : command; }

int CommandOf(int menuID) {
    return menuID >= kHighCommandMenuID && menuID < kHighCommandMenuID + 16 ? menuID - kHighCommandMenuID + kHighCommand
                                                                              : menuID;
}

// A list of entries as a sub-menu, greyed when it is empty.
void AppendList(wxMenu& menu, const wxString& title, const std::vector<MenuEntry>& entries) {
    auto* list = new wxMenu;
    for (const MenuEntry& entry : entries) list->Append(entry.command, entry.text);
    wxMenuItem* item = menu.AppendSubMenu(list, title);
    item->Enable(!entries.empty());
}

}  // namespace

std::unique_ptr<wxMenu> BuildSetMetadataTextMenu(const TextMenu& menu, bool canEditStoredTexts) {
    auto popup = std::make_unique<wxMenu>();
    AppendList(*popup, L"Recently Used", menu.recent);
    popup->AppendSeparator();
    AppendList(*popup, L"Stored Text", menu.stored);
    popup->Append(MenuID(kCommandEditStoredTexts), L"Edit Stored Text...")->Enable(canEditStoredTexts);
    popup->AppendSeparator();
    if (menu.hasLookup) {
        AppendList(*popup, L"Values", menu.lookup);
        popup->AppendSeparator();
    }
    popup->Append(MenuID(kCommandInsertFields), L"Insert Fields...");
    return popup;
}

std::unique_ptr<wxMenu> BuildSetMetadataFieldMenu(const FieldMenu& menu) {
    auto popup = std::make_unique<wxMenu>();
    AppendList(*popup, L"Value of Field", menu.fields);
    popup->Append(MenuID(kCommandOwnValue), L"Own Value")->Enable(menu.ownValueEnabled);
    return popup;
}

CSetMetadataMenuHost::CSetMetadataMenuHost(wxWindow* parent, const wxPoint& screenPoint, IFieldControls& controls,
                                           CDataManager* manager, StoredTextEditor editor)
    : m_parent(parent), m_point(screenPoint), m_controls(controls), m_manager(manager), m_editor(std::move(editor)) {}

int CSetMetadataMenuHost::Track(wxMenu& menu) {
    const int command = m_parent->GetPopupMenuSelectionFromUser(menu, m_parent->ScreenToClient(m_point));
    return command == wxID_NONE ? 0 : CommandOf(command);
}

int CSetMetadataMenuHost::TrackTextMenu(const TextMenu& menu) {
    return Track(*BuildSetMetadataTextMenu(menu, bool(m_editor)));
}

int CSetMetadataMenuHost::TrackFieldMenu(const FieldMenu& menu) { return Track(*BuildSetMetadataFieldMenu(menu)); }

bool CSetMetadataMenuHost::PickFields(std::vector<int32_t>& groups, std::vector<int32_t>& fields) {
    CMultiplePropertyPickerDialog picker(m_manager, m_parent);
    if (picker.ShowModal() != wxID_OK) return false;
    groups = picker.m_resultGroups;
    fields = picker.m_resultFields;
    return true;
}

void CSetMetadataMenuHost::EditStoredTexts(ITextList& texts) {
    if (m_editor) m_editor(texts, m_parent);
}
