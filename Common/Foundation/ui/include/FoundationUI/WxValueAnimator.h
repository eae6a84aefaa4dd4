// The value animator driven by a wxTimer on the user-interface thread. With a target
// window, each report arrives there as an EVT_VALUE_ANIMATOR command event sent at once:
// its id is the message number (1024 by default), GetExtraLong() the first parameter and
// GetInt() the value truncated to an integer. Without one, the callback gets the value.
#pragma once

#include <wx/event.h>

#include <memory>

#include "Foundation/ValueAnimator.h"

class wxWindow;

wxDECLARE_EVENT(EVT_VALUE_ANIMATOR, wxCommandEvent);

class WxValueAnimator {
public:
    // `clock`: the seconds that the animation follows (tests pass their own); the timer still ticks.
    explicit WxValueAnimator(CValueAnimator::Clock clock = {});
    ~WxValueAnimator();
    WxValueAnimator(const WxValueAnimator&) = delete;
    WxValueAnimator& operator=(const WxValueAnimator&) = delete;

    // Used when a start names no target window.
    void SetCallback(CValueAnimator::Callback callback, void* userData);
    int Start(double duration, double interval, double startValue, double endValue, wxWindow* target = nullptr,
              int message = CValueAnimator::kDefaultMessage, int firstParameter = 0);
    int Stop() { return m_animator.Stop(); }
    double GetValue() const { return m_animator.GetValue(); }
    bool IsRunning() const { return m_animator.IsRunning(); }

private:
    class Timer;
    static void SendToTarget(void* self, double value);

    std::unique_ptr<Timer> m_timer;
    CValueAnimator m_animator;
    CValueAnimator::Callback m_callback = nullptr;
    void* m_userData = nullptr;
    wxWindow* m_target = nullptr;
    int m_message = CValueAnimator::kDefaultMessage;
    int m_firstParameter = 0;
};
