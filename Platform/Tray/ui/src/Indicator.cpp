// An application indicator (StatusNotifierItem): the panel shows our icon and our menu, and
// reports no clicks, so the menu's first item stands in for the left click. The library registers
// with the watcher again on its own when the panel restarts.
#include <libayatana-appindicator/app-indicator.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "TrayBackends.h"

namespace tray {
namespace {

constexpr int kActivateItem = -1;

class Indicator final : public TrayIcon {
public:
    // The panel tells programs apart by `id`; the icon's file is named after it, so that two
    // programs sharing a runtime folder do not show each other's icon.
    Indicator(Handlers handlers, std::string iconFolder, std::string id)
        : m_handlers(std::move(handlers)), m_iconFolder(std::move(iconFolder)), m_id(std::move(id)),
          m_iconName(m_id + "-tray") {}
    ~Indicator() override {
        if (m_indicator) {
            app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
            g_object_unref(m_indicator);
        }
    }

    bool Add(const wxIcon& icon, const std::wstring& tip) override {
        const std::string title = PlainMenuLabel(tip);
        const bool named = WriteIcon(icon);
        if (!m_indicator) {
            m_indicator = app_indicator_new(m_id.c_str(), named ? m_iconName.c_str() : "image-x-generic",
                                            APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
            if (named) app_indicator_set_icon_theme_path(m_indicator, m_iconFolder.c_str());
        }
        app_indicator_set_title(m_indicator, title.c_str());
        app_indicator_set_menu(m_indicator, BuildMenu(title));
        app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_ACTIVE);
        m_shown = true;
        return true;
    }
    bool Remove() override {
        if (m_indicator) app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
        m_shown = false;
        return true;
    }
    bool IsShown() const override { return m_shown; }
    Backend Kind() const override { return Backend::Indicator; }

private:
    bool WriteIcon(const wxIcon& icon) {
        if (m_iconFolder.empty() || !icon.IsOk()) return false;
        // The program may not have registered the PNG writer yet; without it the save fails and
        // the toolkit shows a warning box over the start.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icon);
        return bitmap.ConvertToImage().SaveFile(m_iconFolder + "/" + m_iconName + ".png", wxBITMAP_TYPE_PNG);
    }

    static void OnActivate(GtkMenuItem* item, gpointer self) {
        auto* indicator = static_cast<Indicator*>(self);
        const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "command"));
        if (command == kActivateItem) {
            if (indicator->m_handlers.leftDown) indicator->m_handlers.leftDown();
        } else if (indicator->m_handlers.command) {
            indicator->m_handlers.command(command);
        }
    }

    GtkMenu* BuildMenu(const std::string& title) {
        GtkWidget* menu = gtk_menu_new();
        auto append = [&](int command, const std::string& text, bool enabled) {
            GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
            g_object_set_data(G_OBJECT(item), "command", GINT_TO_POINTER(command));
            gtk_widget_set_sensitive(item, enabled);
            g_signal_connect(item, "activate", G_CALLBACK(OnActivate), this);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        };
        append(kActivateItem, title, true);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        if (m_handlers.menu)
            for (const MenuItem& item : m_handlers.menu()) {
                if (item.command == 0)
                    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
                else
                    append(item.command, PlainMenuLabel(item.text), item.enabled);
            }
        gtk_widget_show_all(menu);
        return GTK_MENU(menu);
    }

    Handlers m_handlers;
    std::string m_iconFolder;
    std::string m_id;
    std::string m_iconName;
    AppIndicator* m_indicator = nullptr;
    bool m_shown = false;
};

}  // namespace

std::unique_ptr<TrayIcon> CreateIndicator(Handlers handlers, const std::string& id, const std::string& iconFolder) {
    return std::make_unique<Indicator>(std::move(handlers), iconFolder, id);
}

}  // namespace tray
