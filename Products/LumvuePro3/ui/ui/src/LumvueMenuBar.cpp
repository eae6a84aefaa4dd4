#include "ChromeUI/LumvueMenuBar.h"

#include <string>

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/SystemUI.h"

namespace {
// A menu's entries for the test event log: each one's text (without its access letter), id,
// enabled state, help when it has one, and the key shown beside it; a pop-up has no id.
test_events::List EntriesOf(const wxMenu& menu) {
    test_events::List entries;
    if (!test_events::Enabled()) return entries;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        test_events::Fields& entry =
            entries.Next().Add("text", wxMenuItem::GetLabelText(item->GetItemLabel()).utf8_string());
        if (!item->IsSubMenu()) entry.Add("id", item->GetId());
        entry.Add("enabled", item->IsEnabled());
        if (!item->GetHelp().empty()) entry.Add("help", item->GetHelp().utf8_string());
        if (const wxString key = item->GetItemLabel().AfterFirst('\t'); !key.empty()) entry.Add("key", key.utf8_string());
    }
    return entries;
}
}  // namespace

CLumvueMenuBar::CLumvueMenuBar(wxWindow* parent, const MenuModel& menus, FrameKind kind)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT),
      m_menus(menus),
      m_kind(kind) {
    SetArtProvider(new CLumvueToolBarArt);
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        const int index = GetToolPos(event.GetId());
        if (index >= 0 && size_t(index) < m_menus.menus.size()) {
            OpenMenu(size_t(index));
        } else {
            event.Skip();
        }
    });
    Rebuild();
}

void CLumvueMenuBar::SetMenus(MenuModel menus, const MenuCommandTable* table,
                              const std::vector<ExtensionCommand>* extra) {
    m_menus = std::move(menus);
    if (table) PrepareMenu(m_menus, *table, extra, m_kind);
    Rebuild();
}

void CLumvueMenuBar::Rebuild() {
    Clear();
    for (const MenuItem& menu : m_menus.menus) {
        wxString text(menu.text);
        text.Replace("&", "");
        AddTool(wxWindow::NewControlId(), text, wxBitmapBundle());
    }
    Realize();
}

wxMenu* CLumvueMenuBar::BuildMenu(const std::vector<MenuItem>& items) {
    auto* menu = new wxMenu;
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->AppendSeparator();
        } else if (item.popup) {
            menu->AppendSubMenu(BuildMenu(item.items), item.text);
        } else {
            auto* added = new wxMenuItem(menu, item.command, item.text, item.help,
                                         item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
            if (!item.iconFile.empty() && !item.checkable) {
                wxBitmap bitmap;
                if (const wxIcon icon = ExtractFileIcon(item.iconFile.c_str(), 0, false); icon.IsOk())
                    bitmap.CopyFromIcon(icon);
                if (bitmap.IsOk()) added->SetBitmap(bitmap);
            }
            menu->Append(added);
            // GTK shows menu pictures only where the desktop asks for them; a program's icon is
            // part of what its item says, so it is shown always.
            if (added->GetBitmap().IsOk()) {
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                if (GtkWidget* widget = added->GetMenuItem(); widget && GTK_IS_IMAGE_MENU_ITEM(widget))
                    gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget), TRUE);
                G_GNUC_END_IGNORE_DEPRECATIONS
            }
            if (item.isDefault) DrawAsDefaultItem(*menu, item.command);
        }
    }
    return menu;
}

namespace {

constexpr const char* kBoldMarkup = "lumvue-default-markup";

// The label of a menu item's widget: its child, or the label in the box an item with a picture
// may hold beside the image.
GtkLabel* LabelOfItem(GtkWidget* widget) {
    GtkWidget* child = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (child && GTK_IS_LABEL(child)) return GTK_LABEL(child);
    GtkLabel* label = nullptr;
    if (child && GTK_IS_CONTAINER(child)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(child));
        for (GList* c = children; c && !label; c = c->next)
            if (GTK_IS_LABEL(c->data)) label = GTK_LABEL(c->data);
        g_list_free(children);
    }
    return label;
}

// The toolkit sets an item's label again as it shows the menu (its picture, its state): the bold
// markup is put back whenever the item is mapped.
void RestoreBoldLabel(GtkWidget* widget, gpointer) {
    const auto* markup = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kBoldMarkup));
    GtkLabel* label = LabelOfItem(widget);
    if (markup && label && std::string(gtk_label_get_label(label)) != markup)
        gtk_label_set_markup_with_mnemonic(label, markup);
}

}  // namespace

void CLumvueMenuBar::DrawAsDefaultItem(wxMenu& menu, int command) {
    wxMenuItem* item = menu.FindItem(command);
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (!LabelOfItem(widget)) return;
    std::wstring mnemonic;  // "&&" is one '&', "&x" underlines x, '_' stands for itself
    const std::wstring text = item->GetItemLabel().BeforeFirst('\t').ToStdWstring();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) mnemonic += text[++i] == L'&' ? L"&" : std::wstring(L"_") + text[i];
        else mnemonic += text[i] == L'_' ? L"__" : std::wstring(1, text[i]);
    }
    gchar* escaped = g_markup_escape_text(wxString(mnemonic).utf8_str(), -1);
    const bool first = !g_object_get_data(G_OBJECT(widget), kBoldMarkup);
    g_object_set_data_full(G_OBJECT(widget), kBoldMarkup, g_strconcat("<b>", escaped, "</b>", nullptr), g_free);
    g_free(escaped);
    RestoreBoldLabel(widget, nullptr);
    if (first) g_signal_connect(widget, "map", G_CALLBACK(RestoreBoldLabel), nullptr);
}

std::vector<MenuItem> CLumvueMenuBar::ItemsOf(const wxMenu& menu) {
    std::vector<MenuItem> items;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            items.push_back(MenuItem::Separator());
        } else if (const wxMenu* sub = item->GetSubMenu()) {
            items.push_back(MenuItem::Popup(item->GetItemLabel().ToStdWstring(), ItemsOf(*sub)));
        } else {
            items.push_back(MenuItem::Command(item->GetId(), item->GetItemLabel().ToStdWstring()));
            items.back().checkable = item->IsCheckable();
            items.back().help = item->GetHelp().ToStdWstring();
        }
    }
    return items;
}

void CLumvueMenuBar::HookMenu(std::unique_ptr<wxMenu>& menu, const MenuHook& hook) {
    if (!menu || !hook) return;
    std::vector<MenuItem> items = ItemsOf(*menu);
    RunMenuHook(items, hook);
    menu.reset(BuildMenu(items));
}

std::vector<MenuItem> CLumvueMenuBar::PrepareMenuItems(size_t index) const {
    if (index >= m_menus.menus.size()) return {};
    std::vector<MenuItem> items = m_menus.menus[index].items;
    if (m_fillers.empty()) return items;
    RunMenuHook(items, [this](std::vector<MenuItem>& popup) {
        for (const MenuFiller& fill : m_fillers) fill(popup);
    });
    // Every entry the fillers kept stays; what they emptied goes with its separators.
    UpdateMenuStates(items, [](const MenuItem&) { return true; });
    return items;
}

void CLumvueMenuBar::OpenMenu(size_t index) {
    const std::vector<MenuItem> items = PrepareMenuItems(index);
    if (items.empty()) return;
    wxAuiToolBarItem* item = FindToolByIndex(int(index));
    wxMenu* menu = BuildMenu(items);
    const wxRect rect = item ? GetToolRect(item->GetId()) : wxRect();
    PopupOverFrame(*this, menu, rect.GetBottomLeft(),
                   wxMenuItem::GetLabelText(m_menus.menus[index].text).utf8_string());
    delete menu;
}

void CLumvueMenuBar::PopupOverFrame(wxWindow& from, wxMenu* menu, const wxPoint& at, const std::string& title) {
    // The commands go to the frame, as a menu bar's would.
    wxWindow* frame = wxGetTopLevelParent(&from);
    if (!frame || !menu) return;
    menu->SetInvokingWindow(nullptr);
    // The test event log tells when the menu is on screen and takes keys, with its entries as
    // the frame's updates left them, and when it is gone. The frame updates the entries when
    // the event reaches it, after this handler: the log asks for the same updates first.
    menu->Bind(wxEVT_MENU_OPEN, [menu, title](wxMenuEvent& event) {
        event.Skip();
        wxMenu* opened = event.GetMenu();
        if (!opened || !test_events::Enabled()) return;
        opened->UpdateUI();
        if (opened == menu) test_events::Event("menu opened").Add("title", title).Add("items", EntriesOf(*menu));
        else test_events::Event("submenu opened").Add("menu", title).Add("items", EntriesOf(*opened));
    });
    frame->PopupMenu(menu, frame->ScreenToClient(from.ClientToScreen(at)));
    test_events::Event("menu closed").Add("title", title);
}

std::optional<size_t> CLumvueMenuBar::MenuForMnemonic(wxChar key) const {
    for (size_t i = 0; i < m_menus.menus.size(); ++i) {
        const std::wstring& text = m_menus.menus[i].text;
        const size_t amp = text.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < text.size() && wxToupper(text[amp + 1]) == wxToupper(key)) return i;
    }
    return std::nullopt;
}

std::optional<COLORREF> CLumvueMenuBar::GetBackgroundColor() const {
    const COLORREF colour = GetUiBarBackgroundChoice(m_choice);
    return colour == CLR_INVALID ? std::nullopt : std::optional<COLORREF>(colour);
}

CLumvueMenuAndModeBar::CLumvueMenuAndModeBar(wxWindow* frame, const MenuModel& menus, FrameKind kind)
    : CLumvueMenuBar(frame, menus, kind), m_modeBar(new CModeBar(this)) {
    Rebuild();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        m_modeBar->ApplyColors();
        event.Skip();
    });
    // Alt+letter opens the menu of that mnemonic; plain F10 does nothing.
    frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_ALT && IsShown()) {
            if (auto index = MenuForMnemonic(wxChar(event.GetKeyCode()))) {
                CallAfter([this, i = *index] { OpenMenu(i); });
                return;
            }
        }
        event.Skip();
    });
}

void CLumvueMenuAndModeBar::Rebuild() {
    CLumvueMenuBar::Rebuild();
    // The mode bar sits at the strip's right end with its own size. One pixel less below it than
    // the strip's usual padding keeps the strip at the height of its menu buttons, so that the
    // frames below keep their places.
    AddStretchSpacer();
    m_modeBar->SetMinSize(m_modeBar->GetBestSize());
    SetMargins(-1, -1, -1, FromDIP(1));
    AddControl(m_modeBar);
    Realize();
}
