// The Xlib back end: pictures are read from the root window, so that what the user sees (other
// windows overlapping, the frame of a window) is what is captured, as a print-screen key does.
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlibint.h has the connection's error hook; its BOOL and its min and max macros would clash with
// ours and the standard library's.
#define BOOL XlibBOOL
#include <X11/Xlibint.h>
#undef BOOL
#undef min
#undef max
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ScreenCapture/ScreenCapture.h"
#include "X11Pixels.h"

namespace screencap {
namespace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The rectangle between two corners of a drag, whichever way it went.
Rect Span(int x0, int y0, int x1, int y1) { return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)}; }

// The band that follows a drawn rectangle: four thin windows of ours just outside its edges, so
// that the band is never over what is captured. Override-redirect, nothing manages or decorates
// them; each is a black line in a white border, seen on light and dark pictures alike. The server
// paints them from their own colours: nothing is drawn into other programs' windows, no XOR.
class RubberBand {
public:
    static constexpr int kBorder = 1, kThickness = 1 + 2 * kBorder;

    RubberBand(Display* display, Window root) : display_(display) {
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display, screen);
        attributes.border_pixel = WhitePixel(display, screen);
        for (Window& edge : edges_) {
            edge = XCreateWindow(display, root, 0, 0, 1, 1, kBorder, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
            XStoreName(display, edge, "Capture region");
        }
    }
    ~RubberBand() {
        for (Window edge : edges_) XDestroyWindow(display_, edge);
        XFlush(display_);
    }

    // The top, bottom, left and right pieces around `area`, their borders included.
    static std::array<Rect, 4> Pieces(const Rect& area) {
        return {Rect{area.x - kThickness, area.y - kThickness, area.width + 2 * kThickness, kThickness},
                Rect{area.x - kThickness, area.y + area.height, area.width + 2 * kThickness, kThickness},
                Rect{area.x - kThickness, area.y, kThickness, area.height},
                Rect{area.x + area.width, area.y, kThickness, area.height}};
    }

    void Show(const Rect& area) {
        const std::array<Rect, 4> pieces = Pieces(area);
        for (size_t i = 0; i < edges_.size(); ++i) {
            // The server takes the size inside the border; a piece with nothing inside is left out.
            const int width = pieces[i].width - 2 * kBorder, height = pieces[i].height - 2 * kBorder;
            if (width < 1 || height < 1) {
                if (mapped_[i]) XUnmapWindow(display_, edges_[i]);
                mapped_[i] = false;
                continue;
            }
            XMoveResizeWindow(display_, edges_[i], pieces[i].x, pieces[i].y, unsigned(width), unsigned(height));
            if (!mapped_[i]) XMapRaised(display_, edges_[i]);
            mapped_[i] = true;
        }
    }

private:
    Display* display_;
    std::array<Window, 4> edges_{};
    std::array<bool, 4> mapped_{};
};

// Xlib reports a refused grab as an error. The process-wide error handler cannot be used to see
// it: the toolkit swaps that handler in and out on its own thread at any time, and an error that
// arrives meanwhile goes to the toolkit's. So our connection carries an error hook of its own (an
// extension record's), which Xlib consults first; it takes the errors that arrive while this
// thread checks a request and leaves every other one to the handler.
thread_local int* t_checkedError = nullptr;

int ConnectionErrorHook(Display*, xError* error, XExtCodes*, int* answer) {
    if (!t_checkedError) return 0;
    *t_checkedError = error->errorCode;
    *answer = 0;
    return 1;
}

class X11Backend final : public Backend {
public:
    explicit X11Backend(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        if (XExtCodes* codes = XAddExtension(display_)) XESetError(display_, codes->extension, ConnectionErrorHook);
        int event = 0, error = 0;
        hasFixes_ = XFixesQueryExtension(display_, &event, &error);
        hasRandr_ = XRRQueryExtension(display_, &event, &error);
    }
    ~X11Backend() override { XCloseDisplay(display_); }

    const char* Name() const override { return "x11"; }
    bool Supports(int source) const override { return source >= 0 && source < kCaptureSourceCount; }
    bool HasHotKeys() const override { return true; }

    bool WaitForHotKey(WORD modifiers, WORD virtualKey, int cancelled, const std::function<void()>& armed,
                       bool& taken) override {
        taken = false;
        const KeyCode key = XKeysymToKeycode(display_, KeySymOfVirtualKey(virtualKey));
        if (key == 0) return false;
        unsigned mask = 0;
        if (modifiers & MOD_ALT) mask |= Mod1Mask;
        if (modifiers & MOD_CONTROL) mask |= ControlMask;
        if (modifiers & MOD_SHIFT) mask |= ShiftMask;
        // Caps Lock and Num Lock must not stop the key from firing.
        const unsigned locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
        if (!Checked([&] {
                for (unsigned lock : locks) XGrabKey(display_, key, mask | lock, root_, False, GrabModeAsync, GrabModeAsync);
            })) {
            taken = true;
            for (unsigned lock : locks) XUngrabKey(display_, key, mask | lock, root_);
            XSync(display_, False);
            return false;
        }
        armed();
        bool pressed = false;
        WaitForEvents(cancelled, [&](const XEvent& event) {
            pressed = event.type == KeyPress && event.xkey.keycode == key &&
                      (event.xkey.state & (ShiftMask | ControlMask | Mod1Mask)) == mask;
            return pressed;
        });
        for (unsigned lock : locks) XUngrabKey(display_, key, mask | lock, root_);
        XSync(display_, False);
        return pressed;
    }

    bool Grab(const ScreenCaptureRecord& record, int cancelled, const std::function<void()>& picking,
              CapturedPicture& picture) override {
        if (record.source == kCaptureDrawnRegion) return GrabDrawnRegion(cancelled, picking, picture);
        Rect area;
        if (!AreaOf(record, cancelled, picking, area)) return false;
        area = Clip(area);
        if (area.width <= 0 || area.height <= 0 || !Read(area, picture)) return false;
        if (record.includeCursor) DrawCursor(area, picture);
        return true;
    }

private:
    // The pixels of `area` (on the screen) as they are now.
    bool Read(const Rect& area, CapturedPicture& picture) const {
        XImage* image = XGetImage(display_, root_, area.x, area.y, unsigned(area.width), unsigned(area.height),
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        const bool converted = ConvertXImage(*image, picture);
        XDestroyImage(image);
        return converted;
    }

    // The screen is read before the cross-hair comes and the rectangle cut from that: where the
    // band has passed, the windows beneath repaint in their own time, so the screen read at the
    // release could still show pieces of it. What is captured is the screen as the drag found it.
    bool GrabDrawnRegion(int cancelled, const std::function<void()>& picking, CapturedPicture& picture) {
        CapturedPicture screen;
        Rect area;
        if (!Read(ScreenRect(), screen) || !WaitForDrag(cancelled, picking, area)) return false;
        area = Clip(area);
        if (area.width <= 0 || area.height <= 0) return false;
        picture.width = area.width;
        picture.height = area.height;
        picture.bgr.resize(size_t(area.width) * 3 * size_t(area.height));
        const size_t row = size_t(area.width) * 3;
        for (int y = 0; y < area.height; ++y)
            std::memcpy(picture.bgr.data() + row * size_t(y),
                        screen.bgr.data() + (size_t(area.y + y) * size_t(screen.width) + size_t(area.x)) * 3, row);
        return true;
    }

    // Runs `grab` and waits for the server's answer; false when it refused with an error.
    template <class F>
    bool Checked(F&& grab) {
        XSync(display_, False);
        int error = 0;
        t_checkedError = &error;
        grab();
        XSync(display_, False);
        t_checkedError = nullptr;
        return error == 0;
    }

    // Hands events to `handle` until it answers true (then true) or `cancelled` is readable.
    template <class F>
    bool WaitForEvents(int cancelled, F&& handle) {
        pollfd waiting[2] = {{ConnectionNumber(display_), POLLIN, 0}, {cancelled, POLLIN, 0}};
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (handle(event)) return true;
            }
            if (poll(waiting, 2, -1) < 0 && errno != EINTR) return false;
            if (waiting[1].revents) return false;
        }
    }

    Rect Clip(const Rect& area) const {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const int height = DisplayHeight(display_, DefaultScreen(display_));
        Rect clipped;
        clipped.x = std::clamp(area.x, 0, width);
        clipped.y = std::clamp(area.y, 0, height);
        clipped.width = std::clamp(area.x + area.width, 0, width) - clipped.x;
        clipped.height = std::clamp(area.y + area.height, 0, height) - clipped.y;
        return clipped;
    }

    Rect ScreenRect() const {
        return {0, 0, DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
    }

    bool Pointer(int& x, int& y, Window& child) const {
        Window rootReturn = 0;
        int windowX = 0, windowY = 0;
        unsigned state = 0;
        child = 0;
        return XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &windowX, &windowY, &state);
    }

    bool AreaOf(const ScreenCaptureRecord& record, int cancelled, const std::function<void()>& picking, Rect& area) {
        switch (record.source) {
            case kCaptureDesktop: area = ScreenRect(); return true;
            case kCaptureMonitor: area = MonitorUnderPointer(); return true;
            case kCaptureActiveWindow: return WindowRect(ActiveWindow(), true, area);
            case kCaptureActiveClient: return WindowRect(ActiveWindow(), false, area);
            case kCaptureWindowUnderPointer: {
                int x = 0, y = 0;
                Window child = 0;
                return Pointer(x, y, child) && child && WindowRect(child, true, area);
            }
            case kCapturePickedWindow:
            case kCaptureFixedRegion: {
                XButtonEvent click{};
                if (!WaitForClick(cancelled, picking, click)) return false;
                if (record.source == kCaptureFixedRegion) {
                    area = {click.x_root, click.y_root, record.fixedWidth, record.fixedHeight};
                    return true;
                }
                return click.subwindow && WindowRect(click.subwindow, true, area);
            }
            default: return false;
        }
    }

    // The pointer held with a cross-hair for the user's pick, and the keyboard where it can be had,
    // while `pick` takes the events: until it answers true (then true), Escape is pressed, or
    // `cancelled` is readable.
    template <class F>
    bool HoldPointerFor(unsigned eventMask, int cancelled, const std::function<void()>& picking, F&& pick) {
        const Cursor cross = XCreateFontCursor(display_, XC_crosshair);
        bool picked = false;
        if (XGrabPointer(display_, root_, False, eventMask, GrabModeAsync, GrabModeAsync, None, cross, CurrentTime) ==
            GrabSuccess) {
            // Without the keyboard (another client holds it) the pick still works; Escape does not.
            const bool keyboard =
                XGrabKeyboard(display_, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            const KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
            picking();
            bool done = false;
            WaitForEvents(cancelled, [&](const XEvent& event) {
                if (event.type == KeyPress) return event.xkey.keycode == escape;
                done = pick(event);
                return done;
            });
            picked = done;
            if (keyboard) XUngrabKeyboard(display_, CurrentTime);
            XUngrabPointer(display_, CurrentTime);
        }
        XFreeCursor(display_, cross);
        XSync(display_, False);
        return picked;
    }

    // The first button press.
    bool WaitForClick(int cancelled, const std::function<void()>& picking, XButtonEvent& click) {
        return HoldPointerFor(ButtonPressMask, cancelled, picking, [&](const XEvent& event) {
            if (event.type != ButtonPress) return false;
            click = event.xbutton;
            return true;
        });
    }

    // A rectangle drawn with the left button, from its press to its release, the band following
    // the pointer. Another button gives the drag up.
    bool WaitForDrag(int cancelled, const std::function<void()>& picking, Rect& area) {
        RubberBand band(display_, root_);
        bool pressed = false, drawn = false;
        int startX = 0, startY = 0;
        HoldPointerFor(ButtonPressMask | ButtonReleaseMask | PointerMotionMask, cancelled, picking,
                       [&](const XEvent& event) {
                           if (event.type == ButtonPress) {
                               if (event.xbutton.button != Button1 || pressed) return true;
                               pressed = true;
                               startX = event.xbutton.x_root, startY = event.xbutton.y_root;
                               band.Show(Span(startX, startY, startX, startY));
                           } else if (event.type == MotionNotify && pressed) {
                               band.Show(Span(startX, startY, event.xmotion.x_root, event.xmotion.y_root));
                           } else if (event.type == ButtonRelease && pressed && event.xbutton.button == Button1) {
                               area = Span(startX, startY, event.xbutton.x_root, event.xbutton.y_root);
                               drawn = true;
                               return true;
                           }
                           return false;
                       });
        return drawn;
    }

    // The 32-bit items of a window's property (Xlib hands them over as longs), exactly `count` of
    // them; empty when the property is missing or of another form.
    std::vector<long> Property(Window window, const char* name, Atom type, long count) const {
        const Atom property = XInternAtom(display_, name, True);
        if (property == None) return {};
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(display_, window, property, 0, count, False, type, &actualType, &format, &items, &after,
                               &data) == Success && data) {
            if (format == 32 && items == static_cast<unsigned long>(count)) {
                const auto* longs = reinterpret_cast<const long*>(data);
                values.assign(longs, longs + count);
            }
            XFree(data);
        }
        return values;
    }

    // The window manager's active window; without one, the top-level window that holds the focus.
    Window ActiveWindow() const {
        const std::vector<long> active = Property(root_, "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
        if (active.size() == 1 && active[0]) return Window(active[0]);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == PointerRoot ? 0 : TopLevelOf(focus);
    }

    Window TopLevelOf(Window window) const {
        while (window && window != root_) {
            Window rootReturn = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) return 0;
            if (children) XFree(children);
            if (parent == root_) return window;
            window = parent;
        }
        return 0;
    }

    // The window's rectangle on the screen, with the frame the window manager drew around it when
    // `withFrame` is set (its _NET_FRAME_EXTENTS).
    bool WindowRect(Window window, bool withFrame, Rect& area) const {
        if (!window) return false;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
        area = {x, y, attributes.width, attributes.height};
        if (!withFrame) return true;
        const std::vector<long> sides = Property(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);  // left, right, top, bottom
        if (sides.size() == 4)
            area = {x - int(sides[0]), y - int(sides[2]), area.width + int(sides[0] + sides[1]),
                    area.height + int(sides[2] + sides[3])};
        return true;
    }

    Rect MonitorUnderPointer() const {
        int x = 0, y = 0;
        Window child = 0;
        if (!hasRandr_ || !Pointer(x, y, child)) return ScreenRect();
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display_, root_, True, &count);
        Rect found = ScreenRect();
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& monitor = monitors[i];
            if (x >= monitor.x && x < monitor.x + monitor.width && y >= monitor.y && y < monitor.y + monitor.height) {
                found = {monitor.x, monitor.y, monitor.width, monitor.height};
                break;
            }
        }
        if (monitors) XRRFreeMonitors(monitors);
        return found;
    }

    // The pointer's picture blended over the capture at its place.
    void DrawCursor(const Rect& area, CapturedPicture& picture) const {
        if (!hasFixes_) return;
        XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
        if (!cursor) return;
        BlendCursor(cursor->pixels, cursor->width, cursor->height, cursor->x - cursor->xhot - area.x,
                    cursor->y - cursor->yhot - area.y, picture);
        XFree(cursor);
    }

    Display* display_;
    Window root_;
    bool hasFixes_ = false;
    bool hasRandr_ = false;
};

}  // namespace

std::unique_ptr<Backend> OpenX11Backend(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return nullptr;
    return std::make_unique<X11Backend>(display);
}

}  // namespace screencap
