// The credits window: a small modal dialog that rolls the credit lines up through a black area,
// one pixel every 40 ms (timer 150). The preset-name dialog opens it for its one word; it has no
// command of its own. The roll (which line, how far) is CreditsRoll (Edit); this draws it.
#pragma once

#include <array>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "Edit/CreditsRoll.h"
#include "ImageLib/DIB.h"

class CCredits : public wxDialog {
public:
    static constexpr int kTemplateId = 26030;
    static constexpr int kAreaId = 26456;
    static constexpr int kTimerId = 150;
    static constexpr int kTimerPeriodMs = 40;

    explicit CCredits(wxWindow* parent,
                      const std::array<std::wstring_view, kCreditsLineCount>& lines = CreditsLines());
    ~CCredits() override;

    // One tick of timer 150: the roll moves on and the area's picture with it.
    void Tick();
    // The area's picture as it stands.
    const wxBitmap& Picture() const { return m_picture; }
    const CreditsRoll& Roll() const { return m_roll; }
    bool TimerRunning() const { return m_timer.IsRunning(); }
    wxWindow* Area() const { return m_area; }
    // Stops the timer, then ends the dialog.
    void OnOK();
    void StopTimer() { m_timer.Stop(); }

private:
    void DrawLine();
    void LoadBitmap();

    CreditsRoll m_roll;
    wxWindow* m_area = nullptr;
    wxBitmap m_picture;   // the area's pixels, scrolled one row each tick
    CDIBPtr m_bitmap;     // the current bitmap line's picture
    wxTimer m_timer;
};
