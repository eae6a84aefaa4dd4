/*
 * Turns GTK's drag signals on one widget into client calls: Enter once the data is known, Over for
 * later motion, then Drop or Leave. Begin sends the data requests, OnReceived counts the answers
 * down, and OnMotion, OnLeave and OnDrop act on the state they share in Impl. The held context
 * tells one drag from the next, and Forget clears that state between drags. The free functions
 * translate masks between GDK and the client, and UriStream reads a URI through GIO.
 */
#include "DragDrop/DropSite.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace dragdrop {

struct DropSite::Impl {
    GtkWidget* widget = nullptr;
    IDropSiteClient* client = nullptr;
    std::vector<gulong> handlers;

    // Holding a reference also keeps the address from being reused, so comparing pointers is
    // enough to recognise the current drag.
    GdkDragContext* context = nullptr;  // the drag being read or served (a reference of ours)
    Snapshot snapshot;
    int pending = 0;          // answers still to come
    bool entered = false;     // the client has the data
    bool dropping = false;    // a drop arrived; a leave before it is GTK's own
    uint32_t lastEffect = 0;
    int lastX = 0, lastY = 0;
    guint leaveIdle = 0;

    // The modifier mask is read from the device on each call; without a device or a realized
    // window it stays 0 and no key is reported.
    DragState StateOf(GdkDragContext* ctx) const {
        DragState state;
        GdkModifierType mask = GdkModifierType(0);
        GdkWindow* window = gtk_widget_get_window(widget);
        if (GdkDevice* device = gdk_drag_context_get_device(ctx); device && window)
            gdk_window_get_device_position(window, device, nullptr, nullptr, &mask);
        state.keyState = KeyStateOfModifiers(mask);
        state.sourceEffects = EffectsOfActions(gdk_drag_context_get_actions(ctx));
        state.ownProcess = gtk_drag_get_source_widget(ctx) != nullptr;
        state.ask = gdk_drag_context_get_suggested_action(ctx) == GDK_ACTION_ASK;
        return state;
    }

    // Leaves leaveIdle alone: each path that gets here has already cleared it. The last point
    // stays too, as Begin overwrites it.
    void Forget() {
        if (context) g_object_unref(context);
        context = nullptr;
        snapshot.clear();
        pending = 0;
        entered = false;
        dropping = false;
        lastEffect = 0;
    }

    // The client hears Leave only if it was given Enter; a drag that goes while its data is still
    // being read ends silently.
    void LeaveNow() {
        if (entered) client->Leave();
        Forget();
    }

    // The effect is remembered because OnDrop hands it to the client as the one last answered.
    void Status(GdkDragContext* ctx, uint32_t effect, guint time) {
        lastEffect = effect;
        gdk_drag_status(ctx, GdkDragAction(ActionOfEffect(effect)), time);
    }

    // The first motion of a drag: ask for every known target the source offers.
    void Begin(GdkDragContext* ctx, int x, int y, guint time) {
        Forget();
        context = GDK_DRAG_CONTEXT(g_object_ref(ctx));
        lastX = x, lastY = y;
        // A source widget exists only for a drag of this process, so Enter comes at once with the
        // snapshot that Forget has just emptied.
        if (gtk_drag_get_source_widget(ctx) != nullptr) {
            entered = true;
            Status(ctx, client->Enter(snapshot, StateOf(ctx), x, y), time);
            return;
        }
        std::vector<GdkAtom> offered;
        for (GList* t = gdk_drag_context_list_targets(ctx); t; t = t->next)
            offered.push_back(GdkAtom(t->data));
        for (const std::string& format : client->Formats()) {
            const GdkAtom atom = gdk_atom_intern(format.c_str(), FALSE);
            if (std::find(offered.begin(), offered.end(), atom) == offered.end()) continue;
            // Counted before the request, since OnReceived ignores answers while the count is 0.
            // With two of three formats offered it reaches 2, and the second answer triggers
            // Enter.
            ++pending;
            gtk_drag_get_data(widget, ctx, atom, time);
        }
        if (pending == 0) {
            entered = true;  // nothing the client reads: it answers for an empty snapshot
            Status(ctx, client->Enter(snapshot, StateOf(ctx), x, y), time);
        } else {
            Status(ctx, 0, time);
        }
    }

    static gboolean OnMotion(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, Impl* self) {
        if (self->leaveIdle) {
            g_source_remove(self->leaveIdle);
            self->leaveIdle = 0;
        }
        // A new context can arrive without a completed leave for the old one, so the old drag is
        // closed before Begin replaces its state.
        if (ctx != self->context) {
            if (self->context) self->LeaveNow();
            self->Begin(ctx, x, y, time);
            return TRUE;
        }
        // Kept up to date while the data is still coming, so that the late Enter is asked about
        // the newest point.
        self->lastX = x, self->lastY = y;
        if (!self->entered) {
            self->Status(ctx, 0, time);  // still reading: no effect yet
            return TRUE;
        }
        self->Status(ctx, self->client->Over(self->StateOf(ctx), x, y), time);
        return TRUE;
    }

    static void OnReceived(GtkWidget*, GdkDragContext* ctx, gint, gint, GtkSelectionData* data, guint,
                           guint time, Impl* self) {
        // Drops answers that belong to an earlier drag or come after Enter.
        if (ctx != self->context || self->entered || self->pending == 0) return;
        const gint length = gtk_selection_data_get_length(data);
        // A negative length means the source failed to deliver. That format stays out of the
        // snapshot but is still counted below, so Enter is not held up; a length of 0 is stored as
        // an empty entry.
        if (length >= 0) {
            gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
            const guchar* bytes = gtk_selection_data_get_data(data);
            self->snapshot[name] = std::vector<uint8_t>(bytes, bytes + length);
            g_free(name);
        }
        if (--self->pending > 0) return;
        self->entered = true;
        const uint32_t effect = self->client->Enter(self->snapshot, self->StateOf(ctx), self->lastX, self->lastY);
        self->Status(ctx, effect, time);
    }

    static gboolean LeaveLater(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The source is destroyed on return, so its id is cleared first; otherwise a later
        // g_source_remove would be given a dead id.
        self->leaveIdle = 0;
        if (!self->dropping) self->LeaveNow();
        return G_SOURCE_REMOVE;
    }

    // GTK sends a leave right before every drop: the real leave waits for the next idle turn.
    static void OnLeave(GtkWidget*, GdkDragContext* ctx, guint, Impl* self) {
        if (ctx != self->context || self->leaveIdle) return;
        self->leaveIdle = g_idle_add(LeaveLater, self);
    }

    // The widget went first: nothing is left to disconnect.
    static void WidgetGone(gpointer data, GObject*) {
        auto* self = static_cast<Impl*>(data);
        // A null widget tells the destructor to skip all calls on it.
        self->widget = nullptr;
        self->handlers.clear();
    }

    static gboolean OnDrop(GtkWidget*, GdkDragContext* ctx, gint x, gint y, guint time, Impl* self) {
        if (self->leaveIdle) {
            g_source_remove(self->leaveIdle);
            self->leaveIdle = 0;
        }
        // A drop that comes before the snapshot is complete is refused, and the client hears
        // nothing of it.
        if (ctx != self->context || !self->entered) {
            gtk_drag_finish(ctx, FALSE, FALSE, time);
            if (ctx == self->context) self->Forget();
            return TRUE;
        }
        // Should the client run a nested main loop inside Drop, a leave arriving there finds this
        // flag set and does not reset the state.
        self->dropping = true;
        // Keeps the context valid for gtk_drag_finish even if the state's own reference goes
        // during Drop.
        g_object_ref(ctx);
        const uint32_t done = self->client->Drop(self->StateOf(ctx), self->lastEffect, x, y);
        // The source deletes nothing: a move was carried out here as a file operation.
        gtk_drag_finish(ctx, done != 0, FALSE, time);
        g_object_unref(ctx);
        // Forget rather than LeaveNow: Drop ends the drag for the client, with no Leave after it.
        self->Forget();
        return TRUE;
    }
};

DropSite::DropSite(void* widget, IDropSiteClient& client) : m_impl(std::make_unique<Impl>()) {
    GtkWidget* w = GTK_WIDGET(widget);
    m_impl->widget = w;
    m_impl->client = &client;
    // No default behaviours, so GTK neither answers motion nor finishes a drop by itself; the
    // handlers below must do both.
    gtk_drag_dest_set(w, GtkDestDefaults(0), nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK));
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    for (const std::string& format : client.Formats())
        gtk_target_list_add(targets, gdk_atom_intern(format.c_str(), FALSE), 0, 0);
    gtk_drag_dest_set_target_list(w, targets);
    // The widget holds its own reference to the list.
    gtk_target_list_unref(targets);
    Impl* self = m_impl.get();
    m_impl->handlers = {
        g_signal_connect(w, "drag-motion", G_CALLBACK(Impl::OnMotion), self),
        g_signal_connect(w, "drag-data-received", G_CALLBACK(Impl::OnReceived), self),
        g_signal_connect(w, "drag-leave", G_CALLBACK(Impl::OnLeave), self),
        g_signal_connect(w, "drag-drop", G_CALLBACK(Impl::OnDrop), self),
    };
    g_object_weak_ref(G_OBJECT(w), Impl::WidgetGone, self);
}

DropSite::~DropSite() {
    // The idle callback holds a raw pointer to Impl, so it must not outlive it.
    if (m_impl->leaveIdle) g_source_remove(m_impl->leaveIdle);
    if (m_impl->widget) {
        g_object_weak_unref(G_OBJECT(m_impl->widget), Impl::WidgetGone, m_impl.get());
        for (gulong id : m_impl->handlers) g_signal_handler_disconnect(m_impl->widget, id);
        gtk_drag_dest_unset(m_impl->widget);
    }
    if (m_impl->context) g_object_unref(m_impl->context);
}

uint32_t EffectsOfActions(unsigned actions) {
    uint32_t effects = 0;
    if (actions & GDK_ACTION_COPY) effects |= 1;
    if (actions & GDK_ACTION_MOVE) effects |= 2;
    if (actions & GDK_ACTION_LINK) effects |= 4;
    if (actions & GDK_ACTION_ASK) effects |= 7;  // the user chooses among all
    return effects;
}

// Takes exactly one effect: a combination such as 3 (copy and move) maps to no action, just as 0
// does.
unsigned ActionOfEffect(uint32_t effect) {
    switch (effect) {
        case 1: return GDK_ACTION_COPY;
        case 2: return GDK_ACTION_MOVE;
        case 4: return GDK_ACTION_LINK;
        default: return 0;
    }
}

uint32_t KeyStateOfModifiers(unsigned modifiers) {
    uint32_t keys = 0;
    if (modifiers & GDK_BUTTON1_MASK) keys |= 0x01;
    // GDK numbers the right button 3; button 2 is the middle one and is not reported. Ctrl with
    // the left button gives 0x08 | 0x01 = 0x09.
    if (modifiers & GDK_BUTTON3_MASK) keys |= 0x02;
    if (modifiers & GDK_SHIFT_MASK) keys |= 0x04;
    if (modifiers & GDK_CONTROL_MASK) keys |= 0x08;
    if (modifiers & GDK_MOD1_MASK) keys |= 0x20;
    return keys;
}

std::unique_ptr<UriStream> UriStream::Open(const std::string& uri) {
    GFile* file = g_file_new_for_uri(uri.c_str());
    GFileInputStream* stream = g_file_read(file, nullptr, nullptr);
    // The stream does not need the GFile, which is released whether or not the open succeeded.
    g_object_unref(file);
    if (!stream) return nullptr;
    return std::unique_ptr<UriStream>(new UriStream(stream));
}

UriStream::~UriStream() { g_object_unref(G_OBJECT(m_stream)); }

// Blocks until some data is there and may return fewer bytes than asked for, so callers loop until
// 0 or a negative result.
long UriStream::Read(void* buffer, size_t size) {
    const gssize got = g_input_stream_read(G_INPUT_STREAM(m_stream), buffer, size, nullptr, nullptr);
    return long(got);
}

}  // namespace dragdrop
