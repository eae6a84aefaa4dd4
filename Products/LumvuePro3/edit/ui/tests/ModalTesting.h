// Steps a window test takes inside a modal dialog that the code under test opens and runs itself
// (a name asked for, a question): the dialog found on the screen, and steps run in its loop.
#pragma once

#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

template <class T>
T* ModalDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal() && dialog->IsShownOnScreen()) return dialog;
    return nullptr;
}

// Runs `steps` inside the modal loop of the next T that opens, once it is on the screen, unless
// the returned flag was cleared before. A timer looks for it (timers run in modal loops too).
template <class T>
std::shared_ptr<bool> WhenModal(std::function<void(T&)> steps) {
    auto waiting = std::make_shared<bool>(true);
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [timer, steps, waiting](wxTimerEvent&) {
        T* dialog = *waiting ? ModalDialog<T>() : nullptr;
        if (*waiting && !dialog) return;
        timer->Stop();
        // The timer, with this handler, goes at the next pending events; the steps run from a copy.
        const std::function<void(T&)> run = *waiting ? steps : nullptr;
        wxTheApp->CallAfter([timer] { delete timer; });
        if (!run) return;
        *waiting = false;
        run(*dialog);
    });
    timer->Start(10);
    return waiting;
}
