// Profiles are exchanged between users: files that try to read other files, reach the network,
// expand entities without end, nest without end or are huge load as no profile, and nothing they
// name is opened or connected to.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "ProfileFixture.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"

namespace HostileProfileTest_cpp {
namespace {
namespace {

// A listener on the loopback interface that tells whether anything connected to it.
class Listener {
public:
    // The port in the zeroed address is 0, so the kernel picks a free one and getsockname reads it
    // back. If a step fails, port_ stays 0, which the test checks before it goes on.
    Listener() {
        // Non-blocking, so that Connected() returns at once when nobody has connected.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int Port() const { return port_; }
    // The kernel completes a connection into the backlog even if nobody accepts it in time.
    bool Connected() const {
        // This takes one waiting connection off the queue and closes it, so a connection is
        // reported once and not again for the next case.
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) ::close(peer);
        return peer >= 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Whether anything opened or read a file since the watch began.
class FileWatch {
public:
    // Events gather in the descriptor from here on, so the watch has to be set after the file is
    // written and before the parse that is to be observed.
    explicit FileWatch(const std::filesystem::path& file) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_ACCESS) >= 0;
    }
    ~FileWatch() { ::close(fd_); }
    bool Watching() const { return watching_; }
    // Non-blocking: with no event waiting, read fails and the answer is false. Reading also takes
    // the events away, so a second call would tell only of later ones.
    bool Touched() const {
        // The kernel writes inotify_event records here, hence the alignment. A buffer too small
        // for the next record would make read fail and look like no event.
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_ = -1;
    bool watching_ = false;
};

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Its values differ from the defaults (Red 40 against 100, label "read" against "none"), so a
// profile that loads against expectation shows in the checks.
const char kMixer[] = "<ChannelMixer Activated=\"TRUE\" Red=\"40\"><Label text=\"read\"/></ChannelMixer>";

TEST(HostileProfiles, LoadAsNoProfileOrDefaultsAndFetchNothing) {
    ScratchFolder folder;
    const auto secret = folder.Write("secret.txt", "TOPSECRET");
    // The listener lives through the whole loop and stands for the remote server; its port goes
    // into the addresses of the network cases.
    Listener listener;
    ASSERT_GT(listener.Port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port());
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string body = "<VykSystems><Lumvue><BatchProcess>";
    const std::string tail = "</BatchProcess></Lumvue></VykSystems>";

    // Each entity is ten references to the one before it, so lol9 stands for 10^9 copies of "lol",
    // about three billion characters from under a kilobyte of declarations.
    std::string laughs = "<!DOCTYPE VykSystems [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + Repeat("&lol" + std::to_string(i - 1) + ";", 10) + "\">";
    laughs += "]>";

    // The first cases name the watched file or the listener. The last two hold no entity at all:
    // 10,000 levels exceed the limit of 256, and the comment of blanks takes the file over 16 MiB.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"external entity naming a file",
         header + "<!DOCTYPE VykSystems [<!ENTITY secret SYSTEM \"file://" + secret.string() + "\">]>" + body +
             "<ChannelMixer Activated=\"TRUE\" Red=\"40\"><Label text=\"x\">&secret;</Label></ChannelMixer>" + tail},
        {"relative external entity",
         header + "<!DOCTYPE VykSystems [<!ENTITY secret SYSTEM \"secret.txt\">]>" + body +
             "<ChannelMixer Activated=\"TRUE\"><Label text=\"x\">&secret;</Label></ChannelMixer>" + tail},
        {"external DTD on the network",
         header + "<!DOCTYPE VykSystems SYSTEM \"" + url + "/profile.dtd\">" + body + kMixer + tail},
        {"external DTD naming a file",
         header + "<!DOCTYPE VykSystems SYSTEM \"" + secret.string() + "\">" + body + kMixer + tail},
        {"parameter entity on the network",
         header + "<!DOCTYPE VykSystems [<!ENTITY % remote SYSTEM \"" + url + "/x.ent\"> %remote;]>" + body + kMixer + tail},
        {"external entity on the network",
         header + "<!DOCTYPE VykSystems [<!ENTITY remote SYSTEM \"" + url + "/x.ent\">]>" + body +
             "<ChannelMixer Activated=\"TRUE\" Red=\"40\">&remote;</ChannelMixer>" + tail},
        {"billion laughs",
         header + laughs + body + "<ChannelMixer Red=\"&lol9;\" Activated=\"TRUE\"/>" + tail},
        {"billion laughs in content",
         header + laughs + body + "<ChannelMixer Activated=\"TRUE\" Red=\"40\">&lol9;</ChannelMixer>" + tail},
        {"10,000 nested elements",
         header + body + "<ChannelMixer Activated=\"TRUE\" Red=\"40\">" + Repeat("<a>", 10000) + Repeat("</a>", 10000) +
             "</ChannelMixer>" + tail},
        {"20 MiB", header + body + kMixer + "<!--" + std::string(size_t(20) << 20, ' ') + "-->" + tail},
    };
    for (const auto& c : cases) {
        const auto path = folder.Write("profile.xml", c.text);
        // A new watch for this case, so an event is charged to the profile that caused it.
        FileWatch watch(secret);
        ASSERT_TRUE(watch.Watching());
        MixerSet set;
        // The reader is registered although no document is expected: if one came through, the
        // reader would fill the mixer and the default checks would fail too.
        RegisterBatchReader(L"ChannelMixer", &MixerReader::Make);
        const auto started = std::chrono::steady_clock::now();
        const xmldom::DocumentPtr document = ParseProfileFile(win::Utf8ToWide(path.string()));
        BatchParser parser(&set);
        if (document) parser.Parse(document->getDocumentElement(), 1);
        // The time goes into the test report only; no limit is checked.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        RecordProperty(c.name, std::to_string(seconds));

        EXPECT_FALSE(watch.Touched()) << c.name;
        EXPECT_FALSE(listener.Connected()) << c.name;
        const MixerSettings& m = set.mixer;
        // No profile: every setting at its default, nothing noted.
        EXPECT_FALSE(document) << c.name;
        EXPECT_EQ(m.IsEnabled(), 0) << c.name;
        EXPECT_EQ(m.m_nRed, 100) << c.name;
        EXPECT_EQ(m.m_strLabel, L"none") << c.name;
        EXPECT_EQ(m.GetDebugInfo(), L"") << c.name;
    }
}

// Entities declared inside the file are expanded, so a document type alone is no reason to refuse
// a profile. Red becomes 40, and the label's entity holds an escaped ampersand that ends up as a
// plain one.
TEST(HostileProfiles, ADocumentTypeOfItsOwnIsRead) {
    MixerSet set;
    LoadProfile("<?xml version=\"1.0\"?><!DOCTYPE VykSystems [<!ENTITY red \"40\"><!ENTITY name \"a &amp; b\">]>"
                "<VykSystems><Lumvue><BatchProcess><ChannelMixer Activated=\"TRUE\" Red=\"&red;\">"
                "<Label text=\"&name;\"/></ChannelMixer></BatchProcess></Lumvue></VykSystems>",
                set);
    EXPECT_EQ(set.mixer.IsEnabled(), 1);
    EXPECT_EQ(set.mixer.m_nRed, 40);
    EXPECT_EQ(set.mixer.m_strLabel, L"a & b");
}

TEST(HostileProfiles, FilesThatAreNoProfileGiveNoDocument) {
    ScratchFolder folder;
    // An empty name, a missing file and a folder give a null document, not an exception.
    EXPECT_FALSE(ParseProfileFile(L""));
    EXPECT_FALSE(ParseProfileFile(win::Utf8ToWide((folder.path() / "missing.xml").string())));
    EXPECT_FALSE(ParseProfileFile(win::Utf8ToWide(folder.path().string())));  // a folder
    // 256 levels are a profile, 257 are not.
    const auto nested = [](int levels) { return Repeat("<a>", size_t(levels)) + Repeat("</a>", size_t(levels)); };
    // The outermost element counts as the first level, so nested(256) reaches the limit exactly.
    EXPECT_TRUE(ParseProfileFile(win::Utf8ToWide(folder.Write("256.xml", nested(256)).string())));
    EXPECT_FALSE(ParseProfileFile(win::Utf8ToWide(folder.Write("257.xml", nested(257)).string())));
    // 16 MiB are a profile, one byte more is not.
    const std::string frame = "<VykSystems><!---->";
    // The frame is 19 characters, the opening tag with an empty comment, and the closing tag is
    // 13. Taking both from the limit leaves the number of blanks that makes the whole text exactly
    // kMaxDocumentBytes long.
    std::string limit = "<VykSystems><!--" + std::string(xmldom::kMaxDocumentBytes - frame.size() - 13, ' ') + "--></VykSystems>";
    ASSERT_EQ(limit.size(), xmldom::kMaxDocumentBytes);
    EXPECT_TRUE(ParseProfileFile(win::Utf8ToWide(folder.Write("limit.xml", limit).string())));
    // Position 20 lies in the comment's blanks, which begin at 16, so the text stays well formed
    // and only its size goes over the limit.
    limit.insert(20, " ");
    EXPECT_FALSE(ParseProfileFile(win::Utf8ToWide(folder.Write("over.xml", limit).string())));
}

}  // namespace
}  // namespace
}  // namespace HostileProfileTest_cpp
