// The instance lock and the hand-over socket.
#include "Instance/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Win/ByteCursor.h"
#include "Win/TempFolder.h"

namespace instance {
namespace {

// An empty result means there is no runtime folder. Callers rely on that: TryAcquire then fails,
// and FillAddress refuses the path.
std::string PathOf(const std::string& name, const char* suffix) {
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + name + suffix;
}

// Start and length stay 0, which covers the file to its end however far it grows. The zeroed l_pid
// matters too: the F_OFD_ commands refuse any other value.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Sole owner of one descriptor, with -1 for none. Copying is deleted because two owners would
// close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so a path exactly as long as sun_path is
    // refused rather than cut.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
        // peer into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes; false at the end of the stream, an error or the socket's time-out.
bool ReadAll(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Splits the time into seconds and microseconds: 1500 ms becomes 1 s and 500000 us. The limit
// applies to each single send or recv, not to a whole frame.
void SetTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

constexpr auto kPeerTimeout = std::chrono::seconds(2);

}  // namespace

std::string RuntimeFolder() { return win::PrivateUserFolder("lumvue", "lumvue/run").string(); }

// A failed first attempt is not an error: the caller looks at Held() and may call TryAcquire again
// later.
InstanceLock::InstanceLock(const std::string& name) : path_(PathOf(name, ".lock")) { TryAcquire(); }

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire() {
    if (Held()) return true;
    if (path_.empty()) return false;
    // The descriptor stays open when the lock is refused, so a later attempt only repeats the
    // fcntl call.
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return false;
    struct flock lock = WholeFile(F_WRLCK);
    // An open-file-description lock belongs to this open() and not to the process, so two
    // InstanceLock objects in one process exclude each other as well. F_OFD_SETLK returns at once
    // instead of waiting for the holder.
    held_ = ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    return held_;
}

void InstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
    held_ = false;
}

// Asks whether a lock would be refused without taking one, so a probe can't get in the way of a
// starting instance. A read lock is enough to clash with the holder's write lock, and it suits the
// read-only descriptor. A missing lock file, or a query that fails, counts as absent.
bool IsProgramAbsent(const std::string& name) {
    const std::string path = PathOf(name, ".lock");
    if (path.empty()) return true;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return true;
    struct flock lock = WholeFile(F_RDLCK);
    if (::fcntl(fd.get(), F_OFD_GETLK, &lock) != 0) return true;
    return lock.l_type == F_UNLCK;
}

// Lives on the heap so that the address given to the thread stays valid when the owning pointer
// moves into state_.
struct HandOverServer::State {
    Fd listener;
    // Stop writes to end 1; Serve polls end 0 beside the listener.
    Fd stopPipe[2];
    std::thread thread;
    Handler handler;
    std::string path;

    void Serve();
    void ServeOne(int client);
};

// Each early return leaves the client unanswered, and Serve then closes the connection. The sender
// sees the end of the stream in place of a reply. The peer's user is compared before any of its
// bytes are read.
void HandOverServer::State::ServeOne(int client) {
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peerSize != sizeof peer ||
        peer.uid != ::getuid())
        return;
    SetTimeout(client, kPeerTimeout);
    uint8_t header[kHeaderSize];
    Message message;
    uint32_t length = 0;
    if (!ReadAll(client, header, sizeof header) || !DecodeHeader(header, message, length)) return;
    // DecodeHeader has already bounded the length, so this allocation is at most kHeaderSize plus
    // kMaxPayload. The header is copied in because DecodeFrame checks the frame as a whole.
    std::vector<uint8_t> frame(kHeaderSize + length);
    std::memcpy(frame.data(), header, kHeaderSize);
    if (!ReadAll(client, frame.data() + kHeaderSize, length) || !DecodeFrame(frame, message)) return;
    // The handler runs on the server thread, one client at a time, so a slow one delays both
    // queued clients and Stop.
    const uint32_t reply = handler(message);
    uint8_t bytes[4];
    win::Store32(bytes, reply, win::ByteOrder::Little);
    WriteAll(client, bytes, sizeof bytes);
}

void HandOverServer::State::Serve() {
    pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stopPipe[0].get(), POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop pipe is looked at before the listener, so connections still queued at that
        // moment are not accepted.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            Fd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (client.get() >= 0) ServeOne(client.get());
        }
    }
}

HandOverServer::HandOverServer() = default;

HandOverServer::~HandOverServer() { Stop(); }

// A running server is stopped first, even if the new start then fails. state_ is set only once the
// thread runs, so Running() stays false after a failure.
bool HandOverServer::Start(const std::string& name, Handler handler) {
    Stop();
    auto state = std::make_unique<State>();
    state->path = PathOf(name, ".sock");
    state->handler = std::move(handler);
    sockaddr_un address;
    if (!FillAddress(state->path, address)) return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    state->stopPipe[0].reset(pipeFds[0]);
    state->stopPipe[1].reset(pipeFds[1]);
    state->listener.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (state->listener.get() < 0) return false;
    // Only the lock holder gets here, so a socket file left by a killed instance is stale.
    ::unlink(state->path.c_str());
    if (::bind(state->listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(state->listener.get(), 16) != 0)
        return false;
    State* raw = state.get();
    state->thread = std::thread([raw] { raw->Serve(); });
    state_ = std::move(state);
    return true;
}

// The byte wakes the poll, and the join must come before the reset, since the thread still uses
// the state and its descriptors. Don't call this from the handler: it would join its own thread.
void HandOverServer::Stop() {
    if (!state_) return;
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(state_->stopPipe[1].get(), &stop, 1);
    if (state_->thread.joinable()) state_->thread.join();
    ::unlink(state_->path.c_str());
    state_.reset();
}

bool HandOverServer::Running() const { return state_ != nullptr; }

namespace {

// Dropped: the frame went out and the server closed without a reply, so it ran nothing.
enum class Connect { Done, Absent, Dropped, Failed };

// One attempt: connect, send, read the reply.
Connect TrySend(const std::string& path, const std::vector<uint8_t>& frame, uint32_t& reply) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return Connect::Failed;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return Connect::Failed;
    // ENOENT means no socket file and ECONNREFUSED a file nobody listens on. Both can pass while
    // an instance starts or leaves, so they are reported as Absent and the callers may try again.
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN ? Connect::Absent : Connect::Failed;
    SetTimeout(fd.get(), std::chrono::seconds(5));
    uint8_t bytes[4];
    if (!WriteAll(fd.get(), frame.data(), frame.size())) return Connect::Failed;
    if (!ReadAll(fd.get(), bytes, sizeof bytes)) return Connect::Dropped;
    reply = win::Load32(bytes, win::ByteOrder::Little);
    return Connect::Done;
}

// Any reply other than kReplyTaken counts as held.
SendResult ToResult(uint32_t reply) { return reply == kReplyTaken ? SendResult::Taken : SendResult::Held; }

constexpr auto kRetryPause = std::chrono::milliseconds(20);

}  // namespace

// Only Absent is tried again; a dropped connection is final here, unlike in ClaimOrHandOver. The
// deadline is checked after an attempt, so a wait of 0 still makes one.
SendResult SendHandOver(const std::string& name, const Message& message, std::chrono::milliseconds wait) {
    const std::string path = PathOf(name, ".sock");
    const auto frame = EncodeFrame(message);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        uint32_t reply = 0;
        switch (TrySend(path, frame, reply)) {
        case Connect::Done: return ToResult(reply);
        case Connect::Dropped:
        case Connect::Failed: return SendResult::Failed;
        case Connect::Absent: break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return SendResult::NoServer;
        std::this_thread::sleep_for(kRetryPause);
    }
}

StartRole ClaimOrHandOver(InstanceLock& lock, const std::string& name, const Message& message,
                          std::chrono::milliseconds wait) {
    const std::string path = PathOf(name, ".sock");
    const auto frame = EncodeFrame(message);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // The lock is tried before the socket in every round, so when the first instance goes away
        // this one takes its place within about one pause. On First the caller holds the lock and
        // nothing was taken over by another instance.
        if (lock.TryAcquire()) return StartRole::First;
        uint32_t reply = 0;
        switch (TrySend(path, frame, reply)) {
        case Connect::Done: return reply == kReplyTaken ? StartRole::HandedOver : StartRole::Refused;
        case Connect::Failed: return StartRole::Failed;
        // A first that stops its server with our connection queued is going away: its lock
        // frees soon, and the line would be lost if we gave up here.
        case Connect::Dropped:
        case Connect::Absent: break;  // the first is starting up or going away
        }
        if (std::chrono::steady_clock::now() >= deadline) return StartRole::Failed;
        std::this_thread::sleep_for(kRetryPause);
    }
}

struct HandOverBacklog::State {
    size_t limit;
    std::chrono::milliseconds wait;
    mutable std::mutex mutex;
    std::condition_variable room;
    size_t pending = 0;
    bool closed = false;
};

HandOverBacklog::HandOverBacklog(size_t limit, std::chrono::milliseconds wait)
    : state_(std::make_unique<State>()) {
    // With a limit of 0 no count would ever be below it, and each sender would sit out the whole
    // wait.
    state_->limit = std::max<size_t>(limit, 1);
    state_->wait = wait;
}

HandOverBacklog::~HandOverBacklog() = default;

// The count rises whether room was found, the wait ran out or the backlog was closed, so Pending()
// can exceed the limit: with a limit of 1, two calls without a Leave give 2.
void HandOverBacklog::Enter() {
    std::unique_lock lock(state_->mutex);
    // Past the wait the message is queued anyway: a stalled receiver slows senders, never fails them.
    state_->room.wait_for(lock, state_->wait, [this] { return state_->closed || state_->pending < state_->limit; });
    ++state_->pending;
}

void HandOverBacklog::Leave() {
    {
        std::lock_guard lock(state_->mutex);
        // The count is unsigned, so an extra Leave at 0 would wrap to a huge number and block the
        // senders that follow.
        if (state_->pending > 0) --state_->pending;
    }
    state_->room.notify_one();
}

// Closing is final, as nothing sets the flag back. All waiters are woken because each of them may
// now go on, whereas Leave frees one place and wakes one.
void HandOverBacklog::Close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->room.notify_all();
}

size_t HandOverBacklog::Pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending;
}

}  // namespace instance
