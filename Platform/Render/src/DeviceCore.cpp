/*
 * Owns the OpenGL context on one render thread and turns Direct3D-style draw states into GL calls.
 * Start makes the thread, Post and Run queue work that it takes in order, and Stop lets the queue
 * run dry before the thread ends. On that thread, Open loads the libraries, makes the EGL display,
 * context and surface and has BuildPipeline compile the programs; Close takes it all down again. A
 * draw is Apply, which sets target, states, program and texture, followed by DrawVertices, which
 * relies on the vertex array Apply leaves bound. One mutex guards the queue and the stop flag,
 * another the pool of render targets.
 */
#include "DeviceCore.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <pango/pangocairo.h>
#include <wayland-egl.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace render {

namespace {

// Guards g_eglLibrary alone; g_onlyGl30 is atomic and needs no lock.
std::mutex g_libraryMutex;
std::string g_eglLibrary = "libEGL.so.1";
std::atomic<bool> g_onlyGl30{false};

// libepoxy ends the process when it cannot open a library it needs: the device opens them first
// and fails instead. Loaded only now, so that a program that shows no slide show maps no GL.
bool LibrariesLoad() {
    std::string egl;
    {
        // The name is copied under the lock, so that the slow loading below runs without it.
        std::lock_guard lock(g_libraryMutex);
        egl = g_eglLibrary;
    }
#ifdef LUMVUE_ADDRESS_SANITIZER
    // Under AddressSanitizer Mesa's software driver is loaded for good: it keeps a few blocks for
    // the process, which its unloading with the last display would leave unnamed and unreachable
    // at the leak check; so they stay reachable, and a leak of ours is still told.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
    // The handles are never closed, so the libraries stay mapped for the life of the process;
    // RTLD_GLOBAL lets later lookups find their symbols.
    if (!dlopen(egl.c_str(), RTLD_LAZY | RTLD_GLOBAL)) return false;
    // Either library will do: libGL is tried only when libOpenGL does not load.
    return dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_GLOBAL) || dlopen("libGL.so.1", RTLD_LAZY | RTLD_GLOBAL);
}

// The shaders: texels × colour, coverage × colour or the vertex colour alone, the alpha compare
// of the alpha test, and Direct3D's depth range 0..w mapped onto GL's −w..w.
const char* const kVertexShader = R"(
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_matrix;
uniform float u_flipY;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 p = u_matrix * vec4(a_position, 1.0);
    p.z = 2.0 * p.z - p.w;
    p.y *= u_flipY;
    gl_Position = p;
    v_color = a_color.zyxw;
    v_uv = a_uv;
}
)";

// One program for each texture mode and for alpha testing on or off: a uniform branch per pixel
// costs the software renderer more than the drawing of a picture.
const char* const kFragmentShader = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform int u_alphaFunc;
uniform float u_alphaRef;
out vec4 o_color;
void main() {
    vec4 c = v_color;
#if TEXTURE_MODE == 1
    c *= texture(u_texture, v_uv);
#elif TEXTURE_MODE == 2
    c.a *= texture(u_texture, v_uv).r;
#endif
#if ALPHA_TEST
    float a = floor(c.a * 255.0 + 0.5);
    bool pass = true;
    if (u_alphaFunc == 1) pass = false;
    else if (u_alphaFunc == 2) pass = a < u_alphaRef;
    else if (u_alphaFunc == 3) pass = a == u_alphaRef;
    else if (u_alphaFunc == 4) pass = a <= u_alphaRef;
    else if (u_alphaFunc == 5) pass = a > u_alphaRef;
    else if (u_alphaFunc == 6) pass = a != u_alphaRef;
    else if (u_alphaFunc == 7) pass = a >= u_alphaRef;
    if (!pass) discard;
#endif
    o_color = c;
}
)";

// Gives 0 when the source does not compile, with the shader object already deleted; BuildPipeline
// tests for that 0 after linking.
GLuint CompileShader(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// GL's name for a Direct3D comparison. A value outside the list falls to GL_ALWAYS, the same as
// kCmpAlways, so an unknown comparison rejects nothing.
GLenum CompareFunc(DWORD f) {
    switch (f) {
    case kCmpNever: return GL_NEVER;
    case kCmpLess: return GL_LESS;
    case kCmpEqual: return GL_EQUAL;
    case kCmpLessEqual: return GL_LEQUAL;
    case kCmpGreater: return GL_GREATER;
    case kCmpNotEqual: return GL_NOTEQUAL;
    case kCmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// kBlendOne has no case of its own: it and every unlisted value come out as GL_ONE.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case kBlendZero: return GL_ZERO;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case kBlendBlendFactor: return GL_CONSTANT_COLOR;
    case kBlendInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// The saturating and the wrapping steps must not be mixed up: with 8 stencil bits at 255,
// kStencilIncrSat (GL_INCR) stays at 255 while kStencilIncr (GL_INCR_WRAP) goes to 0. Unlisted
// values keep the stencil.
GLenum StencilOp(DWORD op) {
    switch (op) {
    case kStencilZero: return GL_ZERO;
    case kStencilReplace: return GL_REPLACE;
    case kStencilIncrSat: return GL_INCR;
    case kStencilDecrSat: return GL_DECR;
    case kStencilInvert: return GL_INVERT;
    case kStencilIncr: return GL_INCR_WRAP;
    case kStencilDecr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Neither answer uses mipmaps, so a texture with only its base level can be sampled; kFilterNone
// and kFilterPoint both give GL_NEAREST.
GLint Filter(DWORD f) { return f == kFilterLinear ? GL_LINEAR : GL_NEAREST; }

}  // namespace

namespace testing {
// Takes effect at the next Open; a library that is already loaded is not unloaded.
void SetEglLibrary(const std::string& name) {
    std::lock_guard lock(g_libraryMutex);
    g_eglLibrary = name.empty() ? "libEGL.so.1" : name;
}

void SetOnlyGl30(bool only) { g_onlyGl30 = only; }
}  // namespace testing

// Gives the address of the field that holds the state, so one lookup serves both reading and
// writing; the pointer is good only as long as this object. A number outside the enumeration gives
// null, which callers must check. A new RenderState needs a case here.
DWORD* DrawStates::Find(RenderState state) {
    switch (state) {
    case RenderState::ZEnable: return &zEnable;
    case RenderState::ZWriteEnable: return &zWriteEnable;
    case RenderState::AlphaTestEnable: return &alphaTestEnable;
    case RenderState::SrcBlend: return &srcBlend;
    case RenderState::DestBlend: return &destBlend;
    case RenderState::CullMode: return &cullMode;
    case RenderState::ZFunc: return &zFunc;
    case RenderState::AlphaRef: return &alphaRef;
    case RenderState::AlphaFunc: return &alphaFunc;
    case RenderState::AlphaBlendEnable: return &alphaBlendEnable;
    case RenderState::StencilEnable: return &stencilEnable;
    case RenderState::StencilFail: return &stencilFail;
    case RenderState::StencilZFail: return &stencilZFail;
    case RenderState::StencilPass: return &stencilPass;
    case RenderState::StencilFunc: return &stencilFunc;
    case RenderState::StencilRef: return &stencilRef;
    case RenderState::StencilMask: return &stencilMask;
    case RenderState::StencilWriteMask: return &stencilWriteMask;
    case RenderState::Lighting: return &lighting;
    case RenderState::BlendFactor: return &blendFactor;
    }
    return nullptr;
}

// Works on a copy, so the base states stay as they were for restoring later. Depth writing is not
// touched, since GL writes no depth while the depth test is off.
DrawStates SpriteStates(const DrawStates& base, DWORD flags) {
    if (flags & kSpriteDoNotModifyRenderState) return base;
    DrawStates s = base;
    s.cullMode = kCullNone;
    s.zEnable = 0;
    s.stencilEnable = 0;
    s.magFilter = s.minFilter = kFilterLinear;
    s.alphaBlendEnable = (flags & kSpriteAlphaBlend) ? 1 : 0;
    s.srcBlend = kBlendSrcAlpha;
    s.destBlend = kBlendInvSrcAlpha;
    // With blending on, the test "alpha greater than 0" drops pixels that would add nothing. The
    // shader rounds alpha to 0..255 first, so an alpha of 0.001 (0.255 of 255) becomes 0 and is
    // discarded.
    s.alphaTestEnable = (flags & kSpriteAlphaBlend) ? 1 : 0;
    s.alphaFunc = kCmpGreater;
    s.alphaRef = 0;
    return s;
}

DeviceCore::~DeviceCore() { Stop(); }

void DeviceCore::Start() {
    // The thread waits for this lock before its first task, so it sees its own id and handle.
    std::lock_guard lock(mutex);
    thread = std::thread([this] {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock queue(mutex);
                wake.wait(queue, [this] { return stopping || !tasks.empty(); });
                // The wait ends for a stop or for work, and work goes first: the thread leaves
                // only once the queue is empty, so a Run queued before the stop still gets its
                // answer.
                if (tasks.empty()) return;  // stopping, and every posted work has run
                work = std::move(tasks.front());
                tasks.pop_front();
            }
            // Runs with the mutex released, since the work may itself call Post, which takes the
            // same mutex and would otherwise deadlock.
            work();
        }
    });
    threadId = thread.get_id();
}

// Does nothing without a running thread, so a second call, such as the destructor's after an
// explicit Stop, is harmless.
void DeviceCore::Stop() {
    if (!thread.joinable()) return;
    {
        // The flag is set under the mutex: set without it, the change could fall between the
        // thread's test of the condition and its sleep, and the wake-up would be lost.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (OnThread()) {
        thread.detach();
    } else {
        thread.join();
    }
}

// Work is dropped without a word once a stop has begun or when no thread was started.
void DeviceCore::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        if (stopping || !thread.joinable()) return;
        tasks.push_back(std::move(work));
    }
    wake.notify_one();
}

// On the render thread the work runs at once, ahead of anything queued, because waiting there for
// its own queue would never end. From another thread it waits its turn behind work posted earlier,
// and returns without running it when the device is stopping or has no thread.
void DeviceCore::Run(const std::function<void()>& work) {
    if (OnThread()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    {
        std::lock_guard lock(mutex);
        if (stopping || !thread.joinable()) return;
        // Capturing by reference is possible only because this call does not return before the
        // task has finished with its locals.
        tasks.push_back([&] {
            work();
            // Told under the lock: once the waiter sees `done` it returns, and the condition
            // variable on its stack ends.
            std::lock_guard inner(doneMutex);
            done = true;
            doneWake.notify_one();
        });
    }
    wake.notify_one();
    std::unique_lock lock(doneMutex);
    // The predicate covers the task finishing before this wait begins, as well as spurious
    // wake-ups.
    doneWake.wait(lock, [&done] { return done; });
}

// A failure returns at once and leaves what was made so far in the members; Close tests each of
// them and so can clear up after a half-finished Open.
HRESULT DeviceCore::Open(const NativeWindow& window, const std::string& x11DisplayName, int w, int h) {
    AssertThread();
    if (!LibrariesLoad()) return E_FAIL;
    width = w;
    height = h;
    EGLNativeWindowType nativeWindow{};
    if (window.kind == NativeWindow::Kind::X11) {
        // A connection of the render thread's own: Xlib is not used from two threads unlocked.
        ownDisplay = XOpenDisplay(x11DisplayName.empty() ? nullptr : x11DisplayName.c_str());
        if (!ownDisplay || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return E_FAIL;
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, ownDisplay, nullptr);
        // X11 window ids belong to the server, not to a connection, so the id made on the caller's
        // connection can be used on this one.
        nativeWindow = EGLNativeWindowType(window.window);
    } else {
        if (!window.display || !window.window) return E_FAIL;
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return E_FAIL;
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, window.display, nullptr);
        waylandWindow = wl_egl_window_create(reinterpret_cast<wl_surface*>(window.window), w, h);
        if (!waylandWindow) return E_FAIL;
        nativeWindow = EGLNativeWindowType(waylandWindow);
    }
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        // Cleared so that Close makes no EGL calls on a display that was never initialised.
        display = EGL_NO_DISPLAY;
        return E_FAIL;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) return E_FAIL;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config{};
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) return E_FAIL;

    // 3.3 core with reset notification where the driver offers it, else 3.3 core, else 3.0.
    const bool canRobust = (major > 1 || minor >= 5) ||
                           epoxy_has_egl_extension(display, "EGL_EXT_create_context_robustness");
    const EGLint robust33[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY, EGL_LOSE_CONTEXT_ON_RESET,
                               EGL_NONE};
    const EGLint core33[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No profile is asked for, since profiles exist only from OpenGL 3.2 on.
    const EGLint gl30[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // Read once, so that a change from another thread cannot split the choices below between two
    // answers.
    const bool only30 = g_onlyGl30;
    // A refused request leaves the context at EGL_NO_CONTEXT, which is what sends the code on to
    // the next, plainer request.
    if (canRobust && !only30) {
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, robust33);
        robust = context != EGL_NO_CONTEXT;
    }
    // Holds for both 3.3 attempts; the 3.0 fallback overwrites it.
    glVersion = 33;
    if (context == EGL_NO_CONTEXT && !only30) context = eglCreateContext(display, config, EGL_NO_CONTEXT, core33);
    if (context == EGL_NO_CONTEXT) {
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, gl30);
        glVersion = 30;
    }
    if (context == EGL_NO_CONTEXT) return E_FAIL;
    surface = eglCreateWindowSurface(display, config, nativeWindow, nullptr);
    if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) return E_FAIL;
    // epoxy_gl_version gives ten times the major plus the minor version (30 for 3.0) and reads the
    // current context, so this check and the next must follow eglMakeCurrent.
    if (glVersion == 30 && epoxy_gl_version() < 30) return E_FAIL;
    // A context made with reset notification is of use only if GL can also be asked about a reset:
    // that is core from 4.5 and an extension before. Otherwise the flag is taken back.
    if (robust) robust = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness") ||
                         epoxy_has_gl_extension("GL_ARB_robustness");
    eglSwapInterval(display, 1);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (!BuildPipeline()) return E_FAIL;
    const Matrix4 identity;
    transforms = {identity, identity, identity};
    created = true;
    // The pool opens last, when nothing can fail any more.
    std::lock_guard hold(poolMutex);
    poolOpen = true;
    return S_OK;
}

// Works from the objects that use the context down to the connection beneath it; the order matters
// throughout. Every handle is reset, so a second call finds nothing to release.
void DeviceCore::Close() {
    AssertThread();
    std::vector<std::unique_ptr<CTexture>> pooled;
    {
        std::lock_guard hold(poolMutex);
        // The pool is emptied into a local and shut under the lock, but its textures are destroyed
        // after the lock is released, so that nothing their destructors do runs while poolMutex is
        // held.
        pooled.swap(targetPool);
        poolOpen = false;
    }
    pooled.clear();
    // These references go while the context is still current. Others may hold the same objects,
    // which then live on.
    renderTarget.reset();
    texture.reset();
    stream.reset();
    if (fontContext) g_object_unref(fontContext);
    if (fontMap) g_object_unref(fontMap);
    fontContext = nullptr;
    fontMap = nullptr;
    if (display != EGL_NO_DISPLAY) {
        // After a failed BuildPipeline `created` is false, and whatever programs it had made go
        // with the context.
        if (context != EGL_NO_CONTEXT && created) {
            for (auto& row : programs)
                for (Program& p : row) glDeleteProgram(p.id);
            glDeleteVertexArrays(1, &vertexArray);
            glDeleteBuffers(1, &quadBuffer);
        }
        // EGL only marks a current surface or context for deletion, so they are released from the
        // thread before being destroyed.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        // The display of our own connection is ours to end; a Wayland display is the toolkit's.
        if (ownDisplay) eglTerminate(display);
    }
    surface = EGL_NO_SURFACE;
    context = EGL_NO_CONTEXT;
    display = EGL_NO_DISPLAY;
    // The EGL surface was built on this window, so it is destroyed only after that surface.
    if (waylandWindow) wl_egl_window_destroy(waylandWindow);
    waylandWindow = nullptr;
    // Comes after eglTerminate, because the EGL display still uses this connection.
    if (ownDisplay) XCloseDisplay(ownDisplay);
    ownDisplay = nullptr;
    created = false;
}

// Builds the six programs, three texture modes each with and without alpha test. Needs the context
// current and glVersion settled.
bool DeviceCore::BuildPipeline() {
    const std::string version = glVersion >= 33 ? "#version 330 core\n" : "#version 130\n";
    for (int mode = 0; mode < 3; ++mode) {
        for (int alphaTest = 0; alphaTest < 2; ++alphaTest) {
            // GLSL wants #version ahead of everything else, so the defines follow it. Mode 2 with
            // alpha test on a 3.3 context starts "#version 330 core", "#define TEXTURE_MODE 2",
            // "#define ALPHA_TEST 1".
            const std::string defines = version + "#define TEXTURE_MODE " + std::to_string(mode) +
                                        "\n#define ALPHA_TEST " + std::to_string(alphaTest) + "\n";
            const GLuint vertex = CompileShader(GL_VERTEX_SHADER, defines + kVertexShader);
            const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, defines + kFragmentShader);
            Program& p = programs[mode][alphaTest];
            p.id = glCreateProgram();
            if (vertex) glAttachShader(p.id, vertex);
            if (fragment) glAttachShader(p.id, fragment);
            // Locations count only if set before linking. All programs share them, so DrawVertices
            // can set up 0, 1 and 2 without knowing which program is in use.
            glBindAttribLocation(p.id, 0, "a_position");
            glBindAttribLocation(p.id, 1, "a_color");
            glBindAttribLocation(p.id, 2, "a_uv");
            glBindFragDataLocation(p.id, 0, "o_color");
            glLinkProgram(p.id);
            // An attached shader is only marked here and lives until its program goes; a 0 from a
            // failed compile is ignored.
            glDeleteShader(vertex);
            glDeleteShader(fragment);
            GLint linked = 0;
            glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
            if (!vertex || !fragment || !linked) return false;
            // Uniforms a variant does not use get location -1, and GL ignores writes to it; Apply
            // can therefore set all of them whatever the program.
            p.uMatrix = glGetUniformLocation(p.id, "u_matrix");
            p.uFlipY = glGetUniformLocation(p.id, "u_flipY");
            p.uAlphaFunc = glGetUniformLocation(p.id, "u_alphaFunc");
            p.uAlphaRef = glGetUniformLocation(p.id, "u_alphaRef");
            // glUniform1i writes to the program in use, hence the call. The sampler stays on unit
            // 0, the unit on which Apply binds the texture.
            glUseProgram(p.id);
            glUniform1i(glGetUniformLocation(p.id, "u_texture"), 0);
        }
    }
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &quadBuffer);
    // Reads pixels back without padding between rows: five pixels of three bytes take 15 bytes,
    // where GL's default alignment of 4 would make it 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return glGetError() == GL_NO_ERROR;
}

// Fixes the order of the array: world 0, view 1, projection 2. Any other value gives the world
// matrix.
Matrix4& DeviceCore::Transform(TransformState state) {
    switch (state) {
    case TransformState::View: return transforms[1];
    case TransformState::Projection: return transforms[2];
    default: return transforms[0];
    }
}

int DeviceCore::TargetWidth() const { return renderTarget ? renderTarget->GetLevelDesc().width : width; }
int DeviceCore::TargetHeight() const { return renderTarget ? renderTarget->GetLevelDesc().height : height; }

// Framebuffer 0 is the window's surface. The viewport is set with every bind because targets
// differ in size.
void DeviceCore::BindTarget() {
    AssertThread();
    glBindFramebuffer(GL_FRAMEBUFFER, renderTarget ? renderTarget->framebuffer_ : 0);
    glViewport(0, 0, TargetWidth(), TargetHeight());
}

// Sets the whole GL state for one draw, taking nothing over from the draw before. `toClip` goes
// from vertex positions to Direct3D clip space; the vertex shader adjusts depth and flips y.
void DeviceCore::Apply(const DrawStates& s, GLuint textureId, int textureMode, const Matrix4& toClip) {
    AssertThread();
    BindTarget();
    // Direct3D culls by the winding as it shows on the screen, which GL's front (counter-
    // clockwise) faces are on the back buffer; a texture target is drawn upside down, which
    // mirrors every winding.
    if (s.cullMode == kCullNone) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        const bool cullClockwise = s.cullMode == kCullCW;
        // On the window, kCullCW culls GL_BACK, the clockwise faces, and kCullCCW culls GL_FRONT.
        // On a texture the flip turns the windings round and the two swap.
        glCullFace(cullClockwise == TargetIsTexture() ? GL_FRONT : GL_BACK);
    }
    if (s.zEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(s.zFunc));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.zWriteEnable ? GL_TRUE : GL_FALSE);
    if (s.stencilEnable) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareFunc(s.stencilFunc), GLint(s.stencilRef), s.stencilMask);
        glStencilOp(StencilOp(s.stencilFail), StencilOp(s.stencilZFail), StencilOp(s.stencilPass));
        glStencilMask(s.stencilWriteMask);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (s.alphaBlendEnable) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(s.srcBlend), BlendFactor(s.destBlend));
        // Split as 0xAARRGGBB: 0x80FF4000 gives red 1.0, green 64/255, blue 0 and alpha 128/255.
        const DWORD f = s.blendFactor;
        glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f,
                     float(f >> 24) / 255.0f);
    } else {
        glDisable(GL_BLEND);
    }
    // Without a texture the mode is forced to 0, the vertex colour alone. A test that always
    // passes uses the program without one, which saves its cost per pixel.
    const Program& p = programs[textureId ? textureMode : 0][s.alphaTestEnable && s.alphaFunc != kCmpAlways];
    glUseProgram(p.id);
    glUniform1i(p.uAlphaFunc, GLint(s.alphaFunc));
    // Stays in 0..255 because the shader scales alpha to that range before comparing.
    glUniform1f(p.uAlphaRef, float(s.alphaRef & 0xFF));
    glUniform1f(p.uFlipY, TargetIsTexture() ? -1.0f : 1.0f);
    // Not transposed on purpose: GL reads the row-by-row array as columns, so the shader's matrix
    // × column gives the same result as the row-vector product point × `toClip`.
    glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, &toClip.m[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
    if (textureId) {
        // GL keeps filters with the texture while here they belong to the draw states, so they are
        // written again at each draw.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter(s.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter(s.minFilter));
    }
    glBindVertexArray(vertexArray);
}

// The caller must have bound the vertex buffer, since each attribute pointer records the buffer
// bound at that moment. `count` is in vertices, not primitives.
void DeviceCore::DrawVertices(GLenum mode, GLint first, GLsizei count, unsigned stride) {
    AssertThread();
    const GLsizei s = GLsizei(stride);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(0));
    // The stride alone tells the layouts apart: 20 bytes has no colour, anything else is read as
    // Vertex.
    if (stride == sizeof(TexturedVertex)) {
        glDisableVertexAttribArray(1);
        // With its array off, the attribute takes this constant, so a texture shows in its own
        // colours.
        glVertexAttrib4f(1, 1, 1, 1, 1);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(12));
    } else {
        glEnableVertexAttribArray(1);
        // Bytes 0..255 are normalised to 0..1. On a little-endian machine 0xFF102030 lies in
        // memory as 30 20 10 FF, blue first, which is why the vertex shader swaps x and z.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(16));
    }
    glDrawArrays(mode, first, count);
}

}  // namespace render
