// The device's inside: the render thread with its queue, the EGL objects and the GL pipeline that
// stands in for Direct3D's fixed-function states. Everything but the queue belongs to the render
// thread.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <array>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

#include "Render/RenderDevice.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
struct wl_egl_window;
typedef struct _XDisplay Display;

namespace render {

// The render states a draw reads, with Direct3D's defaults.
struct DrawStates {
    DWORD cullMode = kCullCCW;
    DWORD zEnable = 1, zWriteEnable = 1, zFunc = kCmpLessEqual;
    DWORD alphaTestEnable = 0, alphaRef = 0, alphaFunc = kCmpAlways;
    DWORD alphaBlendEnable = 0, srcBlend = kBlendOne, destBlend = kBlendZero, blendFactor = 0xFFFFFFFFu;
    DWORD stencilEnable = 0, stencilFail = kStencilKeep, stencilZFail = kStencilKeep,
          stencilPass = kStencilKeep, stencilFunc = kCmpAlways, stencilRef = 0,
          stencilMask = 0xFFFFFFFFu, stencilWriteMask = 0xFFFFFFFFu;
    DWORD lighting = 1;
    DWORD magFilter = kFilterPoint, minFilter = kFilterPoint;

    DWORD* Find(RenderState state);
};

// What a sprite begun with `flags` draws with over `base`.
DrawStates SpriteStates(const DrawStates& base, DWORD flags);

struct DeviceCore {
    ~DeviceCore();

    // The queue.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;

    void Start();
    void Stop();
    void Post(std::function<void()> work);
    void Run(const std::function<void()>& work);
    bool OnThread() const { return std::this_thread::get_id() == threadId; }
    void AssertThread() const { assert(OnThread() && "GL is called on the render thread only"); }

    // EGL, the render thread's.
    Display* ownDisplay = nullptr;
    wl_egl_window* waylandWindow = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool created = false;
    bool robust = false;
    int glVersion = 0;
    int maxTextureSize = 0;
    int width = 0, height = 0;

    HRESULT Open(const NativeWindow& window, const std::string& x11DisplayName, int width, int height);
    void Close();

    // The pipeline.
    struct Program {
        GLuint id = 0;
        GLint uMatrix = -1, uFlipY = -1, uAlphaFunc = -1, uAlphaRef = -1;
    };
    Program programs[3][2];  // by texture mode (none, texels, coverage) and alpha test
    GLuint vertexArray = 0, quadBuffer = 0;
    bool BuildPipeline();

    DrawStates states;
    std::array<Matrix4, 3> transforms{};  // world, view, projection
    TexturePtr renderTarget;
    TexturePtr texture;
    VertexBufferPtr stream;
    bool inScene = false;

    Matrix4& Transform(TransformState state);
    // The target's size and whether it is a texture (drawn upside down into its framebuffer, so
    // that its row 0 is the top as a locked texture's is).
    int TargetWidth() const;
    int TargetHeight() const;
    bool TargetIsTexture() const { return renderTarget != nullptr; }
    void BindTarget();
    void Apply(const DrawStates& s, GLuint textureId, int textureMode, const Matrix4& toClip);
    // `stride` 24 (Vertex) or 20 (TexturedVertex, whose colour is opaque white).
    void DrawVertices(GLenum mode, GLint first, GLsizei count, unsigned stride = sizeof(Vertex));

    // Released pooled render targets, at most two; any thread.
    static constexpr size_t kPooledTargets = 2;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<CTexture>> targetPool;
    bool poolOpen = false;  // between the context's making and its end

    // Text: one font map and context for the device's thread.
    PangoFontMap* fontMap = nullptr;
    PangoContext* fontContext = nullptr;
};

}  // namespace render
