// Registers the crop, resize and rotate tabs with the filter page factory under the class names
// the operation list gives ("CDialogBatchCrop", "CDialogBatchProcessResize",
// "CDialogBatchRotate").
#pragma once

void RegisterBatchGeometryTabs();

class CSafeFancySlider;
class wxScrolledWindow;
class wxSizer;
class wxString;
class wxWindow;

// A tab's controls sit in a body that fills the tab and scrolls up and down when the main page's
// tab area is lower than they are; FitTabBody lays it out again after controls were shown or
// hidden.
wxScrolledWindow* MakeScrollingTabBody(wxWindow* tab);
void FitTabBody(wxScrolledWindow* body);
// A spin button keeps the system's button text: the dark scheme's light text, which the tab
// hands its children, would vanish on the button's own light face.
void KeepButtonText(wxWindow* button);
// A slider in the filter pages' look, `low` to `high` from `start`, added to `sizer` at the size
// its look asks for.
CSafeFancySlider* AddTabSlider(wxWindow* parent, wxSizer* sizer, int id, const wxString& caption, int low, int high,
                               int start);
