/*
 * Registers the crop, resize and rotate pages with the filter page factory and supplies layout
 * helpers for batch tabs. MakeScrollingTabBody gives a tab a scrolling child, the caller fills
 * that with controls in a sizer, using AddTabSlider for slider rows, and FitTabBody then works out
 * the sizes.
 */
#include "BatchUI/BatchGeometryTabs.h"

#include "BatchUI/BatchCropTab.h"
#include "BatchUI/BatchResizeTab.h"
#include "BatchUI/BatchRotateTab.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"

#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

void RegisterBatchGeometryTabs() {
    RegisterFilterPage("CDialogBatchCrop", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchCrop>();
    });
    RegisterFilterPage("CDialogBatchProcessResize", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchProcessResize>();
    });
    RegisterFilterPage("CDialogBatchRotate", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchRotate>();
    });
}

wxScrolledWindow* MakeScrollingTabBody(wxWindow* tab) {
    auto* body = new wxScrolledWindow(tab, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL);
    // A horizontal rate of 0 rules out sideways scrolling; vertically one step is 8 pixels.
    body->SetScrollRate(0, 8);
    // The tab's scheme colours, which controls that paint their parent's background show.
    body->SetBackgroundColour(tab->GetBackgroundColour());
    body->SetForegroundColour(tab->GetForegroundColour());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND);
    tab->SetSizer(sizer);
    return body;
}

// Call this once the body has its sizer: FitInside takes the scroll range from that sizer, and the
// parent's layout then sizes the body within the tab.
void FitTabBody(wxScrolledWindow* body) {
    body->Layout();
    body->FitInside();
    body->GetParent()->Layout();
}

void KeepButtonText(wxWindow* button) { button->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)); }

CSafeFancySlider* AddTabSlider(wxWindow* parent, wxSizer* sizer, int id, const wxString& caption, int low, int high,
                               int start) {
    constexpr int kSliderLook = 0, kSliderWidth = 240;  // the filter pages' slider look
    // AddPageSlider wants a running y position. It is a throwaway here, since the sizer places the
    // slider.
    int top = 0;
    CSafeFancySlider* slider = AddPageSlider(parent, id, caption, low, high, start, kSliderLook, 0, kSliderWidth, top, 0);
    // The sizer keeps the size the slider's look asked for.
    slider->SetMinSize(slider->GetSize());
    sizer->Add(slider, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    return slider;
}
