/*
 * Exercises the frame checks, the instance lock, the hand-over socket, the switch table and the
 * sender backlog. The socket and lock tests use real files below a temporary runtime folder, with
 * servers on their own threads and, where a process must die or change its user, forked children.
 * RawExchange bypasses the normal sender so that malformed frames can reach a server. Handlers run
 * on the server thread, so what they share with a test is atomic or guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "Instance/Instance.h"
#include "Win/ByteCursor.h"

namespace InstanceTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace instance;
using namespace std::chrono_literals;

namespace {

// A runtime folder of the test's own.
class InstanceTest : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart, and leftovers of an earlier run with the
    // same id are removed first. Children made by fork inherit both the environment and the names,
    // so they meet the parent at the same lock and socket.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("instance-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        name_ = "Test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::string name_;
};

Message CommandLine(std::string text) { return {kForwardCommandLine, 0, 0, std::move(text)}; }

// The order matters to PeerOfAnotherUserIsRefused, which passes these values through an exit
// status: 0, 1 and 2.
enum class Raw { NoConnection, Closed, Replied };

// Sends raw bytes: did a reply come before the server closed the connection?
Raw RawExchange(const std::string& socketPath, const std::vector<uint8_t>& bytes, uint32_t& reply) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is left alone, so the path stays terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return Raw::NoConnection;
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // Shutting down the sending side lets the server see the end of a cut frame at once instead of
    // waiting for its time-out, while the reply can still come back.
    uint8_t answer[4];
    const ssize_t n = ::recv(fd, answer, sizeof answer, MSG_WAITALL);
    ::close(fd);
    // Anything short of four bytes counts as closed, and the caller's reply value is then left as
    // it was.
    if (n != 4) return Raw::Closed;
    reply = win::Load32(answer, win::ByteOrder::Little);
    return Raw::Replied;
}

}  // namespace

TEST(HandOverFrame, FieldsAreChecked) {
    Message message;
    ASSERT_TRUE(DecodeFrame(EncodeFrame(CommandLine("[cmd-line(/si \"/a b.jpg\")]")), message));
    EXPECT_EQ(message.message, kForwardCommandLine);
    EXPECT_EQ(message.payload, "[cmd-line(/si \"/a b.jpg\")]");

    auto frame = EncodeFrame(CommandLine("abc"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Overwrites the length word at offset 12 and leaves the payload alone, so header and contents
    // disagree.
    auto withLength = [&](uint32_t length) {
        auto f = frame;
        win::Store32(f.data() + 12, length, win::ByteOrder::Little);
        return f;
    };
    auto withMessage = [&](uint32_t msg) {
        auto f = frame;
        win::Store32(f.data(), msg, win::ByteOrder::Little);
        return f;
    };
    // Each entry breaks one rule. The payload "abc" has 3 bytes, so a length of 4 runs past the
    // end; 15 bytes are one too few for the header; the last three have correct lengths and fail
    // only on the text check.
    const std::vector<Case> bad = {
        {"short header", std::vector<uint8_t>(frame.begin(), frame.begin() + 15)},
        {"payload cut", std::vector<uint8_t>(frame.begin(), frame.end() - 1)},
        {"trailing byte", [&] { auto f = frame; f.push_back('x'); return f; }()},
        {"length past the end", withLength(4)},
        {"length over 64 KiB", withLength(kMaxPayload + 1)},
        {"unknown message", withMessage(1125)},
        {"not UTF-8", EncodeFrame(CommandLine("\xC3\x28"))},
        {"overlong", EncodeFrame(CommandLine("\xC0\xAF"))},
        {"surrogate", EncodeFrame(CommandLine("\xED\xA0\x80"))},
    };
    for (const auto& c : bad) EXPECT_FALSE(DecodeFrame(c.bytes, message)) << c.what;
    for (uint32_t known : {kFastViewerHandOver, kPhotoFrameHandOver}) EXPECT_TRUE(DecodeFrame(withMessage(known), message));
    // A payload of exactly kMaxPayload passes, while the entry with one more in its length is
    // refused: the limit is inclusive.
    EXPECT_TRUE(DecodeFrame(EncodeFrame(CommandLine(std::string(kMaxPayload, 'a'))), message));
}

TEST_F(InstanceTest, RuntimeFolderIsPrivate) {
    const std::string folder = RuntimeFolder();
    ASSERT_EQ(folder, (root_ / "lumvue").string());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask keeps the permission bits only, as st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder open to others is refused, and the fallback under the cache folder is used.
    ::chmod(folder.c_str(), 0755);
    ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    EXPECT_EQ(RuntimeFolder(), (root_ / "cache/lumvue/run").string());
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(InstanceTest, OneHolderAndTheProbeNeverTakesIt) {
    EXPECT_TRUE(IsProgramAbsent(name_));
    InstanceLock first(name_);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(IsProgramAbsent(name_));
    // Both locks live in one process, which works as a test only because the lock belongs to the
    // open file and not to the process.
    InstanceLock second(name_);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(IsProgramAbsent(name_));
    // The second lock gains nothing by itself when the first is released; it has to ask again.
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceTest, HandOverTakenOrHeld) {
    InstanceLock first(name_);
    ASSERT_TRUE(first.Held());
    std::mutex mutex;
    std::vector<Message> received;
    // Switches the handler's answer from taken to held while the server runs, hence atomic.
    std::atomic<bool> hold = false;
    HandOverServer server;
    ASSERT_TRUE(server.Start(name_, [&](const Message& m) {
        if (hold) return kReplyHeld;
        std::lock_guard guard(mutex);
        received.push_back(m);
        return kReplyTaken;
    }));

    InstanceLock second(name_);
    // The first instance still holds the lock, so the claim fails and the message goes through the
    // socket.
    EXPECT_EQ(ClaimOrHandOver(second, name_, CommandLine("[cmd-line(/tray)]")), StartRole::HandedOver);
    hold = true;
    EXPECT_EQ(ClaimOrHandOver(second, name_, CommandLine("[cmd-line(/kill)]")), StartRole::Refused);
    EXPECT_EQ(SendHandOver(name_, CommandLine("x")), SendResult::Held);
    {
        std::lock_guard guard(mutex);
        // Only the first message was stored: the handler answers held before it reaches the list.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].payload, "[cmd-line(/tray)]");
    }
    server.Stop();
    // Stop removed the socket file, so each attempt finds no server until the 100 ms are over.
    EXPECT_EQ(SendHandOver(name_, CommandLine("x"), 100ms), SendResult::NoServer);
}

// A first that closes a queued connection unanswered while it goes away: the second takes its
// place once the lock frees, never "could not be reached".
TEST_F(InstanceTest, SecondTakesOverFromAFirstClosingItsChannel) {
    // Held by pointer so that the closing thread can release the lock at a chosen moment, after
    // the socket is gone.
    auto first = std::make_unique<InstanceLock>(name_);
    ASSERT_TRUE(first->Held());
    const std::string path = (root_ / "lumvue" / (name_ + ".sock")).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A bare listener stands in for the server, because the test needs a connection that is
    // accepted and then closed without a reply.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ASSERT_EQ(::listen(listener, 4), 0);
    // Reads the header and hangs up, which the sender meets as a dropped connection. The lock is
    // released last, so there is a time with neither a server nor a free lock, and the second must
    // keep trying through it.
    std::thread closing([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        uint8_t header[kHeaderSize];
        ::recv(client, header, sizeof header, MSG_WAITALL);
        ::close(client);
        ::close(listener);
        ::unlink(path.c_str());
        first.reset();
    });
    InstanceLock second(name_);
    EXPECT_EQ(ClaimOrHandOver(second, name_, CommandLine("[cmd-line(/si \"/a.jpg\")]"), 2s), StartRole::First);
    closing.join();
    EXPECT_TRUE(second.Held());
}

TEST_F(InstanceTest, BadFramesCloseTheConnectionAndRunNothing) {
    InstanceLock first(name_);
    std::atomic<int> runs = 0;
    HandOverServer server;
    ASSERT_TRUE(server.Start(name_, [&](const Message&) { return ++runs, kReplyTaken; }));
    const std::string socketPath = RuntimeFolder() + "/" + name_ + ".sock";

    auto oversized = EncodeFrame(CommandLine("a"));
    // Only the length word grows; the server must refuse on the header alone, without waiting for
    // a payload that never comes.
    win::Store32(oversized.data() + 12, kMaxPayload + 1, win::ByteOrder::Little);
    auto cut = EncodeFrame(CommandLine("abcdef"));
    cut.resize(cut.size() - 2);
    // In order: a length over the limit, a payload with 4 of its 6 bytes, less than a header, an
    // unknown message, and text that is not UTF-8.
    const std::vector<std::vector<uint8_t>> bad = {
        oversized, cut, {1, 2, 3}, EncodeFrame({999, 0, 0, "a"}), EncodeFrame(CommandLine("\xFF"))};
    for (const auto& bytes : bad) {
        // RawExchange sets this only when a reply arrives.
        uint32_t reply = 99;
        EXPECT_EQ(RawExchange(socketPath, bytes, reply), Raw::Closed);
    }
    EXPECT_EQ(runs, 0);
    // The server still serves.
    uint32_t reply = 99;
    EXPECT_EQ(RawExchange(socketPath, EncodeFrame(CommandLine("ok")), reply), Raw::Replied);
    EXPECT_EQ(reply, kReplyTaken);
    EXPECT_EQ(runs, 1);
}

TEST_F(InstanceTest, KilledHolderLeavesNoStaleLock) {
    // The child reports over this pipe once its lock and server are up, so the parent doesn't
    // probe too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child stays in this block until it is killed, so no destructor runs to release the
        // lock or remove the socket file.
        InstanceLock lock(name_);
        HandOverServer server;
        const char ok = lock.Held() && server.Start(name_, [](const Message&) { return kReplyTaken; }) ? 1 : 0;
        [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
        ::pause();
        std::_Exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    // The lock is seen from another process here, unlike in the tests that hold both ends
    // themselves.
    EXPECT_FALSE(IsProgramAbsent(name_));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // The socket file is still there, but the next start becomes the first and binds again.
    InstanceLock next(name_);
    // The constructor can already take the lock, since the kernel dropped it with the dead child.
    // The claim then returns First without sending anything.
    EXPECT_EQ(ClaimOrHandOver(next, name_, CommandLine("x"), 200ms), StartRole::First);
    HandOverServer server;
    // Start has to remove the old socket file first, or bind would fail because the path exists.
    ASSERT_TRUE(server.Start(name_, [](const Message&) { return kReplyTaken; }));
    EXPECT_EQ(SendHandOver(name_, CommandLine("x")), SendResult::Taken);
}

TEST_F(InstanceTest, PeerOfAnotherUserIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to drop a child to another uid";
    InstanceLock first(name_);
    std::atomic<int> runs = 0;
    HandOverServer server;
    ASSERT_TRUE(server.Start(name_, [&](const Message&) { return ++runs, kReplyTaken; }));
    // Open the folder and the socket to the other user for this test only.
    const std::string socketPath = RuntimeFolder() + "/" + name_ + ".sock";
    ::chmod(root_.c_str(), 0711);
    ::chmod(RuntimeFolder().c_str(), 0711);
    ::chmod(socketPath.c_str(), 0777);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the child would no longer be allowed to
        // change it. Exit status 2 equals Raw::Replied, so a failure here can't pass for the
        // expected Closed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
        uint32_t reply = 0;
        // Leaves at once, so the child neither carries on with the test run nor removes the
        // parent's folder in TearDown.
        std::_Exit(static_cast<int>(RawExchange(socketPath, EncodeFrame(CommandLine("x")), reply)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Raw::Closed));  // connected, then dropped unanswered
    EXPECT_EQ(runs, 0);
}

// What makes a start the main program's: its exact switches and "-" arguments, never a path.
TEST(MainProgramSwitch, Table) {
    struct Case {
        const wchar_t* arg;
        bool isSwitch;
        const wchar_t* name;
    };
    // "/sit" shows that plain switches are not matched by prefix, and "/SI" that case counts.
    // "-unknown" and "--" are switches with an empty name, so the two functions must be checked
    // separately.
    const Case cases[] = {
        {L"/si", true, L"si"},          {L"-si", true, L"si"},        {L"/tray", true, L"tray"},
        {L"/p!", true, L"p!"},          {L"/V", true, L"V"},          {L"/seq:random", true, L"seq:random"},
        {L"/detect:cam", true, L"detect:cam"},                        {L"-noviewall", true, L"noviewall"},
        {L"/sit", false, L""},          {L"/SI", false, L""},         {L"/home/u/x.jpg", false, L""},
        {L"/", false, L""},             {L"/seq:sideways", false, L""},
        {L"-unknown", true, L""},       {L"--", true, L""},           {L"-", false, L""},
        {L"x.jpg", false, L""},         {L"", false, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(instance::IsMainProgramSwitch(c.arg), c.isSwitch) << std::wstring(c.arg).size();
        EXPECT_EQ(instance::MainProgramSwitchName(c.arg), std::wstring_view(c.name));
    }
}

// A sender waits while the receiver is behind, goes on as soon as one message is taken, and is
// never held past the wait or once the receiver closes.
TEST(HandOverBacklog, SendersWaitForRoomButNeverForEver) {
    // The 5 s wait is far longer than the 50 ms pause below, so a sender that gets in early did so
    // for want of a limit and not because its wait ran out.
    HandOverBacklog backlog(2, 5s);
    backlog.Enter();
    backlog.Enter();
    std::atomic<bool> entered = false;
    std::thread third([&] {
        backlog.Enter();
        entered = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered) << "a full backlog lets a third in";
    backlog.Leave();
    third.join();
    // One left and one entered: 2 to 1, and back to 2.
    EXPECT_EQ(backlog.Pending(), 2u);

    // The result is the same whether this thread is already waiting when Close runs or enters only
    // afterwards.
    std::thread fourth([&] { backlog.Enter(); });
    backlog.Close();
    fourth.join();  // a closed backlog keeps nobody waiting
    EXPECT_EQ(backlog.Pending(), 3u);

    HandOverBacklog stalled(1, 30ms);
    stalled.Enter();
    const auto start = std::chrono::steady_clock::now();
    stalled.Enter();  // the receiver never takes one: the wait ends
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    // The second message was counted although no place was free, which takes the count past the
    // limit of 1.
    EXPECT_EQ(stalled.Pending(), 2u);
}

}  // namespace
}  // namespace InstanceTest_cpp
