// Passes the cross-mode updates (kinds 36, 61, 62 and 63) that one frame notifies on to the
// other frames of its catalog: a copy marked as forwarded, which no filter passes on again.
#pragma once

#include <functional>
#include <vector>

#include "Foundation/Observer.h"

class IBrowser;

class CrossModeNotificationFilter final : public Observer {
public:
    using OtherFrames = std::function<std::vector<IBrowser*>(IBrowser* frame)>;
    // Observes `frame`; the other frames come from `others` at each update.
    CrossModeNotificationFilter(IBrowser* frame, OtherFrames others);
    ~CrossModeNotificationFilter();
    CrossModeNotificationFilter(const CrossModeNotificationFilter&) = delete;
    CrossModeNotificationFilter& operator=(const CrossModeNotificationFilter&) = delete;

    int32_t Update(Observable* source, UpdateType* update) override;

private:
    IBrowser* m_frame;
    OtherFrames m_others;
};
