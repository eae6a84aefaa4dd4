/*
 * Builds the viewer's about dialog from the language module's picture and strings plus a product
 * name and version passed in by the caller. CreateAboutBox assembles the window without showing
 * it, and ShowAboutBox runs it modally and then destroys it.
 */
#include "GlimvexFramework/AboutBox.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "Controls/ResourceReaders.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexFramework/App.h"
#include "ImageLib/DIB.h"
#include "Win/TextCodec.h"

namespace {

// Bitmap 127 as the toolkit's bitmap; an empty one when the bundle has none.
wxBitmap AboutPicture() {
    const CDIBPtr dib = LoadBitmapResource(CApp::GetLanguageModule(), kAboutPicture);
    if (dib.IsNull() || !dib->GetBits()) return wxBitmap();
    // The height can be signed, so its absolute value gives the row count for the image and the
    // loop.
    const int w = dib->GetWidth(), h = std::abs(dib->GetHeight());
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t bgr[3] = {0, 0, 0};
            dib->GetPixelRGB(x, y, bgr);
            // The buffer holds blue, green, red while SetRGB takes red first: bytes 10, 20, 30
            // become SetRGB(x, y, 30, 20, 10).
            image.SetRGB(x, y, bgr[2], bgr[1], bgr[0]);
        }
    return wxBitmap(image, 24);
}

wxString Text(UINT id, const wchar_t* fallback) {
    return LoadResourceStringOr(CApp::GetLanguageModule(), id, fallback);
}

}  // namespace

// The caller must run the result with ShowModal, because its buttons call EndModal, and must
// Destroy it afterwards.
wxDialog* CreateAboutBox(HWND owner, const std::wstring& product, const std::wstring& version) {
    auto* box = new wxDialog(owner, kAboutDialogId, Text(6502, L"About"), wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_DIALOG_STYLE);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(box, kAboutPictureControl, AboutPicture()), 0, wxALL, 12);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(box, wxID_ANY, wxString(product + L" " + version));
    name->SetFont(name->GetFont().MakeBold().MakeLarger());
    texts->Add(name, 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(box, wxID_ANY, Text(6503, L"")), 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(box, wxID_ANY, Text(6504, L"")), 0);
    row->Add(texts, 1, wxTOP | wxRIGHT | wxBOTTOM, 12);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(row, 1, wxEXPAND);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(box, wxID_OK));
    buttons->AddButton(new wxButton(box, wxID_CANCEL));
    // Realize arranges the buttons in the platform's order, so it has to follow both AddButton
    // calls.
    buttons->Realize();
    all->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    box->SetSizerAndFit(all);
    // OK and Cancel (and Escape, which is Cancel) end the box alike.
    for (int id : {wxID_OK, wxID_CANCEL})
        box->Bind(wxEVT_BUTTON, [box](wxCommandEvent&) { box->EndModal(1); }, id);
    box->SetEscapeId(wxID_CANCEL);
    // Centring comes after SetSizerAndFit because it depends on the final size.
    box->CentreOnParent();
    return box;
}

// Returns 1 whichever button closed the box; ShowModal's result is dropped.
int ShowAboutBox(HWND owner, const std::wstring& product, const std::wstring& version) {
    wxDialog* box = CreateAboutBox(owner, product, version);
    box->ShowModal();
    box->Destroy();
    return 1;
}
