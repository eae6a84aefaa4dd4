#include "FoundationUI/SettledKeys.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "ProgramTesting/ToolkitWaits.h"

namespace SettledKeysTest_cpp {
namespace {

using testing_frame::PumpUntil;

// Alt with `keyval` as the window's key table answers it, the way a key the X server sends is
// looked up: by the key's hardware code. True when a mnemonic or an accelerator took it.
bool AltKey(wxWindow& window, guint keyval) {
    auto* top = GTK_WINDOW(window.GetHandle());
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) ||
        count == 0)
        return false;
    auto* event = reinterpret_cast<GdkEventKey*>(gdk_event_new(GDK_KEY_PRESS));
    event->window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(top))));
    event->keyval = keyval;
    event->hardware_keycode = guint16(keys[0].keycode);
    event->group = guint8(keys[0].group);
    event->state = GDK_MOD1_MASK;
    g_free(keys);
    const bool taken = gtk_window_activate_key(top, event);
    gdk_event_free(reinterpret_cast<GdkEvent*>(event));
    return taken;
}

// Next turned Finish, as a wizard's last page turns it: the window's key table keeps the old
// mnemonic until the toolkit's idle has run, which input overtakes on a busy loop, so a test
// told of the page at once pressed Alt+F for nothing. The call made once the keys are settled
// finds Finish's key, and the button is clicked.
TEST(SettledKeys, TheCallComesOnceANewMnemonicAnswersItsKey) {
    wxFrame frame(nullptr, wxID_ANY, "Keys");
    auto* button = new wxButton(&frame, wxID_ANY, "&Next >");
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    frame.Show();
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(static_cast<GtkWidget*>(button->GetHandle())); }));
    EXPECT_FALSE(AltKey(frame, GDK_KEY_z));  // builds the key table, with Next's N in it

    button->SetLabel("&Finish");
    EXPECT_FALSE(AltKey(frame, GDK_KEY_f)) << "the toolkit took the new mnemonic at once: the wait is not needed";
    bool called = false, taken = false;
    CallWhenKeysSettled(frame, [&] {
        called = true;
        taken = AltKey(frame, GDK_KEY_f);
    });
    ASSERT_TRUE(PumpUntil([&] { return called; }));
    EXPECT_TRUE(taken);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
}

// A window destroyed before the loop comes round drops the call; the calls run in their order.
TEST(SettledKeys, AWindowDestroyedFirstDropsTheCall) {
    wxFrame stays(nullptr, wxID_ANY, "Stays");
    auto* goes = new wxFrame(nullptr, wxID_ANY, "Goes");
    bool dropped = false, later = false;
    CallWhenKeysSettled(*goes, [&] { dropped = true; });
    CallWhenKeysSettled(stays, [&] { later = true; });
    delete goes;
    ASSERT_TRUE(PumpUntil([&] { return later; }));
    EXPECT_FALSE(dropped);
}

}  // namespace
}  // namespace SettledKeysTest_cpp
