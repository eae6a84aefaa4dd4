// A hand-over from sending the frame to the event in the first instance (goal: under 100 ms),
// beside a bare connect to the same socket, the channel's floor.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "Instance/Instance.h"

namespace {

// Plays the first instance inside the benchmark's own process, with a runtime folder named after
// the process id so that parallel runs don't meet.
struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / ("handover-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        // Has to follow the setenv, because the lock and the socket live in the runtime folder,
        // which is derived from XDG_RUNTIME_DIR.
        lock = std::make_unique<instance::InstanceLock>("Bench");
        server.Start("Bench", [this](const instance::Message&) {
            std::lock_guard guard(mutex);
            ++received;
            changed.notify_all();
            return instance::kReplyTaken;
        });
    }
    ~Fixture() {
        // The reverse of the start: the server goes while the lock is still held, and the folder
        // last.
        server.Stop();
        lock.reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<instance::InstanceLock> lock;
    instance::HandOverServer server;
    std::mutex mutex;
    std::condition_variable changed;
    long received = 0;
};

// Built on first use and shared by both benchmarks, so its setup runs once.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_HandOver(benchmark::State& state) {
    Fixture& f = Shared();
    const instance::Message message{instance::kForwardCommandLine, 0, 0, "[cmd-line(/si \"/home/u/photo.jpg\")]"};
    for (auto _ : state) {
        long before;
        {
            std::lock_guard guard(f.mutex);
            // Read before sending: the handler may have counted the message by the time
            // SendHandOver returns, and a later reading would then wait for an event already past.
            before = f.received;
        }
        if (instance::SendHandOver("Bench", message) != instance::SendResult::Taken) state.SkipWithError("not taken");
        std::unique_lock guard(f.mutex);
        f.changed.wait(guard, [&] { return f.received > before; });
    }
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMicrosecond);

void BM_BareConnect(benchmark::State& state) {
    // Needed only so that the server is up and listening on the socket.
    Fixture& f = Shared();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = instance::RuntimeFolder() + "/Bench.sock";
    // The address starts zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    for (auto _ : state) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) state.SkipWithError("connect");
        ::close(fd);  // the server drops a peer that sends nothing
    }
    (void)f;
}
BENCHMARK(BM_BareConnect)->Unit(benchmark::kMicrosecond);

}  // namespace
