#include "SlideShowUI/D3DSlideShow.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/window.h>

#include "Shell/Folders.h"
#include "SlideShow/DisplayGeometry.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowOptions.h"

using namespace render;

namespace fs = std::filesystem;

namespace {

wxDEFINE_EVENT(EVT_SLIDESHOW_RESET, wxThreadEvent);

constexpr double kPi = 3.14159265358979323846;

// The native window the device draws into: the window's own drawing area, made a native window
// so that a child inside a dialog has an X window of its own.
bool NativeOf(wxWindow* window, NativeWindow& native) {
    GtkWidget* widget = window->m_wxwindow ? window->m_wxwindow : window->m_widget;
    if (!widget) return false;
    gtk_widget_realize(window->m_widget);
    gtk_widget_realize(widget);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    if (!gdk) return false;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(gdk)) {
        if (!gdk_window_ensure_native(gdk)) return false;
        // The toolkit sizes a new window when it lays it out; the surface takes the window's size
        // when it is made, so the window has its client size before.
        const wxSize client = window->GetClientSize();
        if (gdk_window_get_width(gdk) != client.GetWidth() || gdk_window_get_height(gdk) != client.GetHeight())
            gdk_window_resize(gdk, std::max(client.GetWidth(), 1), std::max(client.GetHeight(), 1));
        // The device opens a connection of its own: the window must exist on the server first.
        gdk_display_sync(gdk_window_get_display(gdk));
        native = {NativeWindow::Kind::X11, GDK_WINDOW_XDISPLAY(gdk), uintptr_t(GDK_WINDOW_XID(gdk))};
        return native.window != 0;
    }
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_WINDOW(gdk)) {
        native = {NativeWindow::Kind::Wayland, gdk_wayland_display_get_wl_display(gdk_window_get_display(gdk)),
                  uintptr_t(gdk_wayland_window_get_wl_surface(gdk))};
        return native.window != 0;
    }
#endif
    return false;
}

bool CanLoad(const char* const* names) {
    for (const char* const* name = names; *name; ++name)
        if (void* library = dlopen(*name, RTLD_LAZY | RTLD_LOCAL)) {
            dlclose(library);
            return true;
        }
    return false;
}

CSlideItemBody* Body(CSlideShowItem* item) { return dynamic_cast<CSlideItemBody*>(item); }

}  // namespace

CD3DSlideShow::CD3DSlideShow() {
    m_transitions = BuildTransitionList(SlideShowSuiteFolder(fs::path(shell::ProgramPath()).parent_path()));
    // The collage's resting places until the playback draws them at random for each cycle.
    m_quadrants = {CollageQuadrant{0, -0.12f, 0, 0.6f, 0, 0}, CollageQuadrant{0, 0.1f, 0, 0.6f, 0, 0},
                   CollageQuadrant{0, 0.08f, 0, 0.6f, 0, 0}, CollageQuadrant{0, -0.1f, 0, 0.6f, 0, 0}};
}

CD3DSlideShow::~CD3DSlideShow() {
    CleanUp();
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}

BOOL CD3DSlideShow::IsSupported() {
    static const char* const egl[] = {"libEGL.so.1", nullptr};
    static const char* const gl[] = {"libOpenGL.so.0", "libGL.so.1", nullptr};
    return CanLoad(egl) && CanLoad(gl) ? 1 : 0;
}

BOOL CD3DSlideShow::TestDevice() {
    auto* probe = new wxFrame(nullptr, wxID_ANY, "Temp", wxPoint(0, 0), wxSize(20, 20),
                              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxCLIP_CHILDREN);
    NativeWindow native;
    bool made = false;
    if (NativeOf(probe, native)) {
        CRenderDevice device;
        made = SUCCEEDED(device.Create(native, 20, 20));
    }
    probe->Destroy();
    return made ? 1 : 0;
}

RECT CD3DSlideShow::DisplayRect() const {
    wxRect r;
    if (!m_monitor.IsPrimary() && m_monitor.index < int(wxDisplay::GetCount()))
        r = wxDisplay(unsigned(m_monitor.index)).GetGeometry();
    else
        r = wxDisplay().GetGeometry();
    return RECT{r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
}

BOOL CD3DSlideShow::CreateInWindow(wxWindow* parent, RECT rect, UINT id, BOOL child, void*) {
    if (m_window || m_cleanedUp) return 0;
    const wxPoint at(rect.left, rect.top);
    const wxSize size(rect.right - rect.left, rect.bottom - rect.top);
    wxWindow* window = child ? new wxWindow(parent, wxWindowID(id), at, size, wxCLIP_CHILDREN | wxBORDER_NONE)
                             : static_cast<wxWindow*>(new wxFrame(parent, wxWindowID(id), kSlideShowWindowTitle, at,
                                                                  size, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN));
    window->SetLabel(kSlideShowWindowTitle);
    if (!Bind(window)) return 0;
    m_embedded = child != 0;
    ShowFirstStill();
    return 1;
}

BOOL CD3DSlideShow::CreateFullScreen(wxWindow* parent, BOOL) {
    if (m_window || m_cleanedUp) return 0;
    const RECT monitor = DisplayRect();
    auto* frame = new wxFrame(parent, wxID_ANY, kSlideShowWindowTitle, wxPoint(monitor.left, monitor.top),
                              wxSize(monitor.right - monitor.left, monitor.bottom - monitor.top),
                              wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxCLIP_CHILDREN);
    // Kept for the control window, which comes with its own part.
    m_controlRect = slidegeom::ControlWindowRect(monitor);
    if (!Bind(frame)) return 0;
    m_embedded = false;
    ShowFirstStill();
    return 1;
}

// The window's handlers and the device on it; on failure the window, the device and the list go.
bool CD3DSlideShow::Bind(wxWindow* window) {
    m_window = window;
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_PAINT, [window](wxPaintEvent&) { wxPaintDC validated(window); });
    window->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    window->Bind(EVT_SLIDESHOW_RESET, &CD3DSlideShow::OnResetEvent, this);
    window->Bind(wxEVT_CLOSE_WINDOW, &CD3DSlideShow::OnCloseWindow, this);
    window->Bind(wxEVT_DESTROY, &CD3DSlideShow::OnDestroyWindow, this);
    if (NativeOf(window, m_native) && CreateDevice()) return true;
    {
        std::lock_guard hold(m_renderLock);
        m_device.reset();
        m_slides.clear();
    }
    ForgetWindow();
    window->Destroy();
    return false;
}

void CD3DSlideShow::ForgetWindow() {
    if (!m_window) return;
    // A window that outlives the show must not call into it.
    m_window->Unbind(EVT_SLIDESHOW_RESET, &CD3DSlideShow::OnResetEvent, this);
    m_window->Unbind(wxEVT_CLOSE_WINDOW, &CD3DSlideShow::OnCloseWindow, this);
    m_window->Unbind(wxEVT_DESTROY, &CD3DSlideShow::OnDestroyWindow, this);
    m_window = nullptr;
}

void CD3DSlideShow::OnCloseWindow(wxCloseEvent& event) {
    CleanUp();
    event.Skip();
}

// Sent before the native window goes, so the device is released while its surface still exists.
void CD3DSlideShow::OnDestroyWindow(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != m_window) return;
    CleanUp();
    ForgetWindow();
}

bool CD3DSlideShow::CreateDevice() {
    const wxSize client = m_window->GetClientSize();
    auto device = std::make_unique<CRenderDevice>();
    if (FAILED(device->Create(m_native, client.GetWidth(), client.GetHeight()))) return false;
    m_device = std::move(device);
    SetupScene();
    return true;
}

void CD3DSlideShow::SetupScene() {
    const float W = float(m_device->GetWidth()), H = float(m_device->GetHeight());
    const float d = (W / 2) / float(std::tan(kPi / 8));
    m_device->SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    m_device->SetTransform(TransformState::Projection, PerspectiveRH(W, H, -d, 100));
    m_device->SetTransform(TransformState::World, Matrix4::Identity());
    m_device->SetRenderState(RenderState::Lighting, 0);
    m_device->SetRenderState(RenderState::CullMode, kCullCCW);
    m_device->SetRenderState(RenderState::ZEnable, 0);
    m_device->SetRenderState(RenderState::StencilEnable, 0);
    m_device->SetRenderState(RenderState::StencilZFail, kStencilKeep);
    m_device->SetRenderState(RenderState::StencilRef, 1);
    m_device->SetRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
    m_device->SetRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    m_device->SetRenderState(RenderState::StencilFail, kStencilKeep);
    m_device->SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
    m_device->SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
}

BOOL CD3DSlideShow::GetTransitionNames(std::vector<std::wstring>& names) {
    names.clear();
    for (const SlideTransitionEntry& t : m_transitions) names.push_back(t.name);
    return 1;
}

BOOL CD3DSlideShow::AddItem(CSlideShowItem* item) {
    if (!item) return 0;
    item->SetGamma(m_gamma);
    item->SetIndex(int(m_items.size()));
    m_order.push_back(int(m_items.size()));
    m_items.emplace_back(item);
    return 1;
}

int CD3DSlideShow::GetItemCount() { return int(m_items.size()); }

BOOL CD3DSlideShow::SetSequence(int sequence) {
    m_sequence = sequence;
    return 1;
}

void CD3DSlideShow::SetDisplayTime(int ms) {
    for (auto& item : m_items) item->SetDisplayTime(ms);
}

void CD3DSlideShow::SetTransitionTime(int ms) {
    for (auto& item : m_items) item->SetTransitionTime(ms);
}

BOOL CD3DSlideShow::SetSpeed(int ms) {
    SetDisplayTime(ms);
    SetTransitionTime(750);
    return 1;
}

BOOL CD3DSlideShow::SetRepeat(BOOL repeat) {
    m_repeat = repeat;
    return 1;
}

void CD3DSlideShow::SetMonitor(MonitorRef monitor) { m_monitor = monitor; }
void CD3DSlideShow::SetGamma(double gamma) { m_gamma = gamma; }
void CD3DSlideShow::SetAutoHideDelay(int ms) { m_autoHideDelay = ms; }
void CD3DSlideShow::SetManual(BOOL manual) { m_manual = manual; }
void CD3DSlideShow::SetOptionsKey(const wchar_t* key) { m_optionsKey = key ? key : L""; }
void CD3DSlideShow::SetExitOnInput(BOOL exit) { m_exitOnInput = exit; }

BOOL CD3DSlideShow::SetShowControls(BOOL show) {
    m_showControls = show;
    return 1;
}

void CD3DSlideShow::SetAutoHide(BOOL hide) { m_autoHide = hide; }
void CD3DSlideShow::SetStretchImages(BOOL stretch) { m_stretchImages = stretch; }
void CD3DSlideShow::SetStretchVideo(BOOL stretch) { m_stretchVideo = stretch; }
void CD3DSlideShow::SetPlayItemAudio(BOOL play) { m_playItemAudio = play; }
int CD3DSlideShow::GetTheme() { return m_theme; }
void CD3DSlideShow::SetTheme(int theme) { m_theme = theme; }
int CD3DSlideShow::GetDisplayKind() { return m_displayKind; }
void CD3DSlideShow::SetDisplayKind(int kind) { m_displayKind = kind; }

int CD3DSlideShow::GetFirstDisplayTime() { return m_items.empty() ? 1000 : m_items[0]->GetDisplayTime(); }

// ---- textures and the slide list

TextureEntry CD3DSlideShow::TextureFromItem(int index) {
    TextureEntry entry;
    if (index < 0 || size_t(index) >= m_items.size()) return entry;
    CSlideShowItem* item = m_items[size_t(index)].get();
    if (CSlideItemBody* body = Body(item)) {
        entry.headerText = body->GetHeaderText();
        entry.footerText = body->GetFooterText();
        entry.subHeaderText = body->GetSubHeaderText();
    }
    auto* d3dItem = dynamic_cast<CD3DSlideShowItem*>(item);
    if (!d3dItem || !m_device || !m_window) return entry;
    const wxSize client = m_window->GetClientSize();
    const CDIBPtr picture = d3dItem->GetImage(0, 0, client.GetWidth(), client.GetHeight(), m_theme);
    if (picture.IsNull()) return entry;
    TexturePtr texture;
    if (FAILED(m_device->CreateTexture(picture->GetWidth(), picture->GetHeight(), TextureUsage::Dynamic,
                                       TextureFormat::X8R8G8B8, texture)))
        return entry;
    LockedRect locked;
    if (FAILED(texture->LockRect(locked))) return entry;
    const bool copied = slidegeom::CopyPictureToTexture(*picture, locked.bits, locked.pitch);
    texture->UnlockRect();
    if (copied) entry.texture = std::move(texture);
    return entry;
}

void CD3DSlideShow::HandListLocked() {
    if (m_display) m_display->Prepare(m_slides, 0);
    if (m_transition) m_transition->Prepare(m_slides, 0);
}

std::vector<TextureEntry> CD3DSlideShow::GetSlideList() {
    std::lock_guard hold(m_renderLock);
    return m_slides;
}

void CD3DSlideShow::ClearSlides() {
    std::lock_guard hold(m_renderLock);
    m_slides.clear();
    HandListLocked();
}

void CD3DSlideShow::AppendSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    m_slides.push_back(std::move(entry));
    HandListLocked();
}

void CD3DSlideShow::ReplaceLastSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    entry.slot = m_slides.empty() ? 1 : m_slides.back().slot;
    if (!m_slides.empty()) m_slides.pop_back();
    m_slides.push_back(std::move(entry));
    HandListLocked();
}

void CD3DSlideShow::ReplaceSecondToLastSlide(TextureEntry entry) {
    std::lock_guard hold(m_renderLock);
    if (m_slides.empty()) return;
    TextureEntry& replaced = m_slides.size() > 2 ? m_slides[m_slides.size() - 2] : m_slides.front();
    entry.slot = replaced.slot;
    replaced = std::move(entry);
    HandListLocked();
}

void CD3DSlideShow::TrimSlides(size_t count) {
    std::lock_guard hold(m_renderLock);
    if (m_slides.size() > count) m_slides.erase(m_slides.begin(), m_slides.end() - ptrdiff_t(count));
    for (size_t i = 0; i < m_slides.size(); ++i) m_slides[i].slot = slidegeom::TrimmedSlot(int(i) + 1, m_displayKind);
    HandListLocked();
}

// ---- the display

void CD3DSlideShow::BuildDisplayLocked(int itemIndex) {
    m_display.reset();
    if (!m_device || itemIndex < 0 || size_t(itemIndex) >= m_items.size()) return;
    std::unique_ptr<CImageAnimation> display;
    const float W = float(m_device->GetWidth()), H = float(m_device->GetHeight());
    switch (m_displayKind) {
        case 1: {
            auto pan = std::make_unique<CPanAndZoomDisplay>();
            // From the whole client towards its middle; the playback draws the rectangles at random.
            pan->SetPanRects(0, 0, H, W, H * 0.05f, W * 0.05f, H * 0.95f, W * 0.95f);
            display = std::move(pan);
            break;
        }
        case 2:
        case 3: {
            auto multi = std::make_unique<CMultiImageDisplay>();
            multi->SetLayout(m_displayKind == 2 ? 2 : 4);
            multi->SetShownCount(m_multiImageCount);
            display = std::move(multi);
            break;
        }
        case 4: {
            auto collage = std::make_unique<CCollageDisplay>();
            collage->SetTileCount(m_multiImageCount);
            collage->SetQuadrantTable(m_quadrants.data());
            display = std::move(collage);
            break;
        }
        default: display = std::make_unique<CDisplayImage>();
    }
    CSlideShowItem* item = m_items[size_t(itemIndex)].get();
    display->SetDevice(m_device.get());
    display->SetBackgroundColor(m_items[0]->GetBackgroundColor());
    display->SetClientRect(0, 0, int(W), int(H));
    display->SetFitToScreen(m_stretchImages);
    display->SetDuration(item->GetDisplayTime() / 1000.0);
    if (CSlideItemBody* body = Body(item))
        display->SetTextProperties(body->GetHeaderProperties(), body->GetFooterProperties(),
                                   body->GetSubHeaderProperties());
    display->Prepare(m_slides, 0);
    m_display = std::move(display);
}

void CD3DSlideShow::RebuildSlides() {
    m_multiImageCount = 1;
    m_currentItem = m_order.empty() ? 0 : m_order[0];
    m_nextItem = m_order.size() > 1 ? m_order[1] : m_currentItem;
    // Decoded before the lock: a frame never waits for a decode.
    TextureEntry current = TextureFromItem(m_currentItem), next = TextureFromItem(m_nextItem);
    current.slot = 1;
    next.slot = 2;
    std::lock_guard hold(m_renderLock);
    m_slides.clear();
    m_slides.push_back(std::move(current));
    m_slides.push_back(std::move(next));
    BuildDisplayLocked(m_currentItem);
    if (m_transition) m_transition->Prepare(m_slides, 0);
}

void CD3DSlideShow::ShowFirstStill() {
    if (!m_device || m_items.empty() || m_closing) return;
    RebuildSlides();
    RenderFrame(0.0);
}

HRESULT CD3DSlideShow::CooperativeLevel() { return m_device ? m_device->TestCooperativeLevel() : E_FAIL; }

HRESULT CD3DSlideShow::RenderFrame(double elapsedSeconds) {
    HRESULT answer = E_FAIL;
    {
        std::lock_guard hold(m_renderLock);
        if (!m_device || m_closing) return E_FAIL;
        answer = CooperativeLevel();
        if (SUCCEEDED(answer) && m_display) m_device->Run([&] { answer = m_display->Animate(elapsedSeconds); });
    }
    if (answer == kDeviceLost && m_window)
        wxQueueEvent(m_window->GetEventHandler(), new wxThreadEvent(EVT_SLIDESHOW_RESET, kSlideShowResetEventId));
    return answer;
}

PixelBlock CD3DSlideShow::ReadStill() {
    PixelBlock block;
    if (!m_device) return block;
    std::lock_guard hold(m_renderLock);
    if (!m_display) return block;
    m_device->Run([&] {
        m_display->RenderStill(0.0);
        block = m_device->ReadPixels({0, 0, m_device->GetWidth(), m_device->GetHeight()});
    });
    return block;
}

void CD3DSlideShow::OnResetEvent(wxThreadEvent&) { OnDeviceReset(); }

int CD3DSlideShow::OnDeviceReset() {
    {
        std::lock_guard hold(m_renderLock);
        if (m_closing || !m_device || CooperativeLevel() != kDeviceLost) return 0;
        m_slides.clear();
        m_display.reset();
        m_transition.reset();
        // The context cannot be reset in place: a new one on the same window, with the scene.
        m_device.reset();
        if (!m_window || !CreateDevice()) return 1;
    }
    RebuildSlides();
    RenderFrame(0.0);
    return 1;
}

// ---- closing

void CD3DSlideShow::WriteBack() {
    if (m_optionsKey.size() <= 1) return;
    CSlideShowOptions options(m_optionsKey.c_str(), kSlideShowValuePrefix);
    options.SetDelay(GetFirstDisplayTime() / 1000);
    options.SetDirection(m_sequence);
    options.SetRepeat(m_repeat);
    options.Save();
}

void CD3DSlideShow::CleanUp() {
    if (m_cleanedUp) return;
    m_closing = true;
    // No timers and no media yet: their parts stop and join them here, before anything goes.
    m_items.clear();
    m_transitions.clear();
    m_order.clear();
    {
        std::lock_guard hold(m_renderLock);
        m_display.reset();
        m_transition.reset();
        m_device.reset();
    }
    {
        std::lock_guard hold(m_renderLock);
        m_slides.clear();
    }
    m_cleanedUp = true;
    ++m_cleanUps;
}

void CD3DSlideShow::Close() {
    if (m_closing) return;
    WriteBack();
    m_closing = true;
    CleanUp();
    if (wxWindow* window = m_window) {
        ForgetWindow();
        window->Destroy();
    }
}
