// "Lumvue Test Source": a data source whose answers a test sets, so that every request of the
// acquire connection can be played against known containers, images, pending counts and faults
// without a scanner.
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "Twain/DataSource.h"

namespace twain {

inline constexpr char kScriptedSourceName[] = "Lumvue Test Source";

struct ScriptedImage {
    ScannedImage image;
    TW_UINT16 pendingAfter = 0;  // the Count MSG_ENDXFER reports after this image
};

// A request of the protocol, as the fault table names it.
struct Step {
    TW_UINT32 group;
    TW_UINT16 dat;
    TW_UINT16 msg;
    auto operator<=>(const Step&) const = default;
};

struct SourceScript {
    // What MSG_GET answers for a capability (and which values MSG_SET takes); a capability not
    // named keeps the source's own answer.
    std::map<TW_UINT16, Container> containers;
    std::map<TW_UINT16, TW_UINT16> getCodes, setCodes;
    std::vector<ScriptedImage> images;
    // A step named here answers its code without doing its work; MSG_OPENDS as Step{DG_CONTROL,
    // DAT_IDENTITY, MSG_OPENDS} fails the opening.
    std::map<Step, TW_UINT16> faults;
    TW_SETUPMEMXFER memory{1024, 0xFFFFFFFF, 64 * 1024};
    uint32_t memoryStride = 0;  // 0: the row length on 4 bytes
    bool readyOnEnable = true;  // XFERREADY is posted when the source is enabled
};

// What the source received, for the test to check.
struct ScriptLog {
    std::vector<Step> requests;
    std::map<TW_UINT16, std::vector<uint8_t>> setContainers;  // the bytes of each MSG_SET container
    std::vector<TW_USERINTERFACE> enables;
};

class ScriptedSource : public DataSource {
public:
    ScriptedSource(const TW_IDENTITY& identity, SourceScript script, ScriptLog& log);

    TW_UINT16 Open() override;
    using DataSource::PostEvent;

protected:
    std::optional<TW_UINT16> Intercept(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg) override;
    TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY& cap) override;
    TW_UINT16 Enable(const TW_USERINTERFACE& ui) override;
    void Disable() override {}
    TW_UINT16 PendingAfterEnd() override;
    void NextImage() override;

private:
    SourceScript m_script;
    ScriptLog& m_log;
    size_t m_image = 0;
};

// Lists the scripted source before the SANE scanners; the log lives until the next install.
void InstallScriptedSource(SourceScript script);
void RemoveScriptedSource();
ScriptLog& ScriptedLog();
// The open instance, or null.
ScriptedSource* OpenScriptedSource();

}  // namespace twain
