/*
 * Drives a CValueAnimator from a wxTimer: the animator starts and stops the timer through
 * IAnimatorTicks, and each notification goes back to its OnTick. Values then leave as
 * EVT_VALUE_ANIMATOR events when Start was given a target window, otherwise through the callback
 * kept by SetCallback.
 */
#include "FoundationUI/WxValueAnimator.h"

#include <wx/timer.h>
#include <wx/window.h>

wxDEFINE_EVENT(EVT_VALUE_ANIMATOR, wxCommandEvent);

class WxValueAnimator::Timer : public wxTimer, public IAnimatorTicks {
public:
    bool StartTicks(CValueAnimator* animator, int periodMs) override {
        m_animator = animator;
        return wxTimer::Start(periodMs);
    }
    void StopTicks() override { wxTimer::Stop(); }
    void Notify() override { m_animator->OnTick(); }

private:
    CValueAnimator* m_animator = nullptr;
};

WxValueAnimator::WxValueAnimator(CValueAnimator::Clock clock)
    : m_timer(std::make_unique<Timer>()), m_animator(m_timer.get(), std::move(clock)) {}

WxValueAnimator::~WxValueAnimator() {
    m_animator.Stop();
}

// Only stores the pair: the next Start without a target hands it to the animator, so a run already
// going keeps the callback it began with.
void WxValueAnimator::SetCallback(CValueAnimator::Callback callback, void* userData) {
    m_callback = callback;
    m_userData = userData;
}

int WxValueAnimator::Start(double duration, double interval, double startValue, double endValue, wxWindow* target,
                           int message, int firstParameter) {
    // The previous run ends before the fields change, since SendToTarget reads them at every value
    // and would mix the old run with the new target.
    m_animator.Stop();
    m_target = target;
    m_message = message;
    m_firstParameter = firstParameter;
    if (target)
        m_animator.SetCallback(&WxValueAnimator::SendToTarget, this);
    else
        m_animator.SetCallback(m_callback, m_userData);
    return m_animator.Start(duration, interval, startValue, endValue);
}

void WxValueAnimator::SendToTarget(void* self, double value) {
    auto* animator = static_cast<WxValueAnimator*>(self);
    wxCommandEvent event(EVT_VALUE_ANIMATOR, animator->m_message);
    event.SetExtraLong(animator->m_firstParameter);
    event.SetInt(CValueAnimator::MessageValue(value));
    event.SetEventObject(animator->m_target);
    animator->m_target->GetEventHandler()->SafelyProcessEvent(event);
}
