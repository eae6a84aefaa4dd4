/*
 * Relays a cross-mode update from one frame to the others, giving each its own marked copy. The
 * constructor subscribes and the destructor unsubscribes, so the frame must outlive the filter.
 */
#include "LumvueApp/CrossModeNotificationFilter.h"

#include <memory>

#include "Browser/IBrowser.h"
#include "Notify/UpdateKinds.h"

CrossModeNotificationFilter::CrossModeNotificationFilter(IBrowser* frame, OtherFrames others)
    : m_frame(frame), m_others(std::move(others)) {
    m_frame->AddObserver(this);
}

CrossModeNotificationFilter::~CrossModeNotificationFilter() { m_frame->RemoveObserver(this); }

int32_t CrossModeNotificationFilter::Update(Observable* source, UpdateType* update) {
    if (!update || !IsCrossModeKind(update->kind)) return 0;
    auto* crossMode = dynamic_cast<CrossModeUpdate*>(update);
    // A copy that came from another frame stays here: frames never pass updates in a circle.
    if (!crossMode || crossMode->forwarded) return 0;
    if (!m_others) return 0;
    for (IBrowser* other : m_others(m_frame)) {
        if (!other || other == m_frame) continue;
        std::unique_ptr<CrossModeUpdate> copy(crossMode->Clone());
        copy->forwarded = 1;
        // The copy is deleted after this call, so an observer must not keep the pointer.
        other->NotifyObservers(copy.get());
    }
    return 1;
}
