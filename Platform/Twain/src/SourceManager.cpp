/*
 * Implements the source manager behind DSM_Entry: it lists sources, opens and closes them, and
 * forwards requests to the open ones. Entry() sends calls without a destination to Manager() and
 * looks up the others by the destination's id in m_open. MSG_OPENDSM must come first; a listing
 * then fills m_listed, from which OpenSource() builds a SaneSource or calls the extra source's
 * factory. A manager call that fails leaves its condition code for a later DAT_STATUS.
 * LoadedManager reaches the same entry point in a shared library instead.
 */
#include "Twain/SourceManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Posting.h"
#include "Twain/DataSource.h"
#include "Twain/SaneLibrary.h"
#include "Twain/SaneSource.h"
#include "Win/TextCodec.h"

namespace twain {

namespace {

std::atomic<EventPoster> g_poster{nullptr};
std::atomic<int32_t> g_eventType{0};
std::atomic<SourceDialogFactory> g_dialogFactory{nullptr};

void CopyText(TW_STR32& field, std::string_view text) {
    std::memset(field, 0, sizeof(TW_STR32));
    // One byte less than the field, so the last zero from memset remains as the terminator.
    const std::string cut = win::TruncateUtf8(text, sizeof(TW_STR32) - 1);
    std::memcpy(field, cut.data(), cut.size());
}

}  // namespace

EventPoster CurrentEventPoster() { return g_poster.load(); }

// The manager's state: one application at a time, as the acquire wizard is one.
class SourceManager {
public:
    static SourceManager& Get() {
        static SourceManager manager;
        return manager;
    }

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) {
        // Without an origin the call fails before Fail() is reached, so the stored condition code
        // keeps its earlier value.
        if (!origin) return TWRC_FAILURE;
        if (!dest) return Manager(*origin, group, dat, msg, data);
        if (m_state != 3) return Fail(TWCC_SEQERROR);
        // Identity requests are the manager's own even when the application names a source as
        // destination.
        if (group == DG_CONTROL && dat == DAT_IDENTITY) return Identity(msg, data);
        auto it = m_open.find(dest->Id);
        if (it == m_open.end()) return Fail(TWCC_BADDEST);
        return it->second->Request(group, dat, msg, data);
    }

    int State() const { return m_state; }

    // Unlike MSG_CLOSEDSM this closes sources in whatever state they are. The sources go before
    // m_sane, so the manager's use of SANE outlasts them. The extra source, the SANE switch and
    // the id counter are kept.
    void Reset() {
        for (auto& [id, source] : m_open) source->Close();
        m_open.clear();
        m_listed.clear();
        m_sane.reset();
        m_state = 1;
    }

    // The listing shows a new identity after the next MSG_GETFIRST, but OpenSource() calls the new
    // factory at once, even for an entry listed earlier.
    void SetExtra(const TW_IDENTITY& identity, SourceFactory factory) {
        m_extraIdentity = identity;
        m_extra = std::move(factory);
    }
    void UseSane(bool use) { m_useSane = use; }

private:
    struct Listed {
        TW_IDENTITY identity;
        std::string device;  // empty for the extra source
    };

    TW_UINT16 Fail(TW_UINT16 condition) {
        m_condition = condition;
        return TWRC_FAILURE;
    }

    TW_UINT16 Manager(TW_IDENTITY& origin, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
        if (group != DG_CONTROL) return Fail(TWCC_BADPROTOCOL);
        // Answered ahead of the state checks, so an application can ask why MSG_OPENDSM failed.
        // Reading does not clear the condition.
        if (dat == DAT_STATUS && data) {
            static_cast<TW_STATUS*>(data)->ConditionCode = m_condition;
            return TWRC_SUCCESS;
        }
        if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
            if (m_state == 3) return Fail(TWCC_SEQERROR);
            // The data is a pointer to the window handle, not the handle itself.
            m_parent = data ? *static_cast<void**>(data) : nullptr;
            if (origin.Id == 0) origin.Id = m_nextId++;
            m_state = 3;
            return TWRC_SUCCESS;
        }
        if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
            // Open sources must be closed first, since closing the manager also gives up its use
            // of SANE.
            if (m_state != 3 || !m_open.empty()) return Fail(TWCC_SEQERROR);
            m_state = 1;
            m_listed.clear();
            m_sane.reset();
            return TWRC_SUCCESS;
        }
        if (m_state != 3) return Fail(TWCC_SEQERROR);
        if (dat == DAT_IDENTITY) return Identity(msg, data);
        return Fail(TWCC_BADPROTOCOL);
    }

    TW_UINT16 Identity(TW_UINT16 msg, TW_MEMREF data) {
        if (!data) return Fail(TWCC_BADVALUE);
        auto& identity = *static_cast<TW_IDENTITY*>(data);
        switch (msg) {
        case MSG_GETFIRST:
            // MSG_GETFIRST builds a new listing, then falls through to return its first entry.
            // MSG_GETNEXT walks that same listing without looking for devices again.
            List();
            m_cursor = 0;
            [[fallthrough]];
        case MSG_GETNEXT:
            if (m_cursor >= m_listed.size()) return TWRC_ENDOFLIST;
            identity = m_listed[m_cursor++].identity;
            return TWRC_SUCCESS;
        case MSG_OPENDS: return OpenSource(identity);
        case MSG_CLOSEDS: {
            auto it = m_open.find(identity.Id);
            if (it == m_open.end()) return Fail(TWCC_NODS);
            // Above state 4 the source is enabled or transferring, and the application has to
            // disable it before closing.
            if (it->second->State() > 4) return Fail(TWCC_SEQERROR);
            it->second->Close();
            m_open.erase(it);
            return TWRC_SUCCESS;
        }
        default: return Fail(TWCC_BADPROTOCOL);
        }
    }

    void List() {
        std::vector<Listed> listed;
        if (m_extra) listed.push_back({m_extraIdentity, {}});
        if (m_useSane) {
            // Taken at the first listing and held until the manager closes or is reset, because
            // ListSaneDevices() finds nothing while SANE has no user.
            if (!m_sane) m_sane = std::make_unique<SaneUse>();
            for (const SaneDeviceInfo& device : ListSaneDevices()) {
                Listed entry{};
                entry.device = device.name;
                entry.identity.Version.MajorNum = 1;
                entry.identity.Version.Language = 13;
                entry.identity.Version.Country = 1;
                CopyText(entry.identity.Version.Info, "SANE");
                entry.identity.ProtocolMajor = 1;
                entry.identity.ProtocolMinor = 9;
                entry.identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
                CopyText(entry.identity.Manufacturer, device.vendor);
                CopyText(entry.identity.ProductFamily, device.type);
                std::string product = device.vendor;
                // Vendor "Noname" and model "frontend-tester" give "Noname frontend-tester". An
                // empty vendor leaves out the space, and with both empty the device name is used.
                if (!device.model.empty()) product += (product.empty() ? "" : " ") + device.model;
                CopyText(entry.identity.ProductName, product.empty() ? device.name : product);
                listed.push_back(std::move(entry));
            }
        }
        // A source keeps its id across listings, so an identity read before a new listing still
        // opens the same source.
        for (Listed& entry : listed) {
            const auto same = std::find_if(m_listed.begin(), m_listed.end(), [&](const Listed& old) {
                return old.device == entry.device &&
                       std::strncmp(old.identity.ProductName, entry.identity.ProductName, sizeof(TW_STR32)) == 0;
            });
            // If the application took id 1, two sources get 2 and 3, and a second listing finds
            // them in the old one and gives 2 and 3 again. This must happen before m_listed is
            // replaced.
            entry.identity.Id = same != m_listed.end() ? same->identity.Id : m_nextId++;
        }
        m_listed = std::move(listed);
    }

    TW_UINT16 OpenSource(TW_IDENTITY& identity) {
        auto it = std::find_if(m_listed.begin(), m_listed.end(),
                               [&](const Listed& entry) { return entry.identity.Id == identity.Id; });
        // The product name counts only when the id is 0. An unknown id other than 0 fails, even if
        // its name matches a listed source.
        if (it == m_listed.end() && identity.Id == 0)
            it = std::find_if(m_listed.begin(), m_listed.end(), [&](const Listed& entry) {
                return std::strncmp(entry.identity.ProductName, identity.ProductName, sizeof(TW_STR32)) == 0;
            });
        if (it == m_listed.end()) return Fail(TWCC_NODS);
        if (m_open.count(it->identity.Id)) return Fail(TWCC_SEQERROR);
        std::unique_ptr<DataSource> source;
        // An empty device name marks the extra source. Its factory may have been removed since the
        // listing, which ends in TWCC_NODS.
        if (it->device.empty()) source = m_extra ? m_extra(it->identity) : nullptr;
        else source = std::make_unique<SaneSource>(it->identity, it->device);
        if (!source) return Fail(TWCC_NODS);
        // Set before Open(), so the source already has the application's window while it opens.
        source->m_parent = m_parent;
        const TW_UINT16 rc = source->Open();
        if (rc != TWRC_SUCCESS) {
            // The source is destroyed on return, so its condition is copied now for DAT_STATUS. A
            // source that gives none is reported as TWCC_OPERATIONERROR.
            m_condition = source->Condition() ? source->Condition() : TWCC_OPERATIONERROR;
            return rc;
        }
        // Hands back the full listed identity; a caller that opened by name gets here the id it
        // needs as destination.
        identity = it->identity;
        m_open.emplace(identity.Id, std::move(source));
        return TWRC_SUCCESS;
    }

    // 1 is closed and 3 is open; no other value is assigned.
    int m_state = 1;
    TW_UINT16 m_condition = TWCC_SUCCESS;
    void* m_parent = nullptr;
    // Shared by applications and sources. It starts at 1 because an id of 0 means not yet
    // assigned.
    TW_UINT32 m_nextId = 1;
    bool m_useSane = true;
    // Declared before m_open, so it is destroyed after the open sources.
    std::unique_ptr<SaneUse> m_sane;
    std::vector<Listed> m_listed;
    size_t m_cursor = 0;
    std::map<TW_UINT32, std::unique_ptr<DataSource>> m_open;
    TW_IDENTITY m_extraIdentity{};
    SourceFactory m_extra;
};

DSMENTRYPROC LinkedEntry() { return &DSM_Entry; }

// A missing library or a missing DSM_Entry symbol both give an object with no module and no entry.
LoadedManager LoadedManager::Load(const std::filesystem::path& path) {
    LoadedManager loaded;
    loaded.m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded.m_module) return loaded;
    loaded.m_entry = reinterpret_cast<DSMENTRYPROC>(dlsym(loaded.m_module, "DSM_Entry"));
    if (!loaded.m_entry) {
        dlclose(loaded.m_module);
        loaded.m_module = nullptr;
    }
    return loaded;
}

// The source of the move is left with null pointers, so its destructor does not close the library
// a second time.
LoadedManager::LoadedManager(LoadedManager&& other) noexcept
    : m_module(std::exchange(other.m_module, nullptr)), m_entry(std::exchange(other.m_entry, nullptr)) {}

LoadedManager& LoadedManager::operator=(LoadedManager&& other) noexcept {
    if (this != &other) {
        if (m_module) dlclose(m_module);
        m_module = std::exchange(other.m_module, nullptr);
        m_entry = std::exchange(other.m_entry, nullptr);
    }
    return *this;
}

LoadedManager::~LoadedManager() {
    if (m_module) dlclose(m_module);
}

void SetEventPoster(EventPoster poster, int32_t eventType) {
    // The type is stored before the poster, so a thread that loads the new poster also sees its
    // event type.
    g_eventType = eventType;
    g_poster = poster;
}
int32_t SourceEventType() { return g_eventType.load(); }
void SetSourceDialogFactory(SourceDialogFactory factory) { g_dialogFactory = factory; }
SourceDialogFactory GetSourceDialogFactory() { return g_dialogFactory.load(); }
void SetExtraSource(const TW_IDENTITY& identity, SourceFactory factory) {
    SourceManager::Get().SetExtra(identity, std::move(factory));
}
void UseSaneSources(bool use) { SourceManager::Get().UseSane(use); }
int ManagerState() { return SourceManager::Get().State(); }
void ResetManager() { SourceManager::Get().Reset(); }

}  // namespace twain

extern "C" TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat,
                               TW_UINT16 msg, TW_MEMREF data) {
    return twain::SourceManager::Get().Entry(origin, dest, group, dat, msg, data);
}
