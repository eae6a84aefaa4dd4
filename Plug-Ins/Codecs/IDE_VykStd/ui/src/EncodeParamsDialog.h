// The options dialog of the standard image plug-in's encoders: one page of controls per format
// over the format's option block.
#pragma once

#include <wx/dialog.h>

#include "EncodeParams.h"

class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrl;

namespace vyk {

class EncodeParamsDialog : public wxDialog {
public:
    // `block` is the format's option block, already checked for its size.
    EncodeParamsDialog(wxWindow* parent, uint32_t formatId, void* block);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The controls, for the tests.
    wxSlider* quality = nullptr;
    wxChoice* choice = nullptr;
    wxCheckBox* option = nullptr;
    wxSpinCtrl* first = nullptr;
    wxSpinCtrl* second = nullptr;
    wxCheckBox* storeDefault = nullptr;

private:
    uint32_t formatId_;
    void* block_;
};

// Runs the dialog modally: 0 on OK (the block updated, flag bit 0 when the user asked to keep
// the settings), PI_E_CANCELLED on Cancel.
int32_t ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block);

}  // namespace vyk
