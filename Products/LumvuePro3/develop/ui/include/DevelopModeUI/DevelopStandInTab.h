// A develop tab's window until the tabs' control groups come: the tab's main settings as labelled
// sliders, each change one undo step named by its label, so that develop mode changes the picture.
// The Tune tab holds the exposure groups, white balance, colour profile, curves, lighting and
// HSL; the Detail tab sharpening, noise reduction and chromatic aberration; the Geometry tab lens
// distortion, rotation, perspective and crop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "DevelopMode/DevelopTab.h"

class wxSlider;
class wxStaticText;

class CDevelopStandInTab : public wxPanel, public CDevelopTab {
public:
    // One slider: its label, range and the setting it shows (scaled integers).
    struct Control {
        std::wstring label;
        int minimum, maximum;
        std::function<int(const CDevelopParams&)> read;
        std::function<void(CDevelopParams&, int)> write;
    };

    CDevelopStandInTab(int place, std::wstring title);
    bool Create(wxWindow* parent);

    std::wstring GetTitle() override { return m_title; }
    void GetParams(CDevelopParams& out) override;
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void Activate(int on) override { m_active = on != 0; }

    int GetPlace() const { return m_place; }
    size_t GetControlCount() const { return m_controls.size(); }
    wxSlider* GetSlider(size_t index) const { return index < m_sliders.size() ? m_sliders[index] : nullptr; }
    // A user's move of a slider: the value shown and the change applied.
    void MoveSlider(size_t index, int value);

    static std::vector<Control> ControlsOf(int place);

private:
    void OnSlider(size_t index);

    int m_place;
    std::wstring m_title;
    std::vector<Control> m_controls;
    std::vector<wxSlider*> m_sliders;
    std::vector<wxStaticText*> m_values;
    bool m_active = false;
};
