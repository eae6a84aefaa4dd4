// The catalog's notifications fanned out to the open frames. The request layer calls Handle on
// the thread of the request that ends (browse, scan, worker or user-interface thread), so it only
// posts, through the window registry: a frame that has closed never receives the message.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "Catalog/records/Notifications.h"

class CWindowRegistry;

class CDBNotificationHandlers : public CNotificationHandlers {
public:
    // Posted with the notification's change mask (CDBUpdateNotif's bits) when assets of the
    // catalog were updated; the frames hand it on to their panes as kind 35.
    static constexpr int kAssetsUpdatedMessage = 20147;

    explicit CDBNotificationHandlers(CWindowRegistry& windows) : m_windows(windows) {}

    // A frame by its id in the window registry.
    void Register(uint32_t windowID);
    void Unregister(uint32_t windowID);

    int Handle(CNotification* notification) override;
    // Another program wrote the asset (the catalog's watcher, on its thread): the frames get the
    // asset notice naming it, with the mask of a change of any of its dates.
    void NotifyAssetWrittenElsewhere(int64_t assetID);

private:
    std::vector<uint32_t> Frames();

    CWindowRegistry& m_windows;
    std::mutex m_lock;  // the frames; never held while a frame is reached
    std::vector<uint32_t> m_frames;
};
