// One running instance of a program per user. The first start holds an open-file-description
// lock on "<runtime folder>/<name>.lock" (the kernel drops it with the process, so none goes
// stale) and serves "<name>.sock"; a later start hands its message over through that socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace instance {

// The message numbers that cross the channel.
inline constexpr uint32_t kForwardCommandLine = 1124;  // LumvuePro3's forwarded command line
inline constexpr uint32_t kFastViewerHandOver = 1128;  // Glimvex
inline constexpr uint32_t kPhotoFrameHandOver = 1035;  // Framoria
// The photo frame's instance name (its lock and channel) and the codes its hand-over carries in
// wParam: show the folder written under "<application key>\PromavoExchange", close, and a later
// start of the program.
inline constexpr const char* kPhotoFrameInstance = "FramoriaPro3";
inline constexpr uint32_t kPhotoFrameFolderCommand = 9;
inline constexpr uint32_t kPhotoFrameCloseCommand = 16;
inline constexpr uint32_t kPhotoFrameSecondStart = 21;
inline constexpr uint32_t kMaxPayload = 64 * 1024;
inline constexpr size_t kHeaderSize = 16;

// Replies of the first instance.
inline constexpr uint32_t kReplyTaken = 0;
inline constexpr uint32_t kReplyHeld = 11;

struct Message {
    uint32_t message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    std::string payload;  // UTF-8
};

// The frame on the wire: u32 message, wParam, lParam, length (little-endian), then the payload.
std::vector<uint8_t> EncodeFrame(const Message& message);
// The header's fields, checked: a known message and a length up to kMaxPayload.
bool DecodeHeader(std::span<const uint8_t> header, Message& message, uint32_t& length);
// A whole frame, checked: header as above, exactly `length` bytes following, valid UTF-8.
bool DecodeFrame(std::span<const uint8_t> frame, Message& message);
bool IsKnownMessage(uint32_t message);

// $XDG_RUNTIME_DIR/lumvue, else $XDG_CACHE_HOME/lumvue/run (else ~/.cache/lumvue/run); created
// 0700. Empty when it cannot be made, or it is not ours or is open to others.
std::string RuntimeFolder();

// The instance lock of `name`. Held() tells whether this process got it.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once more (a second start whose first went away).
    bool TryAcquire();
    bool Held() const { return fd_ >= 0 && held_; }
    void Release();

private:
    std::string path_;
    int fd_ = -1;
    bool held_ = false;
};

// True when no process holds the lock of `name` (probed with F_OFD_GETLK, never taken).
bool IsProgramAbsent(const std::string& name);

// The main program's instance name, and the fast viewer's probe for it.
inline constexpr const char* kMainProgramInstance = "LumvuePro30-Instance";
inline bool IsMainProgramAbsent() { return IsProgramAbsent(kMainProgramInstance); }

// The main program's switches, as its command line knows them (docs/startup.md): the name without
// its leading "/" or "-", or empty when `arg` is none of them. "/" begins every absolute path here,
// so only an exact switch is one.
std::wstring_view MainProgramSwitchName(std::wstring_view arg);
// True when a start with `arg` first belongs to the main program: one of its switches, or any other
// argument that begins with "-" (which its parser takes as an unknown switch).
bool IsMainProgramSwitch(std::wstring_view arg);
// `path` made absolute against `folder` and normalised (through UTF-8).
std::wstring AbsolutePath(const std::wstring& path, const std::wstring& folder);
// `args` with every file argument made absolute against `folder` (switches and their values kept),
// as a start does before it hands them to another process whose folder differs.
std::vector<std::wstring> AbsoluteArguments(const std::vector<std::wstring>& args, const std::wstring& folder);

// Serves "<name>.sock" for the lock holder. `handler` runs on the server thread for each valid
// frame and returns the reply. Peers of another uid and bad frames are dropped unanswered.
class HandOverServer {
public:
    using Handler = std::function<uint32_t(const Message&)>;
    HandOverServer();
    ~HandOverServer();
    HandOverServer(const HandOverServer&) = delete;
    HandOverServer& operator=(const HandOverServer&) = delete;

    // Binds (unlinking a stale socket) and starts the thread; the caller must hold the lock.
    bool Start(const std::string& name, Handler handler);
    void Stop();
    bool Running() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Bounds the hand-overs a server has answered taken and its user-interface thread has not run
// yet. A flood of later starts then waits for room (never longer than `wait`, well inside a
// sender's reply timeout), so a request to close is never queued behind thousands of others.
class HandOverBacklog {
public:
    explicit HandOverBacklog(size_t limit = 8, std::chrono::milliseconds wait = std::chrono::seconds(2));
    ~HandOverBacklog();
    HandOverBacklog(const HandOverBacklog&) = delete;
    HandOverBacklog& operator=(const HandOverBacklog&) = delete;
    // On the server thread, before the message is queued.
    void Enter();
    // On the user-interface thread, as it takes one queued message.
    void Leave();
    // The program is closing: nobody waits any more (call before HandOverServer::Stop).
    void Close();
    size_t Pending() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

enum class SendResult { Taken, Held, NoServer, Failed };

// Connects to the first instance of `name`, retrying until `wait` passes, sends the frame and
// reads the reply.
SendResult SendHandOver(const std::string& name, const Message& message,
                        std::chrono::milliseconds wait = std::chrono::seconds(5));

// What a second start does: hands over, or, when the first went away meanwhile, takes the lock.
enum class StartRole { First, HandedOver, Refused, Failed };
StartRole ClaimOrHandOver(InstanceLock& lock, const std::string& name, const Message& message,
                          std::chrono::milliseconds wait = std::chrono::seconds(5));

}  // namespace instance
