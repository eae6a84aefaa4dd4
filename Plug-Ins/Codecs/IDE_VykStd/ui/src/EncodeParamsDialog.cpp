/*
 * Shows a modal dialog for the settings of one image format and edits the caller's parameter block
 * in place. The constructor builds the controls for the format, TransferDataToWindow fills them
 * from the block, and TransferDataFromWindow writes them back when the user presses OK. These
 * three switch on the same format id, so a format has to be handled alike in each: a control that
 * was not created must not be touched. The block is reached through an untyped pointer, so its
 * real type has to match the format id.
 */
#include "EncodeParamsDialog.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace vyk {

namespace {

constexpr uint32_t kJpg = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr uint32_t kPng = PI_FORMAT_ID('P', 'N', 'G', 0);
constexpr uint32_t kTif = PI_FORMAT_ID('T', 'I', 'F', 'F');
constexpr uint32_t kGif = PI_FORMAT_ID('G', 'I', 'F', 0);
constexpr uint32_t kWebp = PI_FORMAT_ID('W', 'E', 'B', 'P');

// The order has to match the entries of the TIFF compression list in the constructor, because the
// list position is used as the index here.
constexpr int kTiffCodes[] = {kTiffNone, kTiffLzw, kTiffDeflate, kTiffJpeg};

}  // namespace

// Keeps only the pointer to the block, which therefore has to outlive the dialog. The controls
// start without the block's values; those arrive through TransferDataToWindow.
EncodeParamsDialog::EncodeParamsDialog(wxWindow* parent, uint32_t formatId, void* block)
    : wxDialog(parent, wxID_ANY, "Encode Settings"), formatId_(formatId), block_(block) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    auto label = [&](const char* text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
    // Stores the new control in quality whatever the label says, so for PNG that member holds the
    // compression level. One slider per format is the limit.
    auto slider = [&](const char* text, int low, int high) {
        label(text);
        quality = new wxSlider(this, wxID_ANY, low, low, high, wxDefaultPosition, wxSize(200, -1), wxSL_LABELS);
        grid->Add(quality, 1, wxEXPAND);
    };
    auto check = [&](const char* text) {
        // Fills the label column, so the box lines up with the controls in the second column.
        grid->AddSpacer(1);
        option = new wxCheckBox(this, wxID_ANY, text);
        grid->Add(option);
    };
    switch (formatId) {
        case kJpg: {
            slider("&Quality:", 1, 100);
            label("&Subsampling:");
            const wxString items[] = {"4:4:4 (best colour)", "4:2:2", "4:2:0 (smallest file)"};
            choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
            grid->Add(choice, 1, wxEXPAND);
            check("&Progressive");
            break;
        }
        case kPng:
            slider("&Compression:", 0, 9);
            check("&Interlaced");
            break;
        case kTif: {
            label("&Compression:");
            const wxString items[] = {"None", "LZW", "Deflate", "JPEG"};
            choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, items);
            grid->Add(choice, 1, wxEXPAND);
            slider("JPEG &quality:", 1, 100);
            break;
        }
        case kGif:
            label("Frame &delay (ms):");
            // GIF stores the delay in hundredths of a second in 16 bits, so the upper limit is
            // 65535 * 10 ms = 655350 ms.
            first = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 655350);
            grid->Add(first, 1, wxEXPAND);
            label("&Repeat (0 = forever):");
            second = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 65535);
            grid->Add(second, 1, wxEXPAND);
            break;
        case kWebp:
            slider("&Quality:", 0, 100);
            check("&Lossless");
            break;
        // An unknown format gets just the checkbox for saving defaults and the buttons.
        default:
            break;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    storeDefault = new wxCheckBox(this, wxID_ANY, "&Save these settings as default");
    top->Add(storeDefault, 0, wxLEFT | wxRIGHT, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 12);
    // Comes after all controls have been added, because the window size is computed from them.
    SetSizerAndFit(top);
    CentreOnParent();
}

// wxWidgets calls this when the dialog is initialised, before the user sees it.
bool EncodeParamsDialog::TransferDataToWindow() {
    switch (formatId_) {
        case kJpg: {
            const auto* p = static_cast<const JpegParams*>(block_);
            // Out-of-range values are pulled to the nearest limit, so a stored quality of 0 shows
            // as 1, and OK then writes 1 back.
            quality->SetValue(std::clamp(p->quality, 1, 100));
            choice->SetSelection(std::clamp(p->subsampling, 0, 2));
            option->SetValue(p->progressive != 0);
            break;
        }
        case kPng: {
            const auto* p = static_cast<const PngParams*>(block_);
            quality->SetValue(std::clamp(p->compression, 0, 9));
            option->SetValue(p->interlace != 0);
            break;
        }
        case kTif: {
            const auto* p = static_cast<const TiffParams*>(block_);
            const auto* at = std::find(std::begin(kTiffCodes), std::end(kTiffCodes), p->compression);
            // A compression code that is not in the table selects entry 1, LZW.
            choice->SetSelection(at == std::end(kTiffCodes) ? 1 : int(at - std::begin(kTiffCodes)));
            quality->SetValue(std::clamp(p->jpegQuality, 1, 100));
            break;
        }
        case kGif: {
            const auto* p = static_cast<const GifParams*>(block_);
            first->SetValue(std::clamp(p->delay, 0, 655350));
            second->SetValue(std::clamp(p->loop, 0, 65535));
            break;
        }
        case kWebp: {
            const auto* p = static_cast<const WebpParams*>(block_);
            quality->SetValue(std::clamp(p->quality, 0, 100));
            option->SetValue(p->lossless != 0);
            break;
        }
        default:
            break;
    }
    // The box starts unticked even if the block already carries the flag, so saving as default is
    // a fresh choice each time.
    storeDefault->SetValue(false);
    return true;
}

// The standard OK handling calls this before the dialog closes; Cancel skips it, which leaves the
// block unchanged.
bool EncodeParamsDialog::TransferDataFromWindow() {
    switch (formatId_) {
        case kJpg: {
            auto* p = static_cast<JpegParams*>(block_);
            p->quality = quality->GetValue();
            // The list position is itself the stored value, 0 to 2, so reordering the entries
            // would change what gets saved.
            p->subsampling = choice->GetSelection();
            p->progressive = option->GetValue();
            break;
        }
        case kPng: {
            auto* p = static_cast<PngParams*>(block_);
            p->compression = quality->GetValue();
            p->interlace = option->GetValue();
            break;
        }
        case kTif: {
            auto* p = static_cast<TiffParams*>(block_);
            // The clamp turns "no selection", which wxWidgets reports as -1, into entry 0 and
            // keeps the index inside the table.
            p->compression = kTiffCodes[std::clamp(choice->GetSelection(), 0, 3)];
            p->jpegQuality = quality->GetValue();
            break;
        }
        case kGif: {
            auto* p = static_cast<GifParams*>(block_);
            p->delay = first->GetValue();
            p->loop = second->GetValue();
            break;
        }
        case kWebp: {
            auto* p = static_cast<WebpParams*>(block_);
            p->quality = quality->GetValue();
            p->lossless = option->GetValue();
            break;
        }
        default:
            break;
    }
    // Relies on every parameter block starting with this header, also for formats the switch
    // doesn't know.
    auto* header = static_cast<IEP_ParamsHeader*>(block_);
    // The flag is cleared as well as set, so one left over from an earlier call doesn't save the
    // defaults again.
    if (storeDefault->GetValue()) header->flags |= IEP_PARAMS_STORE_DEFAULT;
    else header->flags &= ~uint32_t(IEP_PARAMS_STORE_DEFAULT);
    return true;
}

// Returns once the user has closed the dialog. A result other than OK is reported as cancelled.
int32_t ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block) {
    EncodeParamsDialog dialog(static_cast<wxWindow*>(parent), formatId, block);
    return dialog.ShowModal() == wxID_OK ? PI_OK : PI_E_CANCELLED;
}

}  // namespace vyk
