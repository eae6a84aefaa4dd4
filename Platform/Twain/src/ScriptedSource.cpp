/*
 * Plays a data source from a script and logs what it is asked, so that a test can steer the
 * replies and check the requests. InstallScriptedSource() clears the shared log and gives the
 * source manager a factory; opening the listed identity builds an Instance on that log and
 * publishes it through g_open. Scripted faults are looked up first, then capability codes and
 * containers, and what the script leaves open goes to DataSource.
 */
#include "Twain/ScriptedSource.h"

#include <cstring>
#include <memory>

#include "Twain/SourceManager.h"

namespace twain {
namespace {

ScriptLog g_log;
// Not an owner: the factory's caller holds the unique_ptr, and the destructor of Instance clears
// this pointer.
ScriptedSource* g_open = nullptr;

class Instance : public ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;
    ~Instance() override {
        // If a second instance has replaced this one, the pointer already names the newer source
        // and must stay.
        if (g_open == this) g_open = nullptr;
    }
};

}  // namespace

ScriptedSource::ScriptedSource(const TW_IDENTITY& identity, SourceScript script, ScriptLog& log)
    : DataSource(identity), m_script(std::move(script)), m_log(log) {
    // Reads m_script because the parameter was moved from in the initialiser list.
    SetupMemorySizes(m_script.memory.MinBufSize, m_script.memory.MaxBufSize, m_script.memory.Preferred);
    SetMemoryStride(m_script.memoryStride);
}

TW_UINT16 ScriptedSource::Open() {
    const Step step{DG_CONTROL, DAT_IDENTITY, MSG_OPENDS};
    m_log.requests.push_back(step);
    const auto fault = m_script.faults.find(step);
    return fault != m_script.faults.end() ? fault->second : TWRC_SUCCESS;
}

std::optional<TW_UINT16> ScriptedSource::Intercept(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg) {
    const Step step{group, dat, msg};
    m_log.requests.push_back(step);
    const auto fault = m_script.faults.find(step);
    if (fault == m_script.faults.end()) return std::nullopt;
    return fault->second;
}

TW_UINT16 ScriptedSource::Capability(TW_UINT16 msg, TW_CAPABILITY& cap) {
    const auto scripted = m_script.containers.find(cap.Cap);
    if (msg == MSG_SET) {
        Container sent;
        // Logged before the reply is chosen, so a refused set is recorded too. A later set of the
        // same capability replaces the entry.
        if (ReadContainer(cap.ConType, cap.hContainer, sent)) m_log.setContainers[cap.Cap] = SerializeContainer(sent);
        const auto code = m_script.setCodes.find(cap.Cap);
        if (code != m_script.setCodes.end()) return code->second;
        // The script's container stays as it was, so a following MSG_GET still returns the
        // scripted value.
        if (scripted != m_script.containers.end()) return TWRC_SUCCESS;
    }
    if (msg == MSG_GET) {
        const auto code = m_script.getCodes.find(cap.Cap);
        if (code != m_script.getCodes.end() && code->second != TWRC_SUCCESS) return code->second;
        if (scripted != m_script.containers.end()) {
            cap.ConType = scripted->second.conType;
            cap.hContainer = AllocContainer(scripted->second);
            return cap.hContainer ? TWRC_SUCCESS : Fail(TWCC_LOWMEMORY);
        }
    }
    return DataSource::Capability(msg, cap);
}

TW_UINT16 ScriptedSource::Enable(const TW_USERINTERFACE& ui) {
    m_log.enables.push_back(ui);
    m_image = 0;
    if (m_script.readyOnEnable && !m_script.images.empty()) {
        SetImage(m_script.images[0].image);
        PostEvent(MSG_XFERREADY);
    }
    return TWRC_SUCCESS;
}

TW_UINT16 ScriptedSource::PendingAfterEnd() {
    return m_image < m_script.images.size() ? m_script.images[m_image].pendingAfter : 0;
}

void ScriptedSource::NextImage() {
    // The index also moves past the last image: with two images the second call leaves m_image at
    // 2, and PendingAfterEnd() then returns 0.
    if (++m_image < m_script.images.size()) SetImage(m_script.images[m_image].image);
}

void InstallScriptedSource(SourceScript script) {
    g_log = {};
    TW_IDENTITY identity{};
    identity.Version.MajorNum = 1;
    identity.Version.Language = 13;
    identity.Version.Country = 1;
    std::strcpy(identity.Version.Info, "1.0");
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(identity.Manufacturer, "Lumvue");
    std::strcpy(identity.ProductFamily, "Test");
    std::strcpy(identity.ProductName, kScriptedSourceName);
    SetExtraSource(identity, [script = std::move(script)](const TW_IDENTITY& listed) -> std::unique_ptr<DataSource> {
        // The lambda is not mutable, so script is copied here and every opening starts from the
        // installed script.
        auto source = std::make_unique<Instance>(listed, script, g_log);
        g_open = source.get();
        return source;
    });
}

void RemoveScriptedSource() { SetExtraSource({}, nullptr); }
ScriptLog& ScriptedLog() { return g_log; }
ScriptedSource* OpenScriptedSource() { return g_open; }

}  // namespace twain
