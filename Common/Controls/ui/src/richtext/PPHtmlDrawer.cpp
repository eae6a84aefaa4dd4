/*
 * Lays out, measures and paints marked-up text on a wxDC and answers the mouse over its links. The
 * layout is built from the markup and the surface; the surface is switched to the caller's DC for
 * each Measure or Paint and back to a scratch DC afterwards. Hover and click points go unconverted
 * to the layout, which finds the link under them. Hot-area changes and clicks are then reported to
 * the owners set through the two notify setters, or a link is opened by the system.
 */
#include "ControlsUI/richtext/PPHtmlDrawer.h"

#include <algorithm>
#include <utility>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "Foundation/SystemQueries.h"

namespace {

// Names are compared exactly, so they must arrive in lower case: "window" is found, "Window" is
// not.
COLORREF SystemColour(std::wstring_view name) {
    static const std::pair<std::wstring_view, wxSystemColour> kColours[] = {
        {L"activeborder", wxSYS_COLOUR_ACTIVEBORDER}, {L"activecaption", wxSYS_COLOUR_ACTIVECAPTION},
        {L"appworkspace", wxSYS_COLOUR_APPWORKSPACE}, {L"background", wxSYS_COLOUR_DESKTOP},
        {L"buttonface", wxSYS_COLOUR_BTNFACE}, {L"threedface", wxSYS_COLOUR_3DFACE},
        {L"buttonhighlight", wxSYS_COLOUR_BTNHIGHLIGHT}, {L"threedhighlight", wxSYS_COLOUR_3DHIGHLIGHT},
        {L"buttonshadow", wxSYS_COLOUR_BTNSHADOW}, {L"threedshadow", wxSYS_COLOUR_3DSHADOW},
        {L"buttontext", wxSYS_COLOUR_BTNTEXT}, {L"captiontext", wxSYS_COLOUR_CAPTIONTEXT},
        {L"graytext", wxSYS_COLOUR_GRAYTEXT}, {L"highlight", wxSYS_COLOUR_HIGHLIGHT},
        {L"highlighttext", wxSYS_COLOUR_HIGHLIGHTTEXT}, {L"inactiveborder", wxSYS_COLOUR_INACTIVEBORDER},
        {L"inactivecaption", wxSYS_COLOUR_INACTIVECAPTION}, {L"inactivecaptiontext", wxSYS_COLOUR_INACTIVECAPTIONTEXT},
        {L"infobackground", wxSYS_COLOUR_INFOBK}, {L"infotext", wxSYS_COLOUR_INFOTEXT},
        {L"menu", wxSYS_COLOUR_MENU}, {L"menutext", wxSYS_COLOUR_MENUTEXT},
        {L"scrollbar", wxSYS_COLOUR_SCROLLBAR}, {L"threeddarkshadow", wxSYS_COLOUR_3DDKSHADOW},
        {L"threedlightshadow", wxSYS_COLOUR_3DLIGHT}, {L"window", wxSYS_COLOUR_WINDOW},
        {L"windowframe", wxSYS_COLOUR_WINDOWFRAME}, {L"windowtext", wxSYS_COLOUR_WINDOWTEXT}};
    for (const auto& [known, index] : kColours)
        if (known == name) {
            const wxColour c = wxSystemSettings::GetColour(index);
            return RGB(c.Red(), c.Green(), c.Blue());
        }
    // An unknown name gives black, which a caller can't tell from a system colour that is black.
    return RGB(0, 0, 0);
}

}  // namespace

// Members are built in the order the class declares them, so m_markup and m_surface have to stand
// before m_layout there.
CPPHtmlDrawer::CPPHtmlDrawer()
    : m_markup(SystemColour), m_surface(m_scratch), m_layout(std::make_unique<CRichTextLayout>(m_markup, m_surface)) {
    m_markup.SetStyleSheet(DefaultRichStyleSheet(GetUserDefaultCharset()));
    // The callback holds this object's address, so the drawer must not be copied or moved to
    // another place once built.
    m_layout->SetHotAreaNotify([this](int ordinal) {
        if (!m_hotNotify.owner)
            return;
        CControlEvent event(m_hotNotify.message);
        event.WithInts(ordinal, m_hotNotify.param);
        NotifyOwner(event, m_hotNotify.owner);
    });
}

void CPPHtmlDrawer::SetShadowStyle(int dx, int dy, int darkness, bool soft, int blurWidth, int blurHeight) {
    RichShadow shadow;
    shadow.dx = dx;
    shadow.dy = dy;
    // Only the darkness is limited: 130 becomes 100 and -5 becomes 0.
    shadow.darkness = std::clamp(darkness, 0, 100);
    shadow.soft = soft;
    shadow.blurWidth = blurWidth;
    shadow.blurHeight = blurHeight;
    m_layout->SetShadow(shadow);
}

void CPPHtmlDrawer::SetIconStrip(const wxBitmap& strip, int iconWidth, int iconHeight, const wxColour& mask) {
    // A bad bitmap or a size of zero or less takes away the current strip.
    if (!strip.IsOk() || iconWidth <= 0 || iconHeight <= 0) {
        m_layout->SetIconStrip(nullptr, 0, 0);
        return;
    }
    const wxImage image = strip.ConvertToImage();
    PixelBuffer pixels(image.GetWidth(), image.GetHeight());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (size_t i = 0; i < pixels.pixels.size(); ++i, rgb += 3) {
        // The mask colour counts only where the image has no alpha channel of its own.
        const bool masked = rgb[0] == mask.Red() && rgb[1] == mask.Green() && rgb[2] == mask.Blue();
        const uint32_t a = alpha ? alpha[i] : (masked ? 0 : 255);
        // Packed as 0xAARRGGBB: an opaque red 255, green 0, blue 128 gives 0xFFFF0080.
        pixels.pixels[i] = uint32_t(rgb[2]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[0]) << 16 | a << 24;
    }
    m_layout->SetIconStrip(std::make_shared<const PixelBuffer>(std::move(pixels)), iconWidth, iconHeight);
}

bool CPPHtmlDrawer::LoadResourceDll(const std::filesystem::path& folder) {
    std::wstring error;
    ResourceModule module;
    // Loading goes into a local module, so a failure leaves m_ownModule untouched, yet the surface
    // is still left without a module.
    if (!LoadResourceFiles(folder, module, error)) {
        m_surface.SetResourceModule(nullptr);
        return false;
    }
    m_ownModule = std::move(module);
    m_surface.SetResourceModule(&m_ownModule);
    return true;
}

wxSize CPPHtmlDrawer::Measure(wxDC& dc, const std::wstring& text) {
    m_surface.Attach(dc);
    const RichSize size = m_layout->Measure(text);
    // Back to the scratch DC, since the caller's may be gone before the surface is next used.
    m_surface.Attach(m_scratch);
    return {size.cx, size.cy};
}

void CPPHtmlDrawer::Paint(wxDC& dc, const wxRect& rect) {
    m_surface.Attach(dc);
    // Only the corner and width are handed on; the rectangle's height does not limit the text
    // here.
    m_layout->Paint(rect.x, rect.y, rect.width);
    m_surface.Attach(m_scratch);
}

void CPPHtmlDrawer::SetHotAreaNotify(wxWindow* owner, int message, long param) { m_hotNotify = {owner, message, param}; }

void CPPHtmlDrawer::SetLinkMessageNotify(wxWindow* owner, int message, long param) {
    m_linkNotify = {owner, message, param};
}

bool CPPHtmlDrawer::OnSetCursor(wxWindow* window, const wxPoint& point) {
    // The hover is updated even without a window; false leaves the cursor to the caller.
    if (!m_layout->UpdateHover(point.x, point.y))
        return false;
    if (window)
        window->SetCursor(wxCursor(wxCURSOR_HAND));
    return true;
}

void CPPHtmlDrawer::ClickAt(const wxPoint& point) {
    const RichLinkArea* area = m_layout->LinkAt(point.x, point.y);
    if (!area || area->target.empty())
        return;
    // Kind 1 goes to the system; other kinds go to the link owner as text, and without an owner
    // the click does nothing.
    if (area->kind == 1) {
        ShellOpen(wxString(area->target).ToStdString(wxConvUTF8));  // refuses schemes other than web, file and mail
    } else if (m_linkNotify.owner) {
        CControlEvent event(m_linkNotify.message);
        event.WithText(wxString(area->target)).WithInts(0, m_linkNotify.param);
        NotifyOwner(event, m_linkNotify.owner);
    }
}
