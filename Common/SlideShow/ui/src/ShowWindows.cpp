#include "SlideShowUI/ShowWindows.h"

#include <gtk/gtk.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/window.h>

#include "SlideShow/ShowInput.h"
#include "SlideShowUI/D3DSlideShow.h"

wxWindow* MakeShowWindow(wxWindow* parent, RECT rect, UINT id, BOOL child) {
    const wxPoint at(rect.left, rect.top);
    const wxSize size(rect.right - rect.left, rect.bottom - rect.top);
    wxWindow* window = child ? new wxWindow(parent, wxWindowID(id), at, size, wxCLIP_CHILDREN | wxBORDER_NONE)
                             : static_cast<wxWindow*>(new wxFrame(parent, wxWindowID(id), kSlideShowWindowTitle, at,
                                                                  size, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN));
    window->SetLabel(kSlideShowWindowTitle);
    return window;
}

wxRect ShowMonitorRect(MonitorRef monitor) {
    if (!monitor.IsPrimary() && monitor.index < int(wxDisplay::GetCount()))
        return wxDisplay(unsigned(monitor.index)).GetGeometry();
    return wxDisplay().GetGeometry();
}

namespace {

// Once, when the X server has mapped the frame: before that the server refuses it the focus.
gboolean PresentOnMap(GtkWidget* widget, GdkEvent*, gpointer) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&PresentOnMap), nullptr);
    gtk_window_present(GTK_WINDOW(widget));
    return FALSE;
}

}  // namespace

wxFrame* MakeFullScreenShowFrame(wxWindow* parent, const wxRect& screen) {
    auto* frame = new wxFrame(parent, wxID_ANY, kSlideShowWindowTitle, screen.GetPosition(), screen.GetSize(),
                              wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxCLIP_CHILDREN);
    // Without a window manager a new top-level window does not get the keyboard: the keys would
    // stay with the frame that started the show, and the user's Escape would not end it. Presented
    // once it is on the screen, the frame takes the input focus itself (or asks the window manager
    // for it, where there is one).
    if (GtkWidget* widget = frame->m_widget)
        g_signal_connect(widget, "map-event", G_CALLBACK(&PresentOnMap), nullptr);
    return frame;
}

void FeedShowKey(CShowInput* input, wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F4 && event.AltDown()) return;
    if (!input) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_PAUSE: input->KeyDown(ShowKey::Pause); return;
        case WXK_PAGEUP: input->KeyDown(ShowKey::PageUp); return;
        case WXK_LEFT: input->KeyDown(ShowKey::Left); return;
        case WXK_PAGEDOWN: input->KeyDown(ShowKey::PageDown); return;
        case WXK_RIGHT: input->KeyDown(ShowKey::Right); return;
        default: break;
    }
    wxChar character = event.GetUnicodeKey();
    if (character >= 'A' && character <= 'Z' && !event.ShiftDown()) character = character - 'A' + 'a';
    if (character == WXK_NONE || !input->Char(int(character))) event.Skip();
}

void FeedShowMouse(CShowInput* input, wxMouseEvent& event) {
    event.Skip();
    if (!input) return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        input->LeftDown(event.GetX(), event.GetY());
    } else if (type == wxEVT_LEFT_UP) {
        input->LeftUp(event.GetX(), event.GetY());
    } else if (type == wxEVT_RIGHT_UP) {
        input->RightUp();
    } else if (type == wxEVT_MIDDLE_DOWN) {
        input->MiddleDown();
    } else if (type == wxEVT_MOUSEWHEEL) {
        event.Skip(false);
        input->Wheel(event.GetWheelRotation());
    } else if (type == wxEVT_MOTION) {
        input->Move(event.GetX(), event.GetY());
    }
}

void FocusShowWindow(wxWindow* window) {
    if (GtkWidget* area = window ? window->m_wxwindow : nullptr) {
        gtk_widget_set_can_focus(area, TRUE);
        gtk_widget_grab_focus(area);
    }
}
