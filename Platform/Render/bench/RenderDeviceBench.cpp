// A 1920 × 1080 picture drawn by the device's sprite and presented, 200 frames an iteration,
// beside a plain GL program drawing the same texture with one textured quad on a context of its
// own: the device's thread hops, state and sprite set-up must cost little beside the drawing.
// Runs on an X server (xvfb-run -a -s "-screen 0 1280x1024x24"), with LIBGL_ALWAYS_SOFTWARE=1.
#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Render/HiddenWindow.h"
#include "Render/RenderDevice.h"

// Last: Xlib's macros (None, Status) would reach the headers above.
#include <X11/Xlib.h>

namespace {

using namespace render;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 200;

std::vector<uint8_t> Picture() {
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &bgra[(size_t(y) * kWidth + x) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = 0;
        }
    }
    return bgra;
}

// The device's frame: clear, a sprite of the picture at scale 1, present; one hop to its thread.
class DeviceFrames {
public:
    DeviceFrames() {
        if (!window_.IsOpen() || FAILED(device_.Create(window_.Native(), kWidth, kHeight))) return;
        device_.CreateTexture(kWidth, kHeight, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture_);
        LockedRect locked;
        texture_->LockRect(locked);
        const std::vector<uint8_t> picture = Picture();
        std::copy(picture.begin(), picture.end(), locked.bits);
        texture_->UnlockRect();
    }
    bool Ready() const { return texture_ != nullptr; }
    void Frame() {
        device_.Run([&] {
            device_.Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000, 0, 0);
            device_.BeginScene();
            SpritePtr sprite;
            device_.CreateSprite(sprite);
            sprite->Begin(0);
            sprite->Draw(texture_, nullptr, nullptr, nullptr, 0xFFFFFFFF);
            sprite->End();
            device_.EndScene();
            device_.Present();
        });
    }

private:
    CHiddenWindow window_{kWidth, kHeight};
    CRenderDevice device_;
    TexturePtr texture_;
};

// The peer: EGL and GL called directly on the calling thread, one program, one quad, one texture.
class PlainGlFrames {
public:
    PlainGlFrames() {
        if (!window_.IsOpen()) return;
        x_ = XOpenDisplay(nullptr);
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, x_, nullptr);
        eglInitialize(display_, nullptr, nullptr);
        eglBindAPI(EGL_OPENGL_API);
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                           EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                           EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config{};
        EGLint count = 0;
        eglChooseConfig(display_, configAttributes, &config, 1, &count);
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        surface_ = eglCreateWindowSurface(display_, config, EGLNativeWindowType(window_.Native().window), nullptr);
        eglMakeCurrent(display_, surface_, surface_, context_);
        eglSwapInterval(display_, 1);

        const char* vertexSource = "#version 330 core\nin vec2 p; out vec2 uv;\n"
                                   "void main() { uv = vec2(p.x, 1.0 - p.y); gl_Position = vec4(p * 2.0 - 1.0, 0, 1); }";
        const char* fragmentSource = "#version 330 core\nin vec2 uv; uniform sampler2D t; out vec4 c;\n"
                                     "void main() { c = texture(t, uv); }";
        const GLuint program = glCreateProgram();
        for (const auto& [kind, source] :
             {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        glUseProgram(program);
        const float quad[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
        GLuint vao = 0, buffer = 0, texture = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        const std::vector<uint8_t> picture = Picture();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glViewport(0, 0, kWidth, kHeight);
    }
    ~PlainGlFrames() {
        if (!x_) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display_, surface_);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
        XCloseDisplay(x_);
    }
    bool Ready() const { return surface_ != EGL_NO_SURFACE; }
    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        eglSwapBuffers(display_, surface_);
    }

private:
    CHiddenWindow window_{kWidth, kHeight};
    Display* x_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

// Seconds of wall time a frame (the device draws on its own thread).
void SetFrameCounter(benchmark::State& state) {
    state.counters["s_per_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Frames>
void Alone(benchmark::State& state) {
    Frames frames;
    if (!frames.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame) frames.Frame();
    SetFrameCounter(state);
}

void DeviceSprite(benchmark::State& state) { Alone<DeviceFrames>(state); }
void PlainGlQuad(benchmark::State& state) { Alone<PlainGlFrames>(state); }
BENCHMARK(DeviceSprite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Both in turn, frame by frame, so that a busy machine weighs on both alike: the time is the
// device's, the counters give both a frame and their ratio (goal: at most 1.2).
void DeviceSpriteBesidePlainGlQuad(benchmark::State& state) {
    DeviceFrames device;
    PlainGlFrames peer;
    if (!device.Ready() || !peer.Ready()) {
        state.SkipWithError("no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double deviceSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = Clock::now();
            device.Frame();
            const auto middle = Clock::now();
            peer.Frame();
            const auto end = Clock::now();
            iteration += std::chrono::duration<double>(middle - start).count();
            peerSeconds += std::chrono::duration<double>(end - middle).count();
        }
        deviceSeconds += iteration;
        state.SetIterationTime(iteration);
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["device_ms"] = deviceSeconds * 1000 / frames;
    state.counters["peer_ms"] = peerSeconds * 1000 / frames;
    state.counters["ratio"] = deviceSeconds / peerSeconds;
}
BENCHMARK(DeviceSpriteBesidePlainGlQuad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
