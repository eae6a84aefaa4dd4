/*
 * Turns command ids and resource strings into tool-bar buttons and keeps the drop-down data that a
 * wxAUI item has no field for. ApplyFlags parses a string and files the menu number, the title and
 * sometimes a substitute tool id in maps, which OnDropDown and OnReset read later. The bar is in
 * ToolBarList for as long as it lives, and AddOnlinePrintButtons searches that list to copy
 * buttons from other bars. OnReset runs both steps again over the items the bar holds at that
 * moment.
 */
#include "ChromeUI/LumvueToolBar.h"

#include <algorithm>

#include <wx/menu.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "Foundation/ResourceModule.h"

CLumvueToolBar::CLumvueToolBar(wxWindow* parent, wxWindowID id, long style)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, style) {
    // wxAuiToolBar owns its art provider and deletes it, so the object must not be shared with
    // another bar.
    SetArtProvider(new CLumvueToolBarArt);
    ToolBarList::Instance().Add(this);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CLumvueToolBar::OnDropDown, this);
}

// Without this the list would keep a pointer to a destroyed bar, and FindCommandButtons searches
// go through that list.
CLumvueToolBar::~CLumvueToolBar() { ToolBarList::Instance().Remove(this); }

std::optional<int> CLumvueToolBar::GetButtonCommand(int index) const {
    const wxAuiToolBarItem* item = FindToolByIndex(index);
    if (!item) return std::nullopt;
    return item->GetId();
}

// CLR_INVALID stands for "no colour of its own" and becomes an empty optional, which makes the art
// fall back to the gradient.
std::optional<COLORREF> CLumvueToolBar::GetBackgroundColor() const {
    const COLORREF colour = GetUiBarBackgroundChoice(m_choice);
    return colour == CLR_INVALID ? std::nullopt : std::optional<COLORREF>(colour);
}

wxAuiToolBarItem* CLumvueToolBar::AddCommand(int command, const wxBitmapBundle& image,
                                             const wxString& resourceString) {
    // The tip is the part before the first newline: "Print\nMore" gives "Print". With no newline,
    // find returns npos and the whole string is taken.
    const wxString tip = resourceString.substr(0, resourceString.find('\n'));
    wxAuiToolBarItem* item = AddTool(command, wxString(), image, tip);
    if (item) ApplyFlags(*item, command, resourceString);
    return item;
}

void CLumvueToolBar::ApplyFlags(wxAuiToolBarItem& item, int command, const wxString& resourceString) {
    const ToolButtonFlags flags = ParseToolButtonString(resourceString.ToStdWstring());
    if (flags.dropDownMenu >= 0) {
        // A command without a drop-down command of its own gets a fresh tool id, and
        // m_menuOnlyCommands remembers which command it stood for. The id comparison keeps an item
        // that was already renumbered from getting a second id.
        if (DropDownButtonCommand(command) < 0 && item.GetId() == command) {
            item.SetId(wxWindow::NewControlId());
            m_menuOnlyCommands[item.GetId()] = command;
        }
        item.SetHasDropDown(true);
        // Both maps are keyed by the id the item has now, so these lines must stay after the
        // renumbering above.
        m_dropDownMenus[item.GetId()] = flags.dropDownMenu;
        m_dropDownTitles[item.GetId()] = wxString(flags.text).utf8_string();
    }
    if (flags.hideImage) item.SetBitmap(wxBitmapBundle());
    if (flags.showText) item.SetLabel(flags.text);
}

// Maps a substitute id back to its command; an id that was never replaced is its own command.
int CLumvueToolBar::CommandOfTool(int id) const {
    const auto it = m_menuOnlyCommands.find(id);
    return it == m_menuOnlyCommands.end() ? id : it->second;
}

int CLumvueToolBar::DropDownMenuOf(int command) const {
    const auto it = m_dropDownMenus.find(command);
    return it == m_dropDownMenus.end() ? -1 : it->second;
}

void CLumvueToolBar::OnDropDown(wxAuiToolBarEvent& event) {
    const int subMenu = DropDownMenuOf(event.GetId());
    // A button that only opens its menu opens it on a click anywhere; the others on the arrow.
    const bool opens = subMenu >= 0 && (event.IsDropDownClicked() || DropDownButtonCommand(event.GetId()) < 0);
    // Skipping passes the event on to other handlers when there is no menu to open or no callback
    // to build one.
    if (!opens || !m_menus) {
        event.Skip();
        return;
    }
    if (wxMenu* menu = m_menus(subMenu)) {
        const wxRect rect = GetToolRect(event.GetId());
        CLumvueMenuBar::PopupOverFrame(*this, menu, rect.GetBottomLeft(), m_dropDownTitles[event.GetId()]);
        // The callback hands over ownership of the menu, so it is deleted once the popup has
        // returned.
        delete menu;
    }
}

void CLumvueToolBar::SetImages(const wxBitmap& strip16) {
    // Images are 16 pixels wide and a remainder is dropped: a strip of 40 pixels counts as 2
    // images. An invalid strip gives 0, and GetImage then returns empty bundles.
    m_imageCount = strip16.IsOk() ? strip16.GetWidth() / 16 : 0;
    m_images16 = strip16;
    m_images24 = wxBitmap();
    if (!m_imageCount) return;
    // Each image stretched on its own, so that no column of a neighbour bleeds in at the seams.
    const wxImage source = strip16.ConvertToImage();
    wxImage large(m_imageCount * 24, 24);
    if (source.HasAlpha()) large.InitAlpha();
    for (int i = 0; i < m_imageCount; ++i)
        large.Paste(source.GetSubImage(wxRect(i * 16, 0, 16, 16)).Scale(24, 24, wxIMAGE_QUALITY_NEAREST), i * 24, 0);
    m_images24 = wxBitmap(large);
}

wxBitmapBundle CLumvueToolBar::GetImage(int index) const {
    if (index < 0 || index >= m_imageCount) return {};
    // The offset follows the chosen size: image 3 starts at x = 72 in the large strip and at x =
    // 48 in the small one.
    const int size = m_large ? 24 : 16;
    return wxBitmapBundle((m_large ? m_images24 : m_images16).GetSubBitmap(wxRect(index * size, 0, size, size)));
}

bool CLumvueToolBar::IsCursorOnButton(int command) const {
    if (!FindTool(command)) return false;
    const wxRect rect = GetToolRect(command);
    // Tool rectangles are in client coordinates and the mouse position is in screen coordinates,
    // hence the conversion.
    return !rect.IsEmpty() && rect.Contains(ScreenToClient(wxGetMousePosition()));
}

void CLumvueToolBar::MoveCursorToButton(int command) {
    if (!FindTool(command)) return;
    const wxRect rect = GetToolRect(command);
    if (!rect.IsEmpty()) WarpPointer(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void CLumvueToolBar::OnReset() {
    // The buttons go in first, with the endings stored by the last call, so that the loop below
    // sees them too.
    AddOnlinePrintButtons(m_printEndings);
    for (size_t i = 0; i < GetToolCount(); ++i) {
        wxAuiToolBarItem* item = FindToolByIndex(int(i));
        // Separators, labels, spacers and controls have no command string.
        if (!item || (item->GetKind() != wxITEM_NORMAL && item->GetKind() != wxITEM_CHECK &&
                      item->GetKind() != wxITEM_RADIO))
            continue;
        const int command = CommandOfTool(item->GetId());
        const bool extension = m_commands && std::any_of(m_commands->begin(), m_commands->end(),
                                                         [&](const ExtensionCommand& c) { return c.command == command; });
        // Left alone are substitute or other non-positive ids, extension commands, and items
        // already marked as drop-downs.
        if (command > 0 && !extension && !item->HasDropDown())
            ApplyFlags(*item, command, wxString(LoadResourceString(nullptr, UINT(command))));
    }
    Realize();
}

std::vector<int> CLumvueToolBar::AddOnlinePrintButtons(const std::optional<std::wstring>& endings) {
    // Stored before the early return, so that a later OnReset can still add the buttons when the
    // print button or the command list is not there yet.
    m_printEndings = endings;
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
        // front() needs a non-empty result, so this relies on OnlinePrintCommands returning
        // commands that some listed bar has. The cast relies on the list holding CLumvueToolBar
        // objects, which is what the constructor adds.
        const auto* source = static_cast<const CLumvueToolBar*>(found.front().bar);
        // The position grows with each insertion, which keeps the order of the commands: with the
        // print button at 4 they land at 5, 6 and so on.
        m_items.Insert(*source->FindToolByIndex(found.front().index), size_t(at++));
    }
    if (!added.empty()) Realize();
    return added;
}

void CLumvueStretchedToolBar::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    // Without a parent the requested width stands in for the parent's.
    const int parentWidth = GetParent() ? GetParent()->GetClientSize().x : width;
    CLumvueToolBar::DoSetSize(x, y, StretchedBarWidth(width, parentWidth), height, sizeFlags);
}

wxAuiToolBarItem* CVykToolbarLabel::Add(wxAuiToolBar& bar, int command, const wxString& text) {
    // The program's tool-bar art draws labels in the bar's text colour, enabled or not.
    return bar.AddLabel(command, text);
}
