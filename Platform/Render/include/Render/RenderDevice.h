// The render device of the slide shows: OpenGL 3.3 core (or 3.0 with framebuffer objects) through
// libepoxy on EGL, bound to a native window, with the Direct3D 9 and D3DX operations the slide
// shows call and their meaning (docs/render-device.md). One render thread owns the context: every
// GL call runs there, and any other thread reaches it through Run (waits) or Post (does not).
// The device's own operations may be called from any thread; off the render thread each goes
// through Run. Failures answer E_FAIL or a null object, as the slide shows expect.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Render/Matrix.h"
#include "Win/WinTypes.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace render {

// An ARGB colour as Direct3D takes it: 0xAARRGGBB.
using D3DCOLOR = uint32_t;

// Present's answer when the context was lost (the value Direct3D gives a lost device).
inline constexpr HRESULT kDeviceLost = HRESULT(0x88760868u);

// The window the device draws into: an X11 window of a display, or a Wayland surface.
struct NativeWindow {
    enum class Kind { X11, Wayland };
    Kind kind = Kind::X11;
    void* display = nullptr;  // Display* or wl_display*; an X11 display may be null ($DISPLAY)
    uintptr_t window = 0;     // the X11 window id, or the wl_surface*
};

inline constexpr DWORD kClearTarget = 1;
inline constexpr DWORD kClearZBuffer = 2;
inline constexpr DWORD kClearStencil = 4;

enum class TransformState : uint32_t { View = 2, Projection = 3, World = 256 };

// The render states and their values by their Direct3D numbers.
enum class RenderState : uint32_t {
    ZEnable = 7,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    Lighting = 137,
    BlendFactor = 193,  // the constant colour (0xAARRGGBB) of kBlendBlendFactor
};
inline constexpr DWORD kCullNone = 1, kCullCW = 2, kCullCCW = 3;
inline constexpr DWORD kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
                       kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
inline constexpr DWORD kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                       kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7,
                       kBlendInvDestAlpha = 8, kBlendDestColor = 9, kBlendInvDestColor = 10,
                       kBlendBlendFactor = 14, kBlendInvBlendFactor = 15;
inline constexpr DWORD kStencilKeep = 1, kStencilZero = 2, kStencilReplace = 3, kStencilIncrSat = 4,
                       kStencilDecrSat = 5, kStencilInvert = 6, kStencilIncr = 7, kStencilDecr = 8;

enum class SamplerState : uint32_t { MagFilter = 5, MinFilter = 6 };
// Filter 0 (none) samples as point does: texels are not smoothed.
inline constexpr DWORD kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2;

enum class TextureUsage { Dynamic, RenderTarget };
enum class TextureFormat : uint32_t { A8R8G8B8 = 21, X8R8G8B8 = 22 };

struct TextureDesc {
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::X8R8G8B8;
    TextureUsage usage = TextureUsage::Dynamic;
};

// A locked texture or vertex buffer: rows of `pitch` bytes, row 0 the top.
struct LockedRect {
    int pitch = 0;
    uint8_t* bits = nullptr;
};

inline constexpr DWORD kFvfXyz = 0x002, kFvfDiffuse = 0x040, kFvfTex1 = 0x100;
// The one vertex layout of the slide shows (XYZ | DIFFUSE | TEX1, 24 bytes).
struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);
// The textured layout of the flips, the cube and the blinds' quad (XYZ | TEX1, 20 bytes), drawn
// in opaque white.
struct TexturedVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(TexturedVertex) == 20);

enum class PrimitiveType : uint32_t { TriangleList = 4, TriangleStrip = 5 };

inline constexpr DWORD kSpriteDoNotSaveState = 0x01;
inline constexpr DWORD kSpriteDoNotModifyRenderState = 0x02;
inline constexpr DWORD kSpriteObjectSpace = 0x04;
inline constexpr DWORD kSpriteAlphaBlend = 0x10;

// DrawText formats, as DrawTextW takes them.
inline constexpr DWORD DT_LEFT = 0x000, DT_CENTER = 0x001, DT_RIGHT = 0x002, DT_VCENTER = 0x004,
                       DT_BOTTOM = 0x008, DT_WORDBREAK = 0x010, DT_SINGLELINE = 0x020,
                       DT_NOCLIP = 0x100, DT_CALCRECT = 0x400;

class CRenderDevice;
struct DeviceCore;

class CTexture {
public:
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    TextureDesc GetLevelDesc() const { return desc_; }
    // A dynamic texture's staging buffer (four bytes a texel: blue, green, red, alpha or unused),
    // on any thread; a render target cannot be locked. Unlock uploads on the render thread.
    HRESULT LockRect(LockedRect& locked);
    HRESULT UnlockRect();
    // A dynamic texture's whole picture from packed RGBA rows (top first) of its own size, uploaded
    // at once on the render thread without the staging copy: a video frame as the decoder gave it.
    HRESULT UploadRgba(const uint8_t* rgba);

private:
    friend class CRenderDevice;
    friend class CSprite;
    friend struct DeviceCore;
    CTexture() = default;

    std::weak_ptr<DeviceCore> core_;
    TextureDesc desc_;
    unsigned texture_ = 0, framebuffer_ = 0, depthStencil_ = 0;
    std::vector<uint8_t> staging_;
    bool locked_ = false;
};
using TexturePtr = std::shared_ptr<CTexture>;

class CVertexBuffer {
public:
    ~CVertexBuffer();
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    size_t GetSize() const { return bytes_.size(); }
    HRESULT Lock(void** data);
    HRESULT Unlock();

private:
    friend class CRenderDevice;
    friend struct DeviceCore;
    CVertexBuffer() = default;

    std::weak_ptr<DeviceCore> core_;
    std::vector<uint8_t> bytes_;
    unsigned buffer_ = 0;
    unsigned stride_ = sizeof(Vertex);
    bool locked_ = false;
};
using VertexBufferPtr = std::shared_ptr<CVertexBuffer>;

// The 2-D drawing of textures in pixels of the render target (origin at its top left, y down), or
// in the device's world with kSpriteObjectSpace. Begin saves the device's states and sets its own
// (no culling, no depth, linear filters, blending with kSpriteAlphaBlend); End puts them back.
struct DrawStates;
class CSprite {
public:
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    HRESULT Begin(DWORD flags);
    HRESULT SetTransform(const Matrix4& transform);
    // The source rectangle of the texture (null: all of it), its corner `center` placed at
    // `position`, then the sprite's transform; texels times `color`.
    HRESULT Draw(const TexturePtr& texture, const RECT* source, const Vector3* center,
                 const Vector3* position, D3DCOLOR color);
    HRESULT End();

private:
    friend class CRenderDevice;
    explicit CSprite(CRenderDevice* device);
    CRenderDevice* device_;
    std::unique_ptr<DrawStates> saved_;
    Matrix4 transform_;
    DWORD flags_ = 0;
    bool begun_ = false;
};
using SpritePtr = std::shared_ptr<CSprite>;

struct FontCore;
// Text through Pango and Cairo: each text laid out once into a cached texture of coverage,
// tinted at drawing.
class CFont {
public:
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // As DrawTextW: with DT_CALCRECT it only measures, setting the rectangle's right and bottom
    // from its left and top; else it draws into `rect` (aligned by DT_CENTER, DT_RIGHT,
    // DT_VCENTER, DT_BOTTOM, wrapped at words by DT_WORDBREAK, clipped unless DT_NOCLIP). The
    // answer is the text's height, 0 for an empty text. `length` -1 takes the whole string.
    int DrawText(const wchar_t* text, int length, RECT* rect, DWORD format, D3DCOLOR color);

private:
    friend class CRenderDevice;
    CFont() = default;
    CRenderDevice* device_ = nullptr;
    std::weak_ptr<DeviceCore> deviceCore_;  // the cache's textures go with the context
    std::unique_ptr<FontCore> core_;
};
using FontPtr = std::shared_ptr<CFont>;

// Pixels read back from the render target: rows top-down, three bytes blue, green, red.
struct PixelBlock {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;
    // Red, green and blue of (x, y) as 0x00RRGGBB.
    uint32_t Rgb(int x, int y) const;
};

class CRenderDevice {
public:
    CRenderDevice();
    // Ends the context and the render thread: from any thread but the render thread.
    ~CRenderDevice();
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    // Starts the render thread and makes the context and the window surface; E_FAIL when EGL, the
    // context or the surface cannot be had (the device stays unusable). Once only.
    HRESULT Create(const NativeWindow& window, int width, int height);
    bool IsCreated() const;
    // Whether a device can be made on this machine: one on a hidden 20 × 20 window.
    static bool TestDevice();

    // Runs `work` on the render thread: Run waits for it, Post does not. On the render thread
    // itself Run runs at once. Without a render thread nothing runs.
    void Run(const std::function<void()>& work);
    void Post(std::function<void()> work);
    bool OnRenderThread() const;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // The OpenGL version the context gave (33 or 30), for the documentation and tests.
    int GetGlVersion() const;

    HRESULT Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Swaps the window surface; kDeviceLost when the context was reset.
    HRESULT Present();
    HRESULT TestCooperativeLevel();

    HRESULT SetTransform(TransformState state, const Matrix4& matrix);
    Matrix4 GetTransform(TransformState state) const;
    HRESULT SetRenderState(RenderState state, DWORD value);
    DWORD GetRenderState(RenderState state) const;
    HRESULT SetSamplerState(DWORD stage, SamplerState state, DWORD value);
    DWORD GetSamplerState(DWORD stage, SamplerState state) const;

    HRESULT CreateTexture(int width, int height, TextureUsage usage, TextureFormat format, TexturePtr& out);
    // An X8R8G8B8 render target that goes back to the device's pool of two when released, so that
    // targets made and released every frame (the pixelate's mosaics) reuse their GL storage. A
    // pooled target of the same size is handed out again as it was left.
    HRESULT CreatePooledRenderTarget(int width, int height, TexturePtr& out);
    // Null is the window's back buffer.
    HRESULT SetRenderTarget(const TexturePtr& target);
    TexturePtr GetRenderTarget() const;
    HRESULT SetTexture(DWORD stage, const TexturePtr& texture);

    // XYZ | DIFFUSE | TEX1 (Vertex) or XYZ | TEX1 (TexturedVertex).
    HRESULT CreateVertexBuffer(size_t bytes, DWORD fvf, VertexBufferPtr& out);
    HRESULT SetStreamSource(const VertexBufferPtr& buffer);
    // Triangles from the stream's vertices, through world × view × projection; textured times
    // the vertex colour when a texture is set, else the vertex colour.
    HRESULT DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount);

    HRESULT CreateSprite(SpritePtr& out);
    // A font of the description (family, pixel size, weight, style); E_FAIL without one.
    HRESULT CreateFont(const PangoFontDescription* description, FontPtr& out);

    // The current render target's pixels in `rect` (clipped to it).
    PixelBlock ReadPixels(const RECT& rect);

private:
    friend class CTexture;
    friend class CVertexBuffer;
    friend class CSprite;
    friend class CFont;

    HRESULT MakeTexture(int width, int height, TextureUsage usage, TextureFormat format,
                        std::unique_ptr<CTexture>& out);
    // Runs `work` on the render thread and gives back its answer.
    HRESULT Exec(const std::function<HRESULT()>& work);
    // The quad of `corners` (top left, top right, bottom right, bottom left) in target pixels or,
    // with `objectSpace`, in the world; `mode` 1 texels × colour, 2 coverage × colour.
    void DrawQuad(unsigned texture, int mode, const Vector3 (&corners)[4], const Vector2 (&uv)[4],
                  D3DCOLOR color, bool objectSpace, bool textStates);

    std::shared_ptr<DeviceCore> core_;
    int width_ = 0, height_ = 0;
};

namespace testing {
// The EGL library the device loads ("libEGL.so.1"); a name that does not load makes the machine
// one without EGL. Empty restores it.
void SetEglLibrary(const std::string& name);
// While set, devices ask for the 3.0 context of a driver without 3.3 core.
void SetOnlyGl30(bool only);
}  // namespace testing

}  // namespace render
