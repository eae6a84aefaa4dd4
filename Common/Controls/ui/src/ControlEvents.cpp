/*
 * Defines the control notification event and hands it to an owner window, falling back to the
 * sender's parent when no owner is given.
 */
#include "ControlsUI/ControlEvents.h"

wxDEFINE_EVENT(EVT_CONTROL_NOTIFY, CControlEvent);

CControlEvent::CControlEvent(int message, wxWindow* sender) : wxCommandEvent(EVT_CONTROL_NOTIFY, message), m_sender(sender) {
    SetEventObject(sender);
}

bool NotifyOwner(CControlEvent& event, wxWindow* owner) {
    wxWindow* sender = event.Sender();
    if (!owner)
        owner = sender ? sender->GetParent() : nullptr;
    return owner && owner->GetEventHandler()->ProcessEvent(event);
}
