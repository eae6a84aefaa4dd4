// Text of the render device: Pango lays a text out and Cairo draws its coverage into an 8-bit
// texture, both on the render thread, so that no toolkit call happens there. A text keeps its
// layout's extents and its texture until it falls out of the font's cache, so that a slide's
// texts cost a tinted quad a frame after the first.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cwchar>
#include <list>
#include <string>

#include "DeviceCore.h"
#include "Win/TextCodec.h"

namespace render {

namespace {

// Measures and draws strings for the render device, with each font keeping its own small cache of
// laid-out texts. DrawText converts the string to UTF-8 and, inside the device's Exec, asks Find
// for a cached entry, which holds extents from the start but a texture only once MakeTexture has
// run. Measuring stops at the extents; drawing places a quad over the texture. GL textures must be
// deleted while the context lives, so CFont's destructor releases them through the device core.
constexpr size_t kCachedTexts = 64;

bool Wraps(DWORD format) { return (format & DT_WORDBREAK) && !(format & DT_SINGLELINE); }

}  // namespace

struct FontCore {
    PangoFontDescription* description = nullptr;

    struct Text {
        std::string utf8;
        DWORD format = 0;
        int wrapWidth = -1;  // the rectangle's width when the text wraps
        PangoRectangle logical{};
        GLuint texture = 0;  // made at the first drawing
    };
    // The list order is the eviction order, and moving an entry to the front leaves references to
    // it valid.
    std::list<Text> cache;  // most recent first

    // Frees no textures: those need the GL context, so Release must have run before if the device
    // still lives.
    ~FontCore() {
        if (description) pango_font_description_free(description);
    }

    Text& Find(DeviceCore& core, const std::string& utf8, DWORD format, int wrapWidth) {
        // Flags that leave the layout alone, such as DT_CALCRECT, DT_NOCLIP and DT_VCENTER, stay
        // out of the key, so measuring a text and then drawing it shares one entry.
        const DWORD layoutBits = format & (DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_SINGLELINE);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->utf8 == utf8 && it->format == layoutBits && it->wrapWidth == wrapWidth) {
                cache.splice(cache.begin(), cache, it);
                return cache.front();
            }
        }
        if (cache.size() >= kCachedTexts) {
            // An entry that was only measured has texture 0, which glDeleteTextures ignores.
            glDeleteTextures(1, &cache.back().texture);
            cache.pop_back();
        }
        Text text;
        text.utf8 = utf8;
        text.format = layoutBits;
        text.wrapWidth = wrapWidth;
        PangoLayout* layout = Layout(core, text);
        pango_layout_get_pixel_extents(layout, nullptr, &text.logical);
        g_object_unref(layout);
        cache.push_front(std::move(text));
        return cache.front();
    }

    // The caller owns the returned layout and must unref it. Find and MakeTexture both build
    // theirs here, so the drawn layout matches the measured extents.
    PangoLayout* Layout(DeviceCore& core, const Text& text) const {
        PangoLayout* layout = pango_layout_new(core.fontContext);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text.utf8.c_str(), -1);
        if (text.wrapWidth >= 0) {
            pango_layout_set_width(layout, std::max(text.wrapWidth, 1) * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        }
        if (text.format & DT_SINGLELINE) pango_layout_set_single_paragraph_mode(layout, TRUE);
        // DrawTextW takes DT_CENTER before DT_RIGHT.
        pango_layout_set_alignment(layout, (text.format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (text.format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                      : PANGO_ALIGN_LEFT);
        return layout;
    }

    // The coverage of the text's logical rectangle as a one-channel texture.
    void MakeTexture(DeviceCore& core, Text& text) const {
        const int w = std::max(text.logical.width, 1), h = std::max(text.logical.height, 1);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        PangoLayout* layout = Layout(core, text);
        cairo_move_to(cr, -text.logical.x, -text.logical.y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        glGenTextures(1, &text.texture);
        glBindTexture(GL_TEXTURE_2D, text.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Cairo pads its rows: a width of 10 has a stride of 12 bytes, which is also 12 texels at
        // one byte each.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(surface));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, cairo_image_surface_get_data(surface));
        // Unpack settings belong to the context, so later uploads would be skewed if these stayed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With just level 0 uploaded, the default mipmap range would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        cairo_surface_destroy(surface);
    }

    void Release() {
        for (Text& text : cache) glDeleteTextures(1, &text.texture);
        cache.clear();
    }
};

HRESULT CRenderDevice::CreateFont(const PangoFontDescription* description, FontPtr& out) {
    out.reset();
    if (!description) return E_FAIL;
    FontPtr font(new CFont);
    font->device_ = this;
    font->deviceCore_ = core_;
    font->core_ = std::make_unique<FontCore>();
    const HRESULT hr = Exec([&] {
        DeviceCore& c = *core_;
        // The first font makes the map and context; later fonts of this device share them.
        if (!c.fontMap) {
            c.fontMap = pango_cairo_font_map_new();
            c.fontContext = pango_font_map_create_context(c.fontMap);
        }
        if (!c.fontContext) return E_FAIL;
        // The font owns a copy, so callers may free theirs after the call.
        font->core_->description = pango_font_description_copy(description);
        return font->core_->description ? S_OK : E_FAIL;
    });
    if (FAILED(hr)) return E_FAIL;
    out = std::move(font);
    return S_OK;
}

CFont::~CFont() {
    if (!core_) return;
    auto deviceCore = deviceCore_.lock();
    // No device core left means the context is gone, and its textures with it.
    if (!deviceCore) return;
    deviceCore->Run([this, &deviceCore] {
        if (deviceCore->created) core_->Release();
    });
}

// Returns the laid-out height, or 0 for null or empty input. A negative length means the text ends
// at its terminator.
int CFont::DrawText(const wchar_t* text, int length, RECT* rect, DWORD format, D3DCOLOR color) {
    if (!text || !rect) return 0;
    const size_t count = length < 0 ? wcslen(text) : size_t(length);
    if (count == 0) return 0;
    const std::string utf8 = win::WideToUtf8(std::wstring_view(text, count));
    int height = 0;
    device_->Exec([&] {
        DeviceCore& c = *device_->core_;
        const int rectWidth = rect->right - rect->left;
        FontCore::Text& laid = core_->Find(c, utf8, format, Wraps(format) ? rectWidth : -1);
        const int w = laid.logical.width, h = laid.logical.height;
        height = h;
        if (format & DT_CALCRECT) {
            rect->right = rect->left + w;
            rect->bottom = rect->top + h;
            return S_OK;
        }
        if (!laid.texture) core_->MakeTexture(c, laid);
        int x = rect->left;
        if (format & DT_CENTER) x += (rectWidth - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        int y = rect->top;
        if (format & DT_BOTTOM) y = rect->bottom - h;
        else if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - h) / 2;
        // The same minimum of 1 as in MakeTexture, so quad and texture agree in size.
        const float l = float(x), t = float(y), r = float(x + std::max(w, 1)), b = float(y + std::max(h, 1));
        const Vector3 corners[4] = {{l, t, 0}, {r, t, 0}, {r, b, 0}, {l, b, 0}};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const bool clip = !(format & DT_NOCLIP);
        if (clip) {
            const int th = c.TargetHeight();
            c.BindTarget();
            glEnable(GL_SCISSOR_TEST);
            // GL counts window rows from the bottom: in a target 240 high, a rectangle from 50 to
            // 80 starts at 160. Texture targets are drawn upside down, so there the top serves as
            // it is.
            const int top = c.TargetIsTexture() ? rect->top : th - rect->bottom;
            // A negative size is a GL error that would leave the previous scissor box in force;
            // zero clips everything.
            glScissor(rect->left, top, std::max(rectWidth, 0), std::max(int(rect->bottom - rect->top), 0));
        }
        device_->DrawQuad(laid.texture, 2, corners, uv, color, false, true);
        if (clip) glDisable(GL_SCISSOR_TEST);
        return S_OK;
    });
    return height;
}

}  // namespace render
