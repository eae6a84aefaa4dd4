// The render benchmarks' peer: a plain EGL and GL program on a hidden window of its own that
// draws one picture as a single textured quad a frame, and the patterned picture both sides
// draw. Shared by the device's benchmark and the slide displays'.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Render/HiddenWindow.h"

// Last: Xlib's macros (None, Status) would reach the headers above.
#include <X11/Xlib.h>

namespace render {

// Four bytes a texel (blue, green, red, unused), rows top first.
inline std::vector<uint8_t> PlainGlPicture(int width, int height) {
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y), p[3] = 0;
        }
    }
    return bgra;
}

// The same picture as a dynamic texture of the device; null when it cannot be made.
inline TexturePtr PlainGlPictureTexture(CRenderDevice& device, int width, int height) {
    TexturePtr texture;
    if (FAILED(device.CreateTexture(width, height, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture)))
        return nullptr;
    LockedRect locked;
    texture->LockRect(locked);
    const std::vector<uint8_t> picture = PlainGlPicture(width, height);
    std::copy(picture.begin(), picture.end(), locked.bits);
    texture->UnlockRect();
    return texture;
}

// The peer: EGL and GL called directly on the calling thread, one program, one quad, one texture.
class PlainGlFrames {
public:
    PlainGlFrames(int width, int height) : window_(width, height), width_(width), height_(height) {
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
        const std::vector<uint8_t> picture = PlainGlPicture(width, height);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, picture.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glViewport(0, 0, width, height);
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
    // A whole picture of packed RGBA rows into the quad's texture.
    void Upload(const uint8_t* rgba) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        eglSwapBuffers(display_, surface_);
    }

private:
    CHiddenWindow window_;
    int width_ = 0, height_ = 0;
    Display* x_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace render
