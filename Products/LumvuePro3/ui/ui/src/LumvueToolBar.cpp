#include "ChromeUI/LumvueToolBar.h"

#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueVisualStyle.h"

CLumvueToolBar::CLumvueToolBar(wxWindow* parent, wxWindowID id, long style)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, style) {
    SetArtProvider(new CLumvueToolBarArt);
    ToolBarList::Instance().Add(this);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CLumvueToolBar::OnDropDown, this);
}

CLumvueToolBar::~CLumvueToolBar() { ToolBarList::Instance().Remove(this); }

std::optional<int> CLumvueToolBar::GetButtonCommand(int index) const {
    const wxAuiToolBarItem* item = FindToolByIndex(index);
    if (!item) return std::nullopt;
    return item->GetId();
}

std::optional<COLORREF> CLumvueToolBar::GetBackgroundColor() const {
    const COLORREF colour = GetUiBarBackgroundChoice(m_choice);
    return colour == CLR_INVALID ? std::nullopt : std::optional<COLORREF>(colour);
}

wxAuiToolBarItem* CLumvueToolBar::AddCommand(int command, const wxBitmapBundle& image,
                                             const wxString& resourceString) {
    const ToolButtonFlags flags = ParseToolButtonString(resourceString.ToStdWstring());
    const size_t tipEnd = resourceString.find('\n');
    const wxString tip = resourceString.substr(0, tipEnd);
    int id = command;
    if (flags.dropDownMenu >= 0 && DropDownButtonCommand(command) < 0) id = wxWindow::NewControlId();
    const wxString label = flags.showText ? wxString(flags.text) : wxString();
    wxAuiToolBarItem* item = AddTool(id, label, flags.hideImage ? wxBitmapBundle() : image, tip);
    if (flags.dropDownMenu >= 0) {
        SetToolDropDown(id, true);
        m_dropDownMenus[id] = flags.dropDownMenu;
    }
    return item;
}

int CLumvueToolBar::DropDownMenuOf(int command) const {
    const auto it = m_dropDownMenus.find(command);
    return it == m_dropDownMenus.end() ? -1 : it->second;
}

void CLumvueToolBar::OnDropDown(wxAuiToolBarEvent& event) {
    const int subMenu = DropDownMenuOf(event.GetId());
    // A button that only opens its menu opens it on a click anywhere; the others on the arrow.
    const bool opens = subMenu >= 0 && (event.IsDropDownClicked() || DropDownButtonCommand(event.GetId()) < 0);
    if (!opens || !m_menus) {
        event.Skip();
        return;
    }
    if (wxMenu* menu = m_menus(subMenu)) {
        const wxRect rect = GetToolRect(event.GetId());
        PopupMenu(menu, rect.GetBottomLeft());
        delete menu;
    }
}

std::vector<int> CLumvueToolBar::AddOnlinePrintButtons(const std::optional<std::wstring>& endings) {
    std::vector<int> added;
    const int printIndex = GetToolPos(2106);
    if (printIndex == wxNOT_FOUND || !m_commands) return added;
    auto onThisBar = [this](int command) { return FindTool(command) != nullptr; };
    auto onSomeBar = [](int command) {
        std::vector<ToolButtonRef> found;
        return ToolBarList::Instance().FindCommandButtons(command, found) > 0;
    };
    added = OnlinePrintCommands(*m_commands, endings, onThisBar, onSomeBar);
    int at = printIndex + 1;
    for (int command : added) {
        std::vector<ToolButtonRef> found;
        ToolBarList::Instance().FindCommandButtons(command, found);
        const auto* source = static_cast<const CLumvueToolBar*>(found.front().bar);
        m_items.Insert(*source->FindToolByIndex(found.front().index), size_t(at++));
    }
    if (!added.empty()) Realize();
    return added;
}

void CLumvueStretchedToolBar::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    const int parentWidth = GetParent() ? GetParent()->GetClientSize().x : width;
    CLumvueToolBar::DoSetSize(x, y, StretchedBarWidth(width, parentWidth), height, sizeFlags);
}

wxAuiToolBarItem* CVykToolbarLabel::Add(wxAuiToolBar& bar, int command, const wxString& text) {
    // The program's tool-bar art draws labels in the bar's text colour, enabled or not.
    return bar.AddLabel(command, text);
}
