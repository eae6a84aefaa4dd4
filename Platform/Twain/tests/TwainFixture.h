// The application side of the protocol for the tests: an identity, the entry, and a poster that
// keeps the tokens a source posts so that the test hands them back through MSG_PROCESSEVENT.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

#include "Twain/SourceManager.h"
#include "Twain/TwainTypes.h"

namespace twaintest {

inline constexpr int32_t kSourceEvent = 0x7E57;

// A field of a packed record by value: the test macros bind references, which a packed field's
// address may not carry.
template <class T>
T Val(T value) {
    return value;
}
// The product name of SANE's test device.
inline constexpr char kTestScanner[] = "Noname frontend-tester";

// SANE's test backend, alone, with the lines of its configuration given. SANE reads
// SANE_CONFIG_DIR once per process, so every configuration is written into one folder.
struct SaneConfig {
    std::filesystem::path path;
    explicit SaneConfig(const std::string& testConf) {
        static const std::filesystem::path folder = [] {
            char templ[] = "/tmp/lumvue-twain-XXXXXX";
            return std::filesystem::path(mkdtemp(templ));
        }();
        path = folder;
        std::ofstream(path / "dll.conf") << "test\n";
        std::ofstream(path / "test.conf") << "number_of_devices 1\n" << testConf;
        setenv("SANE_CONFIG_DIR", path.c_str(), 1);
    }
    ~SaneConfig() { std::filesystem::remove(path / "peer.pnm"); }
};

class Posted {
public:
    static Posted& Get() {
        static Posted posted;
        return posted;
    }
    static void Post(void*, uint32_t token) {
        {
            std::lock_guard lock(Get().m_lock);
            Get().m_tokens.push_back(token);
        }
        Get().m_posted.notify_all();
    }
    // Waits until a source posted something (a scan runs on its worker); false after a minute.
    bool Wait() {
        std::unique_lock lock(m_lock);
        return m_posted.wait_for(lock, std::chrono::minutes(1), [&] { return !m_tokens.empty(); });
    }
    std::vector<uint32_t> Take() {
        std::lock_guard lock(m_lock);
        return std::exchange(m_tokens, {});
    }

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::vector<uint32_t> m_tokens;
};

struct App {
    TW_IDENTITY self{};
    TW_IDENTITY source{};
    void* parent = reinterpret_cast<void*>(0x1234);

    App() {
        self.ProtocolMajor = 1;
        self.ProtocolMinor = 8;
        self.SupportedGroups = DG_CONTROL | DG_IMAGE;
        std::strcpy(self.ProductName, "Lumvue Tests");
        twain::SetEventPoster(&Posted::Post, kSourceEvent);
        Posted::Get().Take();
    }

    TW_UINT16 Manager(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
        return DSM_Entry(&self, nullptr, DG_CONTROL, dat, msg, data);
    }
    TW_UINT16 Source(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
        return DSM_Entry(&self, &source, group, dat, msg, data);
    }
    TW_UINT16 OpenManager() { return Manager(DAT_PARENT, MSG_OPENDSM, &parent); }
    // Opens the first listed source whose name is `name`.
    TW_UINT16 OpenSource(const char* name) {
        TW_IDENTITY listed{};
        for (TW_UINT16 rc = Manager(DAT_IDENTITY, MSG_GETFIRST, &listed); rc == TWRC_SUCCESS;
             rc = Manager(DAT_IDENTITY, MSG_GETNEXT, &listed))
            if (std::strncmp(listed.ProductName, name, sizeof(TW_STR32)) == 0) {
                source = listed;
                return Manager(DAT_IDENTITY, MSG_OPENDS, &source);
            }
        return TWRC_FAILURE;
    }
    TW_UINT16 Enable(bool showUI) {
        TW_USERINTERFACE ui{TW_BOOL(showUI), 0, parent};
        return Source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    }
    TW_UINT16 Disable() {
        TW_USERINTERFACE ui{1, 0, parent};
        return Source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
    // Hands a window message to the source: the return code and the source's message.
    std::pair<TW_UINT16, TW_UINT16> Event(int32_t type, uint32_t token) {
        TW_WINMSG message{type, token};
        TW_EVENT event{&message, 0xBEEF};
        const TW_UINT16 rc = Source(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        return {rc, event.TWMessage};
    }
    // Every posted event through MSG_PROCESSEVENT, in order: the source's messages.
    std::vector<TW_UINT16> Pump() {
        std::vector<TW_UINT16> messages;
        for (uint32_t token : Posted::Get().Take()) {
            const auto [rc, msg] = Event(kSourceEvent, token);
            if (rc == TWRC_DSEVENT) messages.push_back(msg);
        }
        return messages;
    }
    void CloseAll() {
        TW_PENDINGXFERS pending{};
        for (int i = 0; i < 8 && Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS &&
                        pending.Count != 0;
             ++i) {
        }
        Disable();
        Manager(DAT_IDENTITY, MSG_CLOSEDS, &source);
        Manager(DAT_PARENT, MSG_CLOSEDSM, &parent);
        twain::ResetManager();
    }
};

}  // namespace twaintest
