// The render device on Mesa's software renderer under the test's own X server: what is drawn is
// read back pixel by pixel (clears, sprites of dynamic and render-target textures, point and
// linear sampling, the slide shows' camera, text), and the thread rule holds from three threads.
#include "Render/HiddenWindow.h"
#include "Render/RenderDevice.h"

#include <gtest/gtest.h>
#include <pango/pango-font.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace RenderDeviceTest_cpp {
namespace {

using namespace render;

using TestWindow = CHiddenWindow;

// Mesa's software renderer, before EGL loads. Under AddressSanitizer its driver is loaded for
// good: it keeps a few blocks for the process, which its unloading at eglTerminate would leave
// unnamed and unreachable; so they stay reachable, and a leak of ours is still told.
void UseSoftwareRenderer() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
#ifdef LUMVUE_ADDRESS_SANITIZER
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
}

constexpr int kWidth = 320, kHeight = 240;

// Each drawing test on the 3.3 core context and on the 3.0 one of older drivers.
class RenderDeviceTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        UseSoftwareRenderer();
        if (!window_.IsOpen()) std::exit(75);  // no display: the run is tried again
        render::testing::SetOnlyGl30(GetParam() == 30);
        const HRESULT created = device_.Create(window_.Native(), kWidth, kHeight);
        render::testing::SetOnlyGl30(false);
        ASSERT_EQ(created, S_OK);
        ASSERT_EQ(device_.GetGlVersion(), GetParam());
    }

    // A dynamic texture whose texel (x, y) is fill(x, y) as 0x00RRGGBB.
    template <typename Fill>
    TexturePtr Pattern(int w, int h, Fill fill) {
        TexturePtr texture;
        EXPECT_EQ(device_.CreateTexture(w, h, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture), S_OK);
        if (!texture) return nullptr;
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(locked), S_OK);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t rgb = fill(x, y);
                uint8_t* p = locked.bits + y * locked.pitch + x * 4;
                p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16), p[3] = 0;
            }
        }
        EXPECT_EQ(texture->UnlockRect(), S_OK);
        return texture;
    }

    void DrawSprite(const TexturePtr& texture, const Matrix4& transform, DWORD flags = 0) {
        SpritePtr sprite;
        ASSERT_EQ(device_.CreateSprite(sprite), S_OK);
        ASSERT_EQ(sprite->Begin(flags), S_OK);
        sprite->SetTransform(transform);
        EXPECT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF), S_OK);
        EXPECT_EQ(sprite->End(), S_OK);
    }

    TestWindow window_{kWidth, kHeight};
    CRenderDevice device_;
};

uint32_t Checker(int x, int y) { return uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y); }

TEST_P(RenderDeviceTest, ClearFillsTheBackBufferWithTheColour) {
    // COLORREF 0x00336699 as the slide shows turn it into an opaque colour.
    const COLORREF colour = 0x00336699;
    const D3DCOLOR opaque = 0xFF000000u | uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 |
                            GetBValue(colour);
    ASSERT_EQ(device_.Clear(kClearTarget | kClearZBuffer | kClearStencil, opaque, 0.0f, 0), S_OK);
    const PixelBlock all = device_.ReadPixels({0, 0, kWidth, kHeight});
    ASSERT_EQ(all.width, kWidth);
    ASSERT_EQ(all.height, kHeight);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {319, 0}, {0, 239}, {319, 239}, {160, 120}})
        EXPECT_EQ(all.Rgb(x, y), 0x996633u) << x << "," << y;
    EXPECT_EQ(device_.Present(), S_OK);
}

TEST_P(RenderDeviceTest, ASpriteDrawsADynamicTextureTexelForPixelAtItsOffset) {
    const TexturePtr texture = Pattern(40, 30, Checker);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetLevelDesc().width, 40);
    EXPECT_EQ(texture->GetLevelDesc().height, 30);
    device_.Clear(kClearTarget, 0xFF000000, 0, 0);
    const Vector2 move{37, 21};
    DrawSprite(texture, Transformation2D(nullptr, 0, nullptr, nullptr, 0, &move));
    const PixelBlock block = device_.ReadPixels({36, 20, 78, 52});
    for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; ++x) {
            const bool inside = x >= 1 && x <= 40 && y >= 1 && y <= 30;
            ASSERT_EQ(block.Rgb(x, y), inside ? Checker(x - 1, y - 1) : 0u) << x << "," << y;
        }
    }
}

TEST_P(RenderDeviceTest, ARenderTargetTextureHoldsWhatWasDrawnIntoIt) {
    TexturePtr target;
    ASSERT_EQ(device_.CreateTexture(64, 32, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target), S_OK);
    LockedRect locked;
    EXPECT_EQ(target->LockRect(locked), E_FAIL);
    const TexturePtr pattern = Pattern(16, 8, Checker);
    ASSERT_EQ(device_.SetRenderTarget(target), S_OK);
    EXPECT_EQ(device_.GetRenderTarget(), target);
    device_.Clear(kClearTarget, 0xFF102030, 0, 0);
    const Vector2 move{4, 2};
    DrawSprite(pattern, Transformation2D(nullptr, 0, nullptr, nullptr, 0, &move));
    const PixelBlock inTarget = device_.ReadPixels({0, 0, 64, 32});
    EXPECT_EQ(inTarget.Rgb(0, 0), 0x102030u);
    EXPECT_EQ(inTarget.Rgb(4, 2), Checker(0, 0));
    EXPECT_EQ(inTarget.Rgb(19, 9), Checker(15, 7));

    // Back to the window: the target drawn at (100, 50) shows the same texels, top row on top.
    ASSERT_EQ(device_.SetRenderTarget(nullptr), S_OK);
    device_.Clear(kClearTarget, 0xFF000000, 0, 0);
    const Vector2 place{100, 50};
    DrawSprite(target, Transformation2D(nullptr, 0, nullptr, nullptr, 0, &place));
    const PixelBlock shown = device_.ReadPixels({100, 50, 164, 82});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(shown.Rgb(x, y), inTarget.Rgb(x, y)) << x << "," << y;
}

// A 2 × 2 texture scaled by 8: point sampling gives four exact 8 × 8 blocks, linear sampling
// blends between the texels.
TEST_P(RenderDeviceTest, PointSamplingGivesBlocksAndLinearBlends) {
    const uint32_t texels[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
    const TexturePtr texture = Pattern(2, 2, [&](int x, int y) { return texels[y][x]; });
    const Vector2 scale{8, 8};
    struct Case {
        DWORD filter;
        bool blocks;
    };
    for (const Case c : {Case{kFilterPoint, true}, Case{kFilterNone, true}, Case{kFilterLinear, false}}) {
        device_.Clear(kClearTarget, 0xFF000000, 0, 0);
        SpritePtr sprite;
        ASSERT_EQ(device_.CreateSprite(sprite), S_OK);
        sprite->Begin(0);
        // As the pixelate transition does: the filters set after the sprite began.
        device_.SetSamplerState(0, SamplerState::MagFilter, c.filter);
        device_.SetSamplerState(0, SamplerState::MinFilter, c.filter);
        sprite->SetTransform(Transformation2D(nullptr, 0, &scale, nullptr, 0, nullptr));
        sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        sprite->End();
        const PixelBlock block = device_.ReadPixels({0, 0, 16, 16});
        int exact = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) exact += block.Rgb(x, y) == texels[y / 8][x / 8];
        if (c.blocks) {
            EXPECT_EQ(exact, 256) << c.filter;
        } else {
            // Only the clamped corners (4 × 4 pixels of each block) are one texel alone.
            EXPECT_LE(exact, 64) << c.filter;
            // Between red and green on the top row's middle.
            const uint32_t mid = block.Rgb(7, 0);
            EXPECT_GT(mid >> 16, 0x40u);
            EXPECT_GT((mid >> 8) & 0xFF, 0x40u);
        }
    }
    // End put the sprite's own linear filters back to what the device had before Begin.
    EXPECT_EQ(device_.GetSamplerState(0, SamplerState::MagFilter), kFilterPoint);
}

// The fades' blend: the states set after an alpha-blending sprite began weigh the texture by the
// blend factor's grey and the target by its inverse, and End puts blending off again.
TEST_P(RenderDeviceTest, TheBlendFactorWeighsTheTextureOverTheTarget) {
    const TexturePtr green = Pattern(16, 16, [](int, int) { return 0x00FF00u; });
    struct Case {
        DWORD src, dest;
        uint32_t want;  // over red, with k = 64
    };
    for (const Case c : {Case{kBlendBlendFactor, kBlendInvBlendFactor, 0xBF4000u},
                         Case{kBlendInvBlendFactor, kBlendBlendFactor, 0x40BF00u}}) {
        device_.Clear(kClearTarget, 0xFFFF0000, 0, 0);
        SpritePtr sprite;
        ASSERT_EQ(device_.CreateSprite(sprite), S_OK);
        sprite->Begin(kSpriteAlphaBlend);
        ASSERT_EQ(device_.SetRenderState(RenderState::AlphaBlendEnable, 1), S_OK);
        ASSERT_EQ(device_.SetRenderState(RenderState::BlendFactor, 0xFF404040u), S_OK);
        ASSERT_EQ(device_.SetRenderState(RenderState::SrcBlend, c.src), S_OK);
        ASSERT_EQ(device_.SetRenderState(RenderState::DestBlend, c.dest), S_OK);
        sprite->Draw(green, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        sprite->End();
        const uint32_t got = device_.ReadPixels({0, 0, 16, 16}).Rgb(8, 8);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int(got >> shift & 0xFF), int(c.want >> shift & 0xFF), 1) << std::hex << got;
    }
    EXPECT_EQ(device_.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device_.GetRenderState(RenderState::BlendFactor), 0xFFFFFFFFu);
}

// The camera the slide shows set up: world units are pixels of the window, origin at its centre,
// y downward. A quad from (−50, 10) to (−30, 30) covers pixels 110..129 across and 130..149 down.
TEST_P(RenderDeviceTest, TheSlideShowCameraPutsWorldUnitsOnPixels) {
    const float d = (kWidth / 2.0f) / std::tan(std::numbers::pi_v<float> / 8);
    device_.SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    device_.SetTransform(TransformState::Projection, PerspectiveRH(kWidth, kHeight, -d, 100));
    device_.SetRenderState(RenderState::ZEnable, 0);
    device_.SetRenderState(RenderState::CullMode, kCullCCW);
    device_.Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000, 0, 0);
    // Wound clockwise on the screen, so that culling counter-clockwise keeps it.
    const D3DCOLOR red = 0xFFFF0000;
    const Vertex quad[6] = {{-50, 10, 0, red, 0, 0}, {-30, 10, 0, red, 1, 0}, {-30, 30, 0, red, 1, 1},
                            {-30, 30, 0, red, 1, 1}, {-50, 30, 0, red, 0, 1}, {-50, 10, 0, red, 0, 0}};
    VertexBufferPtr buffer;
    ASSERT_EQ(device_.CreateVertexBuffer(sizeof(quad), kFvfXyz | kFvfDiffuse | kFvfTex1, buffer), S_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(&data), S_OK);
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(buffer->Unlock(), S_OK);
    device_.SetStreamSource(buffer);
    device_.SetTexture(0, nullptr);
    ASSERT_EQ(device_.BeginScene(), S_OK);
    ASSERT_EQ(device_.DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
    ASSERT_EQ(device_.EndScene(), S_OK);
    const PixelBlock block = device_.ReadPixels({100, 120, 140, 160});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(block.Rgb(x, y), inside ? 0xFF0000u : 0u) << x + 100 << "," << y + 120;
        }
    }
    // Culling goes by the winding on the screen, also into a texture target (drawn upside down):
    // counter-clockwise culling keeps the quad, clockwise takes it away.
    TexturePtr target;
    ASSERT_EQ(device_.CreateTexture(kWidth, kHeight, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target),
              S_OK);
    struct Cull {
        bool intoTexture;
        DWORD mode;
        uint32_t expect;
    };
    for (const Cull c : {Cull{false, kCullCW, 0u}, Cull{true, kCullCCW, 0xFF0000u}, Cull{true, kCullCW, 0u},
                         Cull{true, kCullNone, 0xFF0000u}}) {
        device_.SetRenderTarget(c.intoTexture ? target : nullptr);
        device_.Clear(kClearTarget, 0xFF000000, 0, 0);
        device_.SetRenderState(RenderState::CullMode, c.mode);
        device_.DrawPrimitive(PrimitiveType::TriangleList, 0, 2);
        const PixelBlock drawn = device_.ReadPixels({100, 120, 140, 160});
        EXPECT_EQ(drawn.Rgb(10, 10), c.expect) << c.intoTexture << " " << c.mode;
        EXPECT_EQ(drawn.Rgb(29, 29), c.expect) << c.intoTexture << " " << c.mode;
        EXPECT_EQ(drawn.Rgb(9, 9), 0u);
    }
    device_.SetRenderTarget(nullptr);
    device_.SetRenderState(RenderState::CullMode, kCullCCW);

    // A sprite in object space lands on the same pixels.
    device_.Clear(kClearTarget, 0xFF000000, 0, 0);
    const TexturePtr white = Pattern(20, 20, [](int, int) { return 0xFFFFFFu; });
    const Vector2 at{-50, 10};
    DrawSprite(white, Transformation2D(nullptr, 0, nullptr, nullptr, 0, &at), kSpriteObjectSpace);
    const PixelBlock sprite = device_.ReadPixels({100, 120, 140, 160});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(sprite.Rgb(x, y), inside ? 0xFFFFFFu : 0u) << x + 100 << "," << y + 120;
        }
    }
}

// A textured buffer of 20-byte vertices draws its texture in opaque white through the camera, on
// the same pixels as the coloured one, and refuses a draw past its end.
TEST_P(RenderDeviceTest, TexturedVerticesDrawTheirTextureThroughTheCamera) {
    const float d = (kWidth / 2.0f) / std::tan(std::numbers::pi_v<float> / 8);
    device_.SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    device_.SetTransform(TransformState::Projection, PerspectiveRH(kWidth, kHeight, -d, 100));
    device_.SetRenderState(RenderState::ZEnable, 0);
    const TexturedVertex quad[6] = {{-50, 10, 0, 0, 0}, {-30, 10, 0, 1, 0}, {-30, 30, 0, 1, 1},
                                    {-30, 30, 0, 1, 1}, {-50, 30, 0, 0, 1}, {-50, 10, 0, 0, 0}};
    VertexBufferPtr buffer;
    ASSERT_EQ(device_.CreateVertexBuffer(sizeof(quad), kFvfXyz | kFvfTex1, buffer), S_OK);
    EXPECT_EQ(buffer->GetSize(), 120u);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(&data), S_OK);
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(buffer->Unlock(), S_OK);
    VertexBufferPtr odd;
    EXPECT_EQ(device_.CreateVertexBuffer(120, kFvfXyz, odd), E_FAIL);
    const TexturePtr green = Pattern(4, 4, [](int, int) { return 0x00FF00u; });
    device_.Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF000000, 0, 0);
    device_.SetStreamSource(buffer);
    device_.SetTexture(0, green);
    ASSERT_EQ(device_.BeginScene(), S_OK);
    EXPECT_EQ(device_.DrawPrimitive(PrimitiveType::TriangleList, 1, 2), E_FAIL) << "past the sixth vertex";
    ASSERT_EQ(device_.DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
    ASSERT_EQ(device_.EndScene(), S_OK);
    device_.SetTexture(0, nullptr);
    const PixelBlock block = device_.ReadPixels({100, 120, 140, 160});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(block.Rgb(x, y), inside ? 0x00FF00u : 0u) << x + 100 << "," << y + 120;
        }
    }
}

// Direct3D's pixel centres: a quad laid from −0.5 to W − 0.5 (the slide shows' client quad) covers
// every pixel of the back buffer and of a texture target, its last column and row too, and samples
// each texel at its pixel.
TEST_P(RenderDeviceTest, AClientQuadAtHalfPixelsCoversTheTargetTexelForPixel) {
    const float d = (kWidth / 2.0f) / std::tan(std::numbers::pi_v<float> / 8);
    device_.SetTransform(TransformState::View, LookAtRH({0, 0, -d}, {0, 0, 0}, {0, 1, 0}));
    device_.SetTransform(TransformState::Projection, PerspectiveRH(kWidth, kHeight, -d, 100));
    device_.SetTransform(TransformState::World, Translation(-kWidth / 2.0f, -kHeight / 2.0f, 0));
    device_.SetRenderState(RenderState::ZEnable, 0);
    device_.SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
    device_.SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
    const float w = kWidth, h = kHeight, c = -0.5f;
    const TexturedVertex quad[6] = {{c, c, 0, 0, 0},         {w + c, c, 0, 1, 0}, {w + c, h + c, 0, 1, 1},
                                    {w + c, h + c, 0, 1, 1}, {c, h + c, 0, 0, 1}, {c, c, 0, 0, 0}};
    VertexBufferPtr buffer;
    ASSERT_EQ(device_.CreateVertexBuffer(sizeof(quad), kFvfXyz | kFvfTex1, buffer), S_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(&data), S_OK);
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(buffer->Unlock(), S_OK);
    const auto stripes = [](int x, int y) { return uint32_t((x * 40) & 0xFF) << 16 | uint32_t((y * 40) & 0xFF) << 8; };
    const TexturePtr pattern = Pattern(kWidth, kHeight, stripes);
    TexturePtr target;
    ASSERT_EQ(device_.CreateTexture(kWidth, kHeight, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target),
              S_OK);
    for (const bool intoTexture : {false, true}) {
        SCOPED_TRACE(intoTexture ? "texture target" : "back buffer");
        device_.SetRenderTarget(intoTexture ? target : nullptr);
        device_.Clear(kClearTarget, 0xFF0000FF, 0, 0);
        device_.SetStreamSource(buffer);
        device_.SetTexture(0, pattern);
        ASSERT_EQ(device_.DrawPrimitive(PrimitiveType::TriangleList, 0, 2), S_OK);
        const PixelBlock drawn = device_.ReadPixels({0, 0, kWidth, kHeight});
        // Within one level: the rasteriser's step short of the half pixel weighs the neighbour 1/256.
        const auto near = [](uint32_t got, uint32_t want) {
            for (int shift : {16, 8, 0})
                if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 1) return false;
            return true;
        };
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!near(drawn.Rgb(x, y), stripes(x, y)) && ++wrong < 4)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << drawn.Rgb(x, y) << " not " << stripes(x, y);
        EXPECT_EQ(wrong, 0);
    }
    device_.SetTexture(0, nullptr);
    device_.SetRenderTarget(nullptr);
    device_.SetTransform(TransformState::World, Matrix4::Identity());
}

// Pooled targets come back from the pool of two at their size and draw as new ones do; a third
// held at once, or one of another size, is made anew.
TEST_P(RenderDeviceTest, PooledRenderTargetsAreHandedOutAgain) {
    TexturePtr a, b;
    ASSERT_EQ(device_.CreatePooledRenderTarget(kWidth, kHeight, a), S_OK);
    ASSERT_EQ(device_.CreatePooledRenderTarget(kWidth, kHeight, b), S_OK);
    EXPECT_EQ(a->GetLevelDesc().usage, TextureUsage::RenderTarget);
    const CTexture* first = a.get();
    const CTexture* second = b.get();
    a.reset();
    b.reset();
    TexturePtr c, d, e;
    ASSERT_EQ(device_.CreatePooledRenderTarget(kWidth, kHeight, c), S_OK);
    ASSERT_EQ(device_.CreatePooledRenderTarget(kWidth, kHeight, d), S_OK);
    EXPECT_TRUE((c.get() == first && d.get() == second) || (c.get() == second && d.get() == first));
    ASSERT_EQ(device_.CreatePooledRenderTarget(64, 32, e), S_OK);
    EXPECT_EQ(e->GetLevelDesc().width, 64);

    ASSERT_EQ(device_.SetRenderTarget(c), S_OK);
    device_.Clear(kClearTarget, 0xFF102030, 0, 0);
    EXPECT_EQ(device_.ReadPixels({0, 0, kWidth, kHeight}).Rgb(kWidth - 1, kHeight - 1), 0x102030u);
    ASSERT_EQ(device_.SetRenderTarget(nullptr), S_OK);
    EXPECT_EQ(device_.CreatePooledRenderTarget(0, kHeight, a), E_FAIL);
    EXPECT_FALSE(a);
}

// Text is measured as DrawTextW measures (right and bottom from left and top), wraps at words in
// the rectangle's width, and draws in its colour inside the measured rectangle.
TEST_P(RenderDeviceTest, FontsMeasureWrapAndDrawText) {
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(description, 20 * PANGO_SCALE);
    FontPtr font;
    ASSERT_EQ(device_.CreateFont(description, font), S_OK);
    pango_font_description_free(description);

    RECT line{10, 10, 300, 10};
    const int height = font->DrawText(L"Harbour at dusk", -1, &line, DT_CALCRECT | DT_NOCLIP, 0xFFFFFFFF);
    EXPECT_GT(height, 15);
    EXPECT_EQ(line.bottom - line.top, height);
    EXPECT_GT(line.right - line.left, 60);
    EXPECT_LT(line.right - line.left, 290);
    RECT wrapped{10, 10, 10 + (line.right - line.left) / 2 + 10, 10};
    const int twoLines =
        font->DrawText(L"Harbour at dusk", -1, &wrapped, DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK, 0xFFFFFFFF);
    EXPECT_GE(twoLines, 2 * height - 2);
    RECT empty{0, 0, 100, 0};
    EXPECT_EQ(font->DrawText(L"", -1, &empty, DT_CALCRECT, 0xFFFFFFFF), 0);

    device_.Clear(kClearTarget, 0xFF000000, 0, 0);
    EXPECT_EQ(font->DrawText(L"Harbour at dusk", -1, &line, DT_NOCLIP, 0xFF00FF00), height);
    const PixelBlock block = device_.ReadPixels({0, 0, kWidth, kHeight});
    int green = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t rgb = block.Rgb(x, y);
            const bool in = x >= line.left && x < line.right && y >= line.top && y < line.bottom;
            if (rgb != 0 && !in) ++outside;
            if (rgb == 0x00FF00u && in) ++green;
            if (rgb != 0) {
                EXPECT_EQ(rgb & 0xFF00FFu, 0u) << "only green, at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(green, 30);
    EXPECT_EQ(outside, 0);

    // Without DT_NOCLIP the text is cut at its rectangle, on the back buffer and in a texture
    // target alike: nothing lit below its top half, some of it lit above.
    TexturePtr target;
    ASSERT_EQ(device_.CreateTexture(kWidth, kHeight, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target),
              S_OK);
    for (const bool intoTexture : {false, true}) {
        device_.SetRenderTarget(intoTexture ? target : nullptr);
        device_.Clear(kClearTarget, 0xFF000000, 0, 0);
        RECT half{line.left, line.top + 40, line.right, line.top + 40 + height / 2};
        font->DrawText(L"Harbour at dusk", -1, &half, 0, 0xFF00FF00);
        const PixelBlock cut = device_.ReadPixels({0, 0, kWidth, kHeight});
        int lit = 0, below = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (cut.Rgb(x, y) == 0) continue;
                const bool in = x >= half.left && x < half.right && y >= half.top && y < half.bottom;
                ++(in ? lit : below);
            }
        }
        EXPECT_GT(lit, 10) << intoTexture;
        EXPECT_EQ(below, 0) << intoTexture;
    }
    device_.SetRenderTarget(nullptr);
}

// Work from three threads runs on the render thread, Posted work in order before later Run work.
TEST_P(RenderDeviceTest, RunAndPostFromThreeThreadsRunOnTheRenderThread) {
    std::atomic<int> offThread{0};
    std::vector<int> seen[3];
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                auto work = [&, t, i] {
                    if (!device_.OnRenderThread()) ++offThread;
                    seen[t].push_back(i);
                };
                if (i % 2) {
                    device_.Run(work);
                } else {
                    device_.Post(work);
                }
            }
            TexturePtr texture;
            device_.CreateTexture(4, 4, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture);
            LockedRect locked;
            if (texture && SUCCEEDED(texture->LockRect(locked))) {
                locked.bits[0] = uint8_t(t);
                texture->UnlockRect();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    device_.Run([] {});
    EXPECT_EQ(offThread, 0);
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), 200u);
        for (int i = 0; i < 200; ++i) EXPECT_EQ(list[size_t(i)], i);
    }
}

INSTANTIATE_TEST_SUITE_P(, RenderDeviceTest, ::testing::Values(33, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return "gl" + std::to_string(info.param); });

TEST(RenderDeviceProbe, TestDeviceIsTrueUnderTheServerAndFalseWithoutEgl) {
    UseSoftwareRenderer();
    // Held open all through: Xvfb starts again when its last client goes, and refuses meanwhile.
    const TestWindow held(1, 1);
    if (!held.IsOpen()) std::exit(75);
    EXPECT_TRUE(CRenderDevice::TestDevice());
    render::testing::SetEglLibrary("libEGL-not-installed.so.1");
    EXPECT_FALSE(CRenderDevice::TestDevice());
    TestWindow window(64, 64);
    CRenderDevice device;
    EXPECT_EQ(device.Create(window.Native(), 64, 64), E_FAIL);
    EXPECT_FALSE(device.IsCreated());
    TexturePtr texture;
    EXPECT_EQ(device.CreateTexture(4, 4, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture), E_FAIL);
    EXPECT_FALSE(texture);
    render::testing::SetEglLibrary("");
    EXPECT_TRUE(CRenderDevice::TestDevice());
}

// What the slide list and the animations hold may go after the device: nothing of it touches
// the ended context or the device.
TEST(RenderDeviceProbe, ObjectsMayOutliveTheirDevice) {
    UseSoftwareRenderer();
    const TestWindow window(32, 32);
    if (!window.IsOpen()) std::exit(75);
    TexturePtr dynamic, target;
    VertexBufferPtr buffer;
    FontPtr font;
    SpritePtr sprite;
    {
        CRenderDevice device;
        ASSERT_EQ(device.Create(window.Native(), 32, 32), S_OK);
        device.CreateTexture(8, 8, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, dynamic);
        device.CreateTexture(8, 8, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target);
        device.SetRenderTarget(target);
        device.CreateVertexBuffer(sizeof(Vertex) * 3, kFvfXyz | kFvfDiffuse | kFvfTex1, buffer);
        PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans 12");
        device.CreateFont(description, font);
        pango_font_description_free(description);
        RECT r{0, 0, 32, 32};
        font->DrawText(L"Dusk", -1, &r, DT_NOCLIP, 0xFFFFFFFF);
        device.CreateSprite(sprite);
        ASSERT_TRUE(dynamic && target && buffer && font && sprite);
    }
    LockedRect locked;
    EXPECT_EQ(dynamic->LockRect(locked), S_OK);
    EXPECT_EQ(dynamic->UnlockRect(), E_FAIL);
    dynamic.reset();
    target.reset();
    buffer.reset();
    font.reset();
    sprite.reset();
}

bool Mapped(const char* library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

// A program that links the device maps no EGL or GL until its first device: checked in a child
// of its own, which no other test has made a device in.
TEST(RenderDeviceProbe, EglAndGlLoadOnlyWithTheFirstDevice) {
    if (getenv("RENDER_LOADING_CHILD")) {
        if (Mapped("libEGL") || Mapped("libGLX") || Mapped("libOpenGL") || Mapped("swrast_dri")) std::exit(3);
        UseSoftwareRenderer();
        if (!CRenderDevice::TestDevice()) std::exit(4);
        std::exit(Mapped("libEGL") ? 0 : 5);
    }
    const TestWindow held(1, 1);  // the server kept from starting again while the child connects
    if (!held.IsOpen()) std::exit(75);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=RenderDeviceProbe.EglAndGlLoadOnlyWithTheFirstDevice";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> env = {"RENDER_LOADING_CHILD=1"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: GL mapped before a device, 4: no device, 5: EGL not mapped after";
}

}  // namespace
}  // namespace RenderDeviceTest_cpp
