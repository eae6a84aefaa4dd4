// A small pop-up of up to ten sliders that reports each change to its owner: CControlEvent 1075
// (kChanged) with the slider's id in First() and its value in Second(), at once; and 1076
// (kClosed) with the popup's id in First() and 1 (kept: Enter, or a click outside) or 2 (Escape)
// in Second() when it closes. The owner makes one, shows it with ShowAt and deletes it; it hides
// itself when it closes. Key presses and releases that reach the popup itself go to the owner.
#pragma once

#include <array>
#include <vector>

#include <wx/popupwin.h>
#include <wx/weakref.h>

class CSafeFancySlider;

class CDlgPopupSliders : public wxPopupTransientWindow {
public:
    static constexpr int kChanged = 1075, kClosed = 1076;
    static constexpr int kMaxSliders = 10;
    struct Slider {
        wxString caption;
        int id = 0, minimum = 0, maximum = 100, value = 0;
    };

    // Ten sliders at most; at least one.
    CDlgPopupSliders(wxWindow* owner, int popupId, std::vector<Slider> sliders);
    ~CDlgPopupSliders() override;

    // Shows the popup with its top-left corner at `at` (screen), kept on the displays.
    void ShowAt(wxPoint at);
    // Shows it for a click on `button`: at the pointer when the pointer is over the button (a
    // click), else at the button's centre (a key).
    void ShowFor(const wxWindow* button);
    // Closes it: kept (1) or cancelled (2), as the owner hears it.
    void Close(int how);
    CSafeFancySlider* GetSlider(int index) const;
    int GetSliderCount() const { return int(m_sliders.size()); }

protected:
    void OnDismiss() override;

private:
    void OnControl(wxEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnOwnKey(wxKeyEvent& event);

    wxWeakRef<wxWindow> m_owner;
    int m_id;
    std::vector<CSafeFancySlider*> m_sliders;
    std::vector<int> m_ids;
    bool m_closed = false;
};
