// The desktop portal's back end (Wayland, where no client may read the screen itself): the
// portal's Screenshot call, whose answer arrives as the Response signal of a request object and
// names a PNG file. The portal lets the user choose a window or region itself, so every source is
// offered; a global hot key does not exist there.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <glib-unix.h>

#include <atomic>
#include <string>

#include "ScreenCapture/ScreenCapture.h"

namespace screencap {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

std::atomic<unsigned> g_requestCounter{0};

// The picture of a PNG (or any other format the pixel-buffer loader knows) as blue-green-red rows.
bool LoadPicture(const char* path, CapturedPicture& picture) {
    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(path, &error);
    if (!loaded) {
        g_clear_error(&error);
        return false;
    }
    const int width = gdk_pixbuf_get_width(loaded), height = gdk_pixbuf_get_height(loaded);
    const int channels = gdk_pixbuf_get_n_channels(loaded), stride = gdk_pixbuf_get_rowstride(loaded);
    const bool ok = gdk_pixbuf_get_colorspace(loaded) == GDK_COLORSPACE_RGB && gdk_pixbuf_get_bits_per_sample(loaded) == 8 &&
                    channels >= 3 && width > 0 && height > 0;
    if (ok) {
        const guchar* pixels = gdk_pixbuf_read_pixels(loaded);
        picture.width = width;
        picture.height = height;
        picture.bgr.resize(size_t(width) * 3 * size_t(height));
        uint8_t* out = picture.bgr.data();
        for (int y = 0; y < height; ++y) {
            const guchar* in = pixels + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x, in += channels, out += 3) {
                // A translucent pixel is shown over black, as the screen had no other background.
                const unsigned alpha = channels == 4 ? in[3] : 255;
                out[0] = uint8_t(in[2] * alpha / 255);
                out[1] = uint8_t(in[1] * alpha / 255);
                out[2] = uint8_t(in[0] * alpha / 255);
            }
        }
    }
    g_object_unref(loaded);
    return ok;
}

struct PendingRequest {
    GMainLoop* loop = nullptr;
    bool answered = false;
    guint32 response = 2;
    std::string uri;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
    auto& request = *static_cast<PendingRequest*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &request.response, &results);
    const gchar* uri = nullptr;
    if (g_variant_lookup(results, "uri", "&s", &uri) && uri) request.uri = uri;
    g_variant_unref(results);
    request.answered = true;
    g_main_loop_quit(request.loop);
}

gboolean OnCancelled(gint, GIOCondition, gpointer data) {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

class PortalBackend final : public Backend {
public:
    explicit PortalBackend(GDBusConnection* bus) : bus_(bus) {}
    ~PortalBackend() override {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }

    const char* Name() const override { return "portal"; }
    bool Supports(int source) const override { return source >= 0 && source < kCaptureSourceCount; }
    bool HasHotKeys() const override { return false; }
    bool WaitForHotKey(WORD, WORD, int, const std::function<void()>&, bool& taken) override {
        taken = false;
        return false;
    }

    bool Grab(const ScreenCaptureRecord& record, int cancelled, const std::function<void()>&,
              CapturedPicture& picture) override {
        // The whole desktop and the monitor need no choice; every other source is the user's pick.
        const bool interactive = record.source != kCaptureDesktop && record.source != kCaptureMonitor;
        const std::string token = "lumvue" + std::to_string(++g_requestCounter);
        std::string sender = g_dbus_connection_get_unique_name(bus_) + 1;  // without the leading ':'
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string requestPath = std::string(kPortalPath) + "/request/" + sender + "/" + token;

        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        PendingRequest request;
        request.loop = g_main_loop_new(context, FALSE);
        // Subscribed before the call, so that an answer that comes at once is not missed.
        const guint subscription = g_dbus_connection_signal_subscribe(
            bus_, kPortalName, "org.freedesktop.portal.Request", "Response", requestPath.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, &request, nullptr);

        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(interactive));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus_, kPortalName, kPortalPath, "org.freedesktop.portal.Screenshot",
                                                      "Screenshot", g_variant_new("(sa{sv})", "", &options),
                                                      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (reply) {
            g_variant_unref(reply);
            GSource* stop = g_unix_fd_source_new(cancelled, G_IO_IN);
            g_source_set_callback(stop, G_SOURCE_FUNC(OnCancelled), request.loop, nullptr);
            g_source_attach(stop, context);
            if (!request.answered) g_main_loop_run(request.loop);
            g_source_destroy(stop);
            g_source_unref(stop);
        }
        g_clear_error(&error);
        g_dbus_connection_signal_unsubscribe(bus_, subscription);
        g_main_loop_unref(request.loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);

        // Response 0 is success; 1 the user cancelled, 2 anything else.
        if (!request.answered || request.response != 0 || request.uri.empty()) return false;
        gchar* path = g_filename_from_uri(request.uri.c_str(), nullptr, nullptr);
        if (!path) return false;
        const bool loaded = LoadPicture(path, picture);
        g_free(path);
        return loaded;
    }

private:
    GDBusConnection* bus_;
};

// Whether `name` has an owner on the bus now (no activation is started to find out).
bool HasOwner(GDBusConnection* bus, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

}  // namespace

std::unique_ptr<Backend> OpenPortalBackend() {
    // A connection of our own: its signals are delivered to the capture thread's context, never
    // to the toolkit's shared connection.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address) return nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (!bus) return nullptr;
    if (!HasOwner(bus, kPortalName)) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        return nullptr;
    }
    return std::make_unique<PortalBackend>(bus);
}

}  // namespace screencap
