/*
 * Carries device calls from the caller's thread to the render thread, where GL and EGL work on the
 * shared DeviceCore. Most calls go through Exec, which refuses until Create has succeeded and
 * hands back the work's result. State setters store values in the core, and a draw passes them to
 * Apply. Dynamic textures and vertex buffers keep a copy in memory that is filled between lock and
 * unlock and uploaded whole at unlock. They hold the core weakly, so they may outlive the device.
 * A sprite replaces the core's draw states at Begin, draws through DrawQuad and normally puts the
 * states back at End.
 */
#include "Render/RenderDevice.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

#include "DeviceCore.h"
#include "Render/HiddenWindow.h"

namespace render {

namespace {

// The colour is packed as alpha, red, green, blue from the top byte down: 0xFFFF8000 gives red 1,
// green 128/255, blue 0 and alpha 1.
void SetClearColor(D3DCOLOR c) {
    glClearColor(float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
                 float(c >> 24) / 255.0f);
}

// Target pixels (origin top left, y down) to clip space.
Matrix4 PixelsToClip(int width, int height) {
    // On a 200 × 100 target the pixel corner (0, 0) goes to (−1, 1), (50, 25) to (−0.5, 0.5) and
    // (200, 100) to (1, −1).
    Matrix4 m;
    m.m[0][0] = 2.0f / float(width);
    m.m[1][1] = -2.0f / float(height);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

// Direct3D 9 puts a pixel's centre on whole coordinates, GL half a pixel further right and down:
// drawn primitives move by that half, so that a quad from −0.5 to W − 0.5 (as the slide shows
// lay their quads) covers the target exactly and samples texel centres. One step of the
// rasteriser's 1/256 pixel short of the half, so that an edge on whole coordinates never lies on
// a GL pixel centre, whose tie GL breaks otherwise than Direct3D (and mirrored in a texture
// target): such an edge keeps Direct3D's pixels, its top and left row in, its bottom and right out.
Matrix4 HalfPixelToGl(int width, int height) {
    // The shift is 0.49609375 pixel. It sits in the translation row, where it is multiplied by w,
    // so after the perspective divide it is the same distance at every depth.
    constexpr float kShift = 0.5f - 1.0f / 256;
    Matrix4 m;
    m.m[3][0] = 2 * kShift / float(width);
    m.m[3][1] = -2 * kShift / float(height);
    return m;
}

// The largest side accepted for a device or a texture; MakeTexture also checks the context's own
// limit.
constexpr int kMaxSide = 16384;

}  // namespace

// Bytes lie blue, green, red without row padding: in a block 10 wide, pixel (2, 1) starts at byte
// (10 + 2) × 3 = 36. A point outside gives 0, the same value as black.
uint32_t PixelBlock::Rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

CTexture::~CTexture() {
    const GLuint texture = texture_, framebuffer = framebuffer_, depthStencil = depthStencil_;
    // The core outlives every work its thread runs; after Close the context took them along.
    if (auto core = core_.lock()) {
        // The GL names are captured by value because this object is gone by the time the work
        // runs. Names still 0, as after a failed MakeTexture, are ignored by GL's delete calls.
        core->Post([c = core.get(), texture, framebuffer, depthStencil] {
            if (!c->created) return;
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &depthStencil);
            glDeleteTextures(1, &texture);
        });
    }
}

// Hands out the copy in memory, not GL's storage, so nothing here waits for the render thread.
// Rows are packed: a texture 100 wide has a pitch of 400. A second lock before UnlockRect fails.
HRESULT CTexture::LockRect(LockedRect& locked) {
    if (desc_.usage != TextureUsage::Dynamic || locked_) return E_FAIL;
    locked_ = true;
    locked.pitch = desc_.width * 4;
    locked.bits = staging_.data();
    return S_OK;
}

HRESULT CTexture::UnlockRect() {
    if (!locked_) return E_FAIL;
    // Cleared before the core is looked up, so the texture does not stay locked when the device
    // has gone.
    locked_ = false;
    auto core = core_.lock();
    if (!core) return E_FAIL;
    core->Run([this, &core] {
        core->AssertThread();
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Unpack settings belong to the context and may be left over from another upload. Row
        // length 0 means rows as long as the upload is wide, which matches the staging copy.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc_.width, desc_.height, GL_BGRA, GL_UNSIGNED_BYTE,
                        staging_.data());
    });
    return S_OK;
}

// Goes straight from the caller's bytes to GL and leaves the staging copy alone: a later LockRect
// still shows the older content, and its UnlockRect uploads that over this image. `rgba` must hold
// width × height × 4 bytes until the call returns.
HRESULT CTexture::UploadRgba(const uint8_t* rgba) {
    if (!rgba || locked_ || desc_.usage != TextureUsage::Dynamic) return E_FAIL;
    auto core = core_.lock();
    if (!core) return E_FAIL;
    core->Run([this, &core, rgba] {
        core->AssertThread();
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc_.width, desc_.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    });
    return S_OK;
}

CVertexBuffer::~CVertexBuffer() {
    const GLuint buffer = buffer_;
    if (auto core = core_.lock()) {
        // The buffer's name is copied for the same reason as a texture's, and the deletion is
        // skipped once the context is closed.
        core->Post([c = core.get(), buffer] {
            if (c->created) glDeleteBuffers(1, &buffer);
        });
    }
}

HRESULT CVertexBuffer::Lock(void** data) {
    if (!data || locked_) return E_FAIL;
    locked_ = true;
    *data = bytes_.data();
    return S_OK;
}

HRESULT CVertexBuffer::Unlock() {
    if (!locked_) return E_FAIL;
    locked_ = false;
    auto core = core_.lock();
    if (!core) return E_FAIL;
    core->Run([this, &core] {
        core->AssertThread();
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        // Replaces the whole store, so the bytes outside the part the caller changed must still be
        // right in the copy; they are, as it keeps its content between locks.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes_.size()), bytes_.data(), GL_STATIC_DRAW);
    });
    return S_OK;
}

CRenderDevice::CRenderDevice() : core_(std::make_shared<DeviceCore>()) {}

CRenderDevice::~CRenderDevice() {
    assert(!core_->OnThread() && "a device ends from another thread than its own");
    // The context is closed on the thread that uses it, and the thread is stopped afterwards; the
    // other way round nothing could run Close.
    core_->Run([this] { core_->Close(); });
    core_->Stop();
}

HRESULT CRenderDevice::Create(const NativeWindow& window, int width, int height) {
    // A running thread means the device was already made, so a second Create fails without
    // touching the first.
    if (core_->thread.joinable() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return E_FAIL;
    std::string displayName;
    if (window.kind == NativeWindow::Kind::X11) {
        if (!window.window) return E_FAIL;
        // The display's name is read here on the caller's thread and copied, so the render thread
        // does not use the caller's connection.
        if (window.display) displayName = DisplayString(static_cast<Display*>(window.display));
    }
    core_->Start();
    HRESULT hr = E_FAIL;
    core_->Run([&] {
        hr = core_->Open(window, displayName, width, height);
        // Releases whatever Open had made before it failed, while the render thread still runs.
        if (FAILED(hr)) core_->Close();
    });
    if (FAILED(hr)) {
        core_->Stop();
        return E_FAIL;
    }
    // Set last, because IsCreated tests the width: until here Exec turns work away.
    width_ = width;
    height_ = height;
    return S_OK;
}

bool CRenderDevice::IsCreated() const { return width_ > 0; }

bool CRenderDevice::TestDevice() {
    const CHiddenWindow window(20, 20);
    if (!window.IsOpen()) return false;
    // Declared after the window so that it is destroyed first, while the window it draws to still
    // exists.
    CRenderDevice device;
    return SUCCEEDED(device.Create(window.Native(), 20, 20));
}

void CRenderDevice::Run(const std::function<void()>& work) { core_->Run(work); }
void CRenderDevice::Post(std::function<void()> work) { core_->Post(std::move(work)); }
bool CRenderDevice::OnRenderThread() const { return core_->OnThread(); }
int CRenderDevice::GetGlVersion() const { return core_->glVersion; }

// `hr` is read right after Run, which returns when the work is done; that is also why callers may
// capture locals by reference. It stays E_FAIL if the work sets nothing.
HRESULT CRenderDevice::Exec(const std::function<HRESULT()>& work) {
    if (!IsCreated()) return E_FAIL;
    HRESULT hr = E_FAIL;
    core_->Run([&] { hr = work(); });
    return hr;
}

HRESULT CRenderDevice::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    return Exec([&] {
        DeviceCore& c = *core_;
        c.BindTarget();
        GLbitfield mask = 0;
        if (flags & kClearTarget) {
            SetClearColor(color);
            // glClear obeys the write masks, and an earlier draw may have closed them, so each
            // buffer to be cleared has its mask opened first.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & kClearZBuffer) {
            glClearDepth(std::clamp(z, 0.0f, 1.0f));
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & kClearStencil) {
            glClearStencil(GLint(stencil));
            glStencilMask(0xFFFFFFFFu);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        // A scissor box would limit the clear to a part of the target.
        glDisable(GL_SCISSOR_TEST);
        glClear(mask);
        return S_OK;
    });
}

// The flag keeps BeginScene and EndScene in pairs; Clear and DrawPrimitive do not test it.
HRESULT CRenderDevice::BeginScene() {
    return Exec([&] {
        if (core_->inScene) return E_FAIL;
        core_->inScene = true;
        return S_OK;
    });
}

HRESULT CRenderDevice::EndScene() {
    return Exec([&] {
        if (!core_->inScene) return E_FAIL;
        core_->inScene = false;
        return S_OK;
    });
}

HRESULT CRenderDevice::TestCooperativeLevel() {
    return Exec([&] {
        // The reset status is asked for only on a robust context, the kind that reports resets.
        if (core_->robust && glGetGraphicsResetStatus() != GL_NO_ERROR) return kDeviceLost;
        return S_OK;
    });
}

HRESULT CRenderDevice::Present() {
    return Exec([&] {
        DeviceCore& c = *core_;
        const bool swapped = eglSwapBuffers(c.display, c.surface);
        // Asked before the swap's own result, so that a reset counts as a lost device even when
        // the swap reported success.
        if (c.robust && glGetGraphicsResetStatus() != GL_NO_ERROR) return kDeviceLost;
        if (!swapped) return eglGetError() == EGL_CONTEXT_LOST ? kDeviceLost : E_FAIL;
        return S_OK;
    });
}

HRESULT CRenderDevice::SetTransform(TransformState state, const Matrix4& matrix) {
    return Exec([&] {
        core_->Transform(state) = matrix;
        return S_OK;
    });
}

Matrix4 CRenderDevice::GetTransform(TransformState state) const {
    Matrix4 out;
    core_->Run([&] { out = core_->Transform(state); });
    return out;
}

HRESULT CRenderDevice::SetRenderState(RenderState state, DWORD value) {
    return Exec([&] {
        // Find gives the field that holds this state, or null for a state the device does not
        // keep. The new value reaches GL with the next draw.
        DWORD* slot = core_->states.Find(state);
        if (!slot) return E_FAIL;
        *slot = value;
        return S_OK;
    });
}

// A state that is not kept reads as 0, which cannot be told from a stored 0.
DWORD CRenderDevice::GetRenderState(RenderState state) const {
    DWORD value = 0;
    core_->Run([&] {
        if (const DWORD* slot = core_->states.Find(state)) value = *slot;
    });
    return value;
}

HRESULT CRenderDevice::SetSamplerState(DWORD stage, SamplerState state, DWORD value) {
    if (stage != 0) return E_FAIL;
    return Exec([&] {
        (state == SamplerState::MagFilter ? core_->states.magFilter : core_->states.minFilter) = value;
        return S_OK;
    });
}

DWORD CRenderDevice::GetSamplerState(DWORD stage, SamplerState state) const {
    DWORD value = 0;
    // Whatever is not the magnifying filter is read from the minifying one, as SetSamplerState
    // writes it. The stage is not looked at here.
    core_->Run([&] { value = state == SamplerState::MagFilter ? core_->states.magFilter : core_->states.minFilter; });
    return value;
}

HRESULT CRenderDevice::CreateTexture(int width, int height, TextureUsage usage, TextureFormat format,
                                     TexturePtr& out) {
    out.reset();
    std::unique_ptr<CTexture> made;
    if (FAILED(MakeTexture(width, height, usage, format, made))) return E_FAIL;
    out = TexturePtr(made.release());
    return S_OK;
}

// Takes a released target of exactly this size, or makes one. A reused target still holds the
// pixels of its last use, so the caller has to clear or cover it.
HRESULT CRenderDevice::CreatePooledRenderTarget(int width, int height, TexturePtr& out) {
    out.reset();
    std::unique_ptr<CTexture> target;
    {
        // Held for the search only, not while a new texture is made on the render thread.
        std::lock_guard hold(core_->poolMutex);
        auto& pool = core_->targetPool;
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            const TextureDesc desc = (*it)->GetLevelDesc();
            if (desc.width == width && desc.height == height) {
                target = std::move(*it);
                pool.erase(it);
                break;
            }
        }
    }
    if (!target && FAILED(MakeTexture(width, height, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target)))
        return E_FAIL;
    // Back to the pool while the device lives and the pool has room; else freed as any texture.
    out = TexturePtr(target.release(), [weak = std::weak_ptr<DeviceCore>(core_)](CTexture* texture) {
        // Declared outside the lock's scope: if the pool does not take it, the texture is
        // destroyed after the mutex is released. The core is captured weakly because it may itself
        // hold this target as its render target, and a strong reference would then keep both alive
        // for good.
        std::unique_ptr<CTexture> owned(texture);
        if (auto core = weak.lock()) {
            std::lock_guard hold(core->poolMutex);
            if (core->poolOpen && core->targetPool.size() < DeviceCore::kPooledTargets)
                core->targetPool.push_back(std::move(owned));
        }
    });
    return S_OK;
}

HRESULT CRenderDevice::MakeTexture(int width, int height, TextureUsage usage, TextureFormat format,
                                   std::unique_ptr<CTexture>& out) {
    out.reset();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return E_FAIL;
    if (format != TextureFormat::X8R8G8B8 && format != TextureFormat::A8R8G8B8) return E_FAIL;
    std::unique_ptr<CTexture> texture(new CTexture);
    // Set before any GL name exists, so that the destructor can find the core and free a half-made
    // texture.
    texture->core_ = core_;
    texture->desc_ = {width, height, format, usage};
    const HRESULT hr = Exec([&] {
        DeviceCore& c = *core_;
        c.AssertThread();
        if (width > c.maxTextureSize || height > c.maxTextureSize) return E_FAIL;
        // The unused fourth byte of X8R8G8B8 samples as opaque.
        const GLint internal = format == TextureFormat::X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        glGenTextures(1, &texture->texture_);
        glBindTexture(GL_TEXTURE_2D, texture->texture_);
        // The null pointer reserves storage without filling it; the pixels are undefined until the
        // first upload or clear.
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With level 0 as the last one the texture is complete without mipmaps; otherwise GL could
        // sample it as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (glGetError() != GL_NO_ERROR) return E_FAIL;
        if (usage == TextureUsage::RenderTarget) {
            glGenRenderbuffers(1, &texture->depthStencil_);
            glBindRenderbuffer(GL_RENDERBUFFER, texture->depthStencil_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
            glGenFramebuffers(1, &texture->framebuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->texture_, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      texture->depthStencil_);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            // Building the framebuffer bound it, so the current target is bound again, before the
            // failure return as well.
            c.BindTarget();
            if (!complete) return E_FAIL;
        }
        return S_OK;
    });
    if (FAILED(hr)) return E_FAIL;  // the texture's end frees what was made
    if (usage == TextureUsage::Dynamic) texture->staging_.assign(size_t(width) * size_t(height) * 4, 0);
    out = std::move(texture);
    return S_OK;
}

// A null target selects the back buffer. The core keeps a share of the texture, so the caller may
// drop its own while the target is in use.
HRESULT CRenderDevice::SetRenderTarget(const TexturePtr& target) {
    if (target && target->GetLevelDesc().usage != TextureUsage::RenderTarget) return E_FAIL;
    return Exec([&] {
        core_->renderTarget = target;
        core_->BindTarget();
        return S_OK;
    });
}

TexturePtr CRenderDevice::GetRenderTarget() const {
    TexturePtr target;
    core_->Run([&] { target = core_->renderTarget; });
    return target;
}

HRESULT CRenderDevice::SetTexture(DWORD stage, const TexturePtr& texture) {
    if (stage != 0) return E_FAIL;
    return Exec([&] {
        core_->texture = texture;
        return S_OK;
    });
}

HRESULT CRenderDevice::CreateVertexBuffer(size_t bytes, DWORD fvf, VertexBufferPtr& out) {
    out.reset();
    const bool coloured = fvf == (kFvfXyz | kFvfDiffuse | kFvfTex1);
    // Two vertex layouts are accepted, with and without a colour, and at most 64 MiB. The stride
    // chosen from the layout later serves both the range check and the draw.
    if (bytes == 0 || bytes > (size_t(64) << 20) || (!coloured && fvf != (kFvfXyz | kFvfTex1))) return E_FAIL;
    VertexBufferPtr buffer(new CVertexBuffer);
    buffer->core_ = core_;
    buffer->stride_ = coloured ? sizeof(Vertex) : sizeof(TexturedVertex);
    buffer->bytes_.assign(bytes, 0);
    const HRESULT hr = Exec([&] {
        glGenBuffers(1, &buffer->buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), buffer->bytes_.data(), GL_STATIC_DRAW);
        return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
    });
    if (FAILED(hr)) return E_FAIL;
    out = std::move(buffer);
    return S_OK;
}

HRESULT CRenderDevice::SetStreamSource(const VertexBufferPtr& buffer) {
    return Exec([&] {
        core_->stream = buffer;
        return S_OK;
    });
}

HRESULT CRenderDevice::DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount) {
    return Exec([&] {
        DeviceCore& c = *core_;
        if (!c.stream || primitiveCount == 0) return E_FAIL;
        // Two triangles need 6 vertices as a list but 4 as a strip, where each one after the first
        // adds a single vertex.
        const size_t vertices = type == PrimitiveType::TriangleList ? size_t(primitiveCount) * 3 : size_t(primitiveCount) + 2;
        // Keeps the draw inside the buffer: a strip of 2 triangles from vertex 2 at 24 bytes needs
        // (2 + 4) × 24 = 144 bytes.
        if ((size_t(startVertex) + vertices) * c.stream->stride_ > c.stream->GetSize()) return E_FAIL;
        const Matrix4 toClip =
            c.transforms[0] * c.transforms[1] * c.transforms[2] * HalfPixelToGl(c.TargetWidth(), c.TargetHeight());
        c.Apply(c.states, c.texture ? c.texture->texture_ : 0, 1, toClip);
        glBindBuffer(GL_ARRAY_BUFFER, c.stream->buffer_);
        c.DrawVertices(type == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP, GLint(startVertex),
                       GLsizei(vertices), c.stream->stride_);
        return S_OK;
    });
}

// Corners go round the quad, as 0 to 3, and `uv` follows the same order. Outside object space they
// are target pixels with whole numbers on pixel edges, so no half-pixel shift is applied. The
// caller must already be on the render thread, as the sprite is inside Exec.
void CRenderDevice::DrawQuad(unsigned texture, int mode, const Vector3 (&corners)[4], const Vector2 (&uv)[4],
                             D3DCOLOR color, bool objectSpace, bool textStates) {
    DeviceCore& c = *core_;
    c.AssertThread();
    const Matrix4 toClip = objectSpace ? c.transforms[0] * c.transforms[1] * c.transforms[2]
                                       : PixelsToClip(c.TargetWidth(), c.TargetHeight());
    // Text draws with a sprite's blending in a copy of the states, so the device's own stay as
    // they were.
    const DrawStates states = textStates ? SpriteStates(c.states, kSpriteAlphaBlend) : c.states;
    c.Apply(states, texture, mode, toClip);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    Vertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        const int k = kOrder[i];
        vertices[i] = {corners[k].x, corners[k].y, corners[k].z, color, uv[k].x, uv[k].y};
    }
    glBindBuffer(GL_ARRAY_BUFFER, c.quadBuffer);
    // Fresh storage for each quad lets GL keep the data of an earlier draw that it has not
    // finished.
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
    c.DrawVertices(GL_TRIANGLES, 0, 6);
}

HRESULT CRenderDevice::CreateSprite(SpritePtr& out) {
    out.reset();
    if (!IsCreated()) return E_FAIL;
    // The sprite keeps a plain pointer to the device, so the device must outlive it.
    out.reset(new CSprite(this));
    return S_OK;
}

// Reads the part of `rect` that lies in the current target, top row first. A rectangle wholly
// outside, or a device not created, gives an empty block.
PixelBlock CRenderDevice::ReadPixels(const RECT& rect) {
    PixelBlock block;
    Exec([&] {
        DeviceCore& c = *core_;
        const int tw = c.TargetWidth(), th = c.TargetHeight();
        const int left = std::clamp(int(rect.left), 0, tw), right = std::clamp(int(rect.right), 0, tw);
        const int top = std::clamp(int(rect.top), 0, th), bottom = std::clamp(int(rect.bottom), 0, th);
        if (right <= left || bottom <= top) return S_OK;
        block.width = right - left;
        block.height = bottom - top;
        std::vector<uint8_t> rgba(size_t(block.width) * size_t(block.height) * 4);
        c.BindTarget();
        // A texture's rows lie top first; the back buffer's bottom first.
        const int glTop = c.TargetIsTexture() ? top : th - bottom;
        if (!c.TargetIsTexture()) glReadBuffer(GL_BACK);
        // Pixels arrive as blue, green, red, alpha, so the first three bytes of each are what the
        // block stores. At four bytes a pixel the default pack alignment adds no row padding.
        glReadPixels(left, glTop, block.width, block.height, GL_BGRA, GL_UNSIGNED_BYTE, rgba.data());
        block.bgr.resize(size_t(block.width) * size_t(block.height) * 3);
        for (int y = 0; y < block.height; ++y) {
            const int source = c.TargetIsTexture() ? y : block.height - 1 - y;
            const uint8_t* from = &rgba[size_t(source) * size_t(block.width) * 4];
            uint8_t* to = &block.bgr[size_t(y) * size_t(block.width) * 3];
            for (int x = 0; x < block.width; ++x) std::memcpy(to + x * 3, from + x * 4, 3);
        }
        return S_OK;
    });
    return block;
}

CSprite::CSprite(CRenderDevice* device) : device_(device) {}
CSprite::~CSprite() = default;

HRESULT CSprite::Begin(DWORD flags) {
    if (begun_) return E_FAIL;
    return device_->Exec([&] {
        DeviceCore& c = *device_->core_;
        flags_ = flags;
        begun_ = true;
        transform_ = Matrix4{};
        // The copy is taken before the sprite's states replace the current ones, so End can bring
        // these back.
        saved_ = std::make_unique<DrawStates>(c.states);
        c.states = SpriteStates(c.states, flags);
        return S_OK;
    });
}

// Holds for the Draw calls that follow. Begin resets it, so it has to be set after Begin.
HRESULT CSprite::SetTransform(const Matrix4& transform) {
    transform_ = transform;
    return S_OK;
}

// `center` is the point of the source, in its pixels, that lands on `position`. A 32 × 32 source
// with centre (16, 16) at (100, 50) spans (84, 34) to (116, 66). The transform acts after that, so
// it also scales and turns the position.
HRESULT CSprite::Draw(const TexturePtr& texture, const RECT* source, const Vector3* center,
                      const Vector3* position, D3DCOLOR color) {
    if (!begun_ || !texture) return E_FAIL;
    return device_->Exec([&] {
        const TextureDesc desc = texture->GetLevelDesc();
        const RECT all{0, 0, desc.width, desc.height};
        const RECT r = source ? *source : all;
        const Vector3 origin = center ? *center : Vector3{};
        const Vector3 place = position ? *position : Vector3{};
        const float w = float(r.right - r.left), h = float(r.bottom - r.top);
        const Vector3 local[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        Vector3 corners[4];
        for (int i = 0; i < 4; ++i) {
            const Vector3 p{local[i].x - origin.x + place.x, local[i].y - origin.y + place.y, place.z - origin.z};
            corners[i] = TransformCoord(p, transform_);
        }
        // Source pixels become fractions of the texture: 16 to 48 in a texture 64 wide gives 0.25
        // to 0.75.
        const float u0 = float(r.left) / float(desc.width), u1 = float(r.right) / float(desc.width);
        const float v0 = float(r.top) / float(desc.height), v1 = float(r.bottom) / float(desc.height);
        const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        // Begin has already put the sprite's states into the core, so the text states are not
        // asked for.
        device_->DrawQuad(texture->texture_, 1, corners, uv, color, (flags_ & kSpriteObjectSpace) != 0, false);
        return S_OK;
    });
}

HRESULT CSprite::End() {
    if (!begun_) return E_FAIL;
    return device_->Exec([&] {
        begun_ = false;
        // Restoring also undoes render states the caller set between Begin and End. With the flag
        // set, the sprite's states stay in force.
        if (!(flags_ & kSpriteDoNotSaveState)) device_->core_->states = *saved_;
        return S_OK;
    });
}

}  // namespace render
