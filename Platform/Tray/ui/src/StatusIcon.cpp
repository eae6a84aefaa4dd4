// The toolkit's status icon: clicks reach the owner, the right button opens the owner's menu.
#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include "TrayBackends.h"

namespace tray {
namespace {

// The toolkit cannot mark a default item, so its label is drawn bold by hand.
void MakeBold(wxMenuItem* item, const std::wstring& text) {
    // The widget exists only once the item is in a menu, so ShowMenu calls this after Append.
    GtkWidget* widget = item->GetMenuItem();
    GtkWidget* label = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (!label || !GTK_IS_LABEL(label)) return;
    // The label becomes markup, so a "&" or "<" left in the text must be escaped or GTK would fail
    // to parse it.
    gchar* escaped = g_markup_escape_text(PlainMenuLabel(text).c_str(), -1);
    const std::string markup = std::string("<b>") + escaped + "</b>";
    g_free(escaped);
    gtk_label_set_markup(GTK_LABEL(label), markup.c_str());
}

// The toolkit's class is a private base, so owners reach the icon only through TrayIcon. The
// constructor binds the toolkit's events to the handlers, and each handler is tested first because
// calling an empty std::function throws.
class StatusIcon final : public TrayIcon, private wxTaskBarIcon {
public:
    explicit StatusIcon(Handlers handlers) : m_handlers(std::move(handlers)) {
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
            if (m_handlers.leftDown) m_handlers.leftDown();
        });
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) {
            if (m_handlers.doubleClick) m_handlers.doubleClick();
        });
        Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) { ShowMenu(); });
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (m_handlers.command) m_handlers.command(event.GetId());
        });
    }
    // Destroying the object takes the icon away even if Remove was not called.
    ~StatusIcon() override { RemoveIcon(); }

    bool Add(const wxIcon& icon, const std::wstring& tip) override { return SetIcon(icon, tip); }
    // Removing an icon that is not installed counts as success, so Remove can be called
    // repeatedly.
    bool Remove() override { return !wxTaskBarIcon::IsIconInstalled() || RemoveIcon(); }
    bool IsShown() const override { return wxTaskBarIcon::IsIconInstalled(); }
    Backend Kind() const override { return Backend::StatusIcon; }

private:
    // The menu is built afresh on each right click, so its items and their enabled state are those
    // the owner gives at that moment.
    void ShowMenu() {
        if (!m_handlers.menu) return;
        const std::vector<MenuItem> items = m_handlers.menu();
        if (items.empty()) return;  // no menu resource: nothing is shown
        wxMenu menu;
        for (const MenuItem& item : items) {
            if (item.command == 0) {
                menu.AppendSeparator();
                continue;
            }
            wxMenuItem* added = menu.Append(item.command, item.text);
            added->Enable(item.enabled);
            if (item.isDefault) MakeBold(added, item.text);
        }
        // This returns after the menu closes, which lets the menu live on the stack. A choice
        // arrives through the wxEVT_MENU binding, with the item's command as the event's id.
        PopupMenu(&menu);
    }

    Handlers m_handlers;
};

}  // namespace

std::unique_ptr<TrayIcon> CreateStatusIcon(Handlers handlers) {
    return std::make_unique<StatusIcon>(std::move(handlers));
}

}  // namespace tray
