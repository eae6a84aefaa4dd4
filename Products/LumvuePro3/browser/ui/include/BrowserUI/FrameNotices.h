// Two messages the browser frame hears besides its workers' reports: the catalog's notice of one
// asset that another program wrote, and the command line's hand-over to the acquire wizard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/event.h>

#include "BrowserUI/Browser.h"
#include "Data/Mounts.h"

// The asset notice (20147) for one asset that another program wrote: the frame tells its panes
// as for any asset notice, and reads the listed items of the asset again.
class AssetNoticeEvent : public wxThreadEvent {
public:
    explicit AssetNoticeEvent(int64_t assetID) : wxThreadEvent(wxEVT_THREAD, kAssetsUpdatedMessage), assetID(assetID) {}
    wxEvent* Clone() const override { return new AssetNoticeEvent(*this); }
    int64_t assetID;
};

// The command line's hand-over to the acquire wizard ("/detect:", "/StiDevice:"; WM_APP + 7): the
// value in the int, the record (or none) as the payload, which goes with the event.
inline constexpr int kAcquireMessage = 32775;
struct AcquireRecord {
    int kind = 0;  // 0 a drive was inserted (the path its root), 1 a still-image device
    std::wstring path;
};
using AcquirePayload = std::shared_ptr<AcquireRecord>;
// Process-wide: set while an acquire wizard runs, when a hand-over does nothing. The import
// subsystem's wizard sets it; until that comes nothing does.
bool IsAcquireWizardRunning();
void SetAcquireWizardRunning(bool running);
// What a hand-over runs (the import subsystem's wizard); none until it comes.
using AcquireHandOver = std::function<void(CBrowser& frame, int value, const AcquirePayload& record)>;
void SetAcquireHandOver(AcquireHandOver handOver);
// Which mounts that the frame's mount watch sees added are also drive requests (a kind-0 record
// with the mount's root, through the hand-over); asked on the watch's thread. None until the
// import subsystem's device monitor sets it.
using DriveArrivalTest = std::function<bool(const MountEntry& mount)>;
void SetDriveArrivalTest(DriveArrivalTest test);
