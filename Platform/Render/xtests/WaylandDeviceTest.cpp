// The render device on a Wayland surface: a headless Weston of the test's own, a surface of its
// compositor, and what the device draws there read back as on X11.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Render/RenderDevice.h"

// Starts a private headless Weston, draws on one of its surfaces through the render device and
// checks single pixels read back. The process holder spawns the compositor and polls for its
// socket; the registry callbacks then pick the compositor global out of what the connection
// announces. The device borrows the display and surface, so it goes first, then the surface, then
// the connection, and Weston last.
extern char** environ;

namespace WaylandDeviceTest_cpp {
namespace {

using namespace render;

// Weston with its headless back end on a socket in a runtime folder of its own.
class HeadlessWeston {
public:
    HeadlessWeston() {
        char folder[] = "/tmp/render-wayland-XXXXXX";
        // On failure the folder stays empty and the pid 0, so Connect returns null at once and the
        // destructor does nothing.
        if (!mkdtemp(folder)) return;
        runtime_ = folder;
        std::vector<std::string> args = {WESTON, "--backend=headless-backend.so", "--socket=render-test",
                                         "--idle-time=0", "--no-config"};
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime_};
        // Weston gets the caller's environment without its display variables, so it cannot reach
        // the session's own display or runtime folder.
        for (char** e = environ; *e; ++e) {
            if (strncmp(*e, "XDG_RUNTIME_DIR=", 16) && strncmp(*e, "WAYLAND_DISPLAY=", 16) && strncmp(*e, "DISPLAY=", 8))
                env.emplace_back(*e);
        }
        std::vector<char*> argv, envp;
        // These pointers lead into the strings of args and env, so neither vector may change
        // before the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, WESTON, nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    }
    ~HeadlessWeston() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waits for the exit, so that Weston no longer uses the folder when it is removed.
            waitpid(pid_, nullptr, 0);
        }
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
    }
    // Connects once the compositor has its socket up (it comes within seconds, or Weston ended).
    wl_display* Connect() {
        const std::string socket = runtime_ + "/render-test";
        // 3000 tries with 10 ms sleeps allow about 30 seconds.
        for (int attempt = 0; pid_ > 0 && attempt < 3000; ++attempt) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                // The child is reaped here, so the pid is cleared to keep the destructor from
                // signalling a number that may be reused.
                pid_ = 0;
                break;
            }
            if (std::filesystem::exists(socket)) {
                // The socket file can exist before Weston listens on it, so a refused connection
                // is simply tried again.
                if (wl_display* display = wl_display_connect(socket.c_str())) return display;
            }
            usleep(10000);
        }
        return nullptr;
    }

private:
    std::string runtime_;
    pid_t pid_ = 0;
};

struct Globals {
    wl_compositor* compositor = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        static_cast<Globals*>(data)->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

TEST(WaylandDevice, DrawsOnASurfaceAndReadsBack) {
    // Set before Weston is spawned so that it inherits the value; the final 0 keeps one already
    // set.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    HeadlessWeston weston;
    wl_display* display = weston.Connect();
    ASSERT_TRUE(display) << "no headless Weston";
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &globals);
    // The globals arrive as events, so the compositor is known only after this round trip has
    // dispatched them.
    wl_display_roundtrip(display);
    ASSERT_TRUE(globals.compositor);
    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    {
        CRenderDevice device;
        ASSERT_EQ(device.Create({NativeWindow::Kind::Wayland, display, reinterpret_cast<uintptr_t>(surface)}, 64, 48),
                  S_OK);
        device.Clear(kClearTarget | kClearZBuffer | kClearStencil, 0xFF996633, 0, 0);
        TexturePtr texture;
        ASSERT_EQ(device.CreateTexture(8, 4, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture), S_OK);
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(locked), S_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) std::memcpy(locked.bits + y * locked.pitch + x * 4, "\x10\x20\x30\x00", 4);
        texture->UnlockRect();
        SpritePtr sprite;
        device.CreateSprite(sprite);
        sprite->Begin(0);
        const Vector2 at{5, 7};
        sprite->SetTransform(Transformation2D(nullptr, 0, nullptr, nullptr, 0, &at));
        sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
        sprite->End();
        const PixelBlock block = device.ReadPixels({0, 0, 64, 48});
        EXPECT_EQ(block.Rgb(0, 0), 0x996633u);
        EXPECT_EQ(block.Rgb(63, 47), 0x996633u);
        EXPECT_EQ(block.Rgb(5, 7), 0x302010u);
        // The 8 by 4 texture at (5, 7) covers x 5 to 12 and y 7 to 10: this is its last pixel, and
        // x 13 shows the clear colour again.
        EXPECT_EQ(block.Rgb(12, 10), 0x302010u);
        EXPECT_EQ(block.Rgb(13, 10), 0x996633u);
        EXPECT_EQ(device.Present(), S_OK);
    }
    wl_surface_destroy(surface);
    wl_compositor_destroy(globals.compositor);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
}

}  // namespace
}  // namespace WaylandDeviceTest_cpp
