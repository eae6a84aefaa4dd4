// The filter benchmarks' pages: `count` captioned sliders, on a plain panel or a filter page.
#pragma once

#include <string>

#include <wx/slider.h>
#include <wx/stattext.h>

#include "EditUI/TabFilterPage.h"

// Stacks captioned sliders down a window, either directly on a given panel or through a filter
// page that keeps its title and slider count from construction until OnInitDialog adds the
// controls.
inline void AddSliders(wxWindow* page, int count) {
    for (int i = 0; i < count; ++i) {
        // The parent window owns and deletes both controls, so no pointer is kept; for i = 2 the
        // caption sits at y = 110 and its slider at y = 128.
        new wxStaticText(page, wxID_ANY, "Amount " + std::to_string(i + 1), wxPoint(10, 10 + 50 * i));
        new wxSlider(page, wxID_ANY, 50, 0, 100, wxPoint(10, 28 + 50 * i), wxSize(240, -1));
    }
}

class SliderPage : public CTabFilterPage {
public:
    SliderPage(std::wstring title, int sliders) : CTabFilterPage(26100), m_title(std::move(title)), m_sliders(sliders) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override { AddSliders(this, m_sliders); }
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override {
        m_host = host;
        SetTabTitle(*info, m_title);
        return 1;
    }
    // Returns 0 and leaves the destination untouched.
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return m_title; }
    void GetSettings(std::wstring& text) override { text.clear(); }

private:
    std::wstring m_title;
    int m_sliders;
};
