/*
 * Keeps the play options of a show as plain values and, when a dialog is wanted, edits them
 * through a page of controls. LoadOptions brings the values in, CreatePage puts them into the
 * controls, and the getters and StoreOptions first call TakeControls, which reads the controls
 * back while the page exists. With no page the loaded values answer unchanged. CreatePage shapes
 * the page by the engine and screen saver modes, so both must be set before it runs.
 */
#include "SlideShowRunUI/SlideShowAdvancedPage.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowOptions.h"

namespace {

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

}  // namespace

// Load before CreatePage: an open page is not refreshed, and the next TakeControls would put the
// controls' values back over most of those loaded here. The pointer is kept for StoreOptions, so
// the options must live until then. With null the values stay and StoreOptions writes nothing.
void CSlideShowAdvancedPage::LoadOptions(CSlideShowOptions* options) {
    m_options = options;
    if (!options) return;
    m_playExif = options->GetPlayExif();
    m_stretchImages = options->GetStretchImages();
    m_stretchVideo = options->GetStretchVideo();
    m_cacheSize = options->GetCacheSize();
    m_autoHide = options->GetAutoHide();
    m_direction = options->GetDirection();
    m_repeat = options->GetRepeat();
    m_musicFolder = options->GetMusicFolder();
}

void CSlideShowAdvancedPage::StoreOptions() {
    TakeControls();
    if (!m_options) return;
    m_options->SetPlayExif(m_playExif);
    m_options->SetStretchImages(m_stretchImages);
    m_options->SetStretchVideo(m_stretchVideo);
    m_options->SetCacheSize(m_cacheSize);
    m_options->SetAutoHide(m_autoHide);
    m_options->SetDirection(m_direction);
    m_options->SetRepeat(m_repeat);
    m_options->SetMusicFolder(m_musicFolder);
}

int CSlideShowAdvancedPage::GetPlayExif() {
    TakeControls();
    return m_playExif;
}
int CSlideShowAdvancedPage::GetStretchImages() {
    TakeControls();
    return m_stretchImages;
}
int CSlideShowAdvancedPage::GetStretchVideo() {
    TakeControls();
    return m_stretchVideo;
}
int CSlideShowAdvancedPage::GetCacheSize() {
    TakeControls();
    return m_cacheSize;
}
int CSlideShowAdvancedPage::GetAutoHide() {
    TakeControls();
    return m_autoHide;
}
int CSlideShowAdvancedPage::GetDirection() {
    TakeControls();
    return m_direction;
}
int CSlideShowAdvancedPage::GetRepeat() {
    TakeControls();
    return m_repeat;
}
std::wstring CSlideShowAdvancedPage::GetMusicFolder() {
    TakeControls();
    return m_musicFolder;
}

void CSlideShowAdvancedPage::TakeControls() {
    // m_page stands for all the control pointers, which are set and cleared along with it. The
    // music folder is not read here: the folder box's handlers and SelectFolder keep m_musicFolder
    // current.
    if (!m_page) return;
    m_playExif = m_playExifBox->GetValue() ? 1 : 0;
    m_stretchImages = m_stretchImagesBox->GetValue() ? 1 : 0;
    m_stretchVideo = m_stretchVideoBox->GetValue() ? 1 : 0;
    // A hidden slider still holds the stored size.
    m_cacheSize = m_cacheSlider->GetValue();
    m_autoHide = m_autoHideCheck->GetValue() ? 1 : 0;
    // 1 is reverse, 2 random and 0 forward, as in CreatePage. Any other stored number, say 7,
    // ticks Forward there and comes back as 0.
    m_direction = m_reverseButton->GetValue() ? 1 : m_randomButton->GetValue() ? 2 : 0;
    // Repeat is forced on in the screen saver's form.
    m_repeat = m_screenSaverMode ? 1 : m_repeatBox->GetValue() ? 1 : 0;
}

wxWindow* CSlideShowAdvancedPage::CreatePage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    m_page = page;
    m_playExifBox = new wxCheckBox(page, kPlayExifBox, L"Play &audio annotations");
    m_stretchImagesBox = new wxCheckBox(page, kStretchImagesBox, L"Stretch small &images to fit the screen");
    m_stretchVideoBox = new wxCheckBox(page, kStretchVideoBox, L"Stretch &video to fit the screen");
    m_autoHideCheck = new wxCheckBox(page, kAutoHideBox, L"&Hide the controls while the show plays");
    m_repeatBox = new wxCheckBox(page, kRepeatBox, L"&Repeat the show");
    auto* cacheLabel = new wxStaticText(page, kCacheLabel, Text(kCacheLabel, L"Frames prepared &ahead:"));
    // The inner std::max keeps the upper bound from falling below 0, which std::clamp requires. A
    // stored size above the maximum is lowered for good once the controls are read: with a maximum
    // of 20, a stored 50 is shown and taken back as 20.
    m_cacheSlider = new wxSlider(page, kCacheSlider, std::clamp(m_cacheSize, 0, std::max(m_maxCacheSize, 0)), 0,
                                 std::max(m_maxCacheSize, 0), wxDefaultPosition, wxSize(220, -1));
    auto* fewer = new wxStaticText(page, kFewerLabel, L"Fewer");
    auto* more = new wxStaticText(page, kMoreLabel, Text(kMoreLabel, L"More"));
    m_musicFolderBox = new wxComboBox(page, kMusicFolderBox, wxString(), wxDefaultPosition, wxSize(260, -1));
    auto* browse = new wxButton(page, kBrowseButton, L"&Browse...");
    m_forwardButton = new wxRadioButton(page, kForwardButton, L"&Forward", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_reverseButton = new wxRadioButton(page, kReverseButton, L"Re&verse");
    m_randomButton = new wxRadioButton(page, kRandomButton, L"Ran&dom");

    // The order of play: exactly one button.
    (m_direction == 1 ? m_reverseButton : m_direction == 2 ? m_randomButton : m_forwardButton)->SetValue(true);
    if (m_screenSaverMode) {
        // Set before the box gets its value below, so that the hidden box is ticked and agrees
        // with what TakeControls answers in this mode.
        m_repeat = 1;
        m_repeatBox->Hide();
    }
    m_playExifBox->SetValue(m_playExif != 0);
    m_stretchImagesBox->SetValue(m_stretchImages != 0);
    m_stretchVideoBox->SetValue(m_stretchVideo != 0);
    m_autoHideCheck->SetValue(m_autoHide != 0);
    m_repeatBox->SetValue(m_repeat != 0);
    if (m_screenSaverMode) {
        // Hidden, with their stored values kept.
        m_autoHideCheck->Hide();
        m_stretchVideoBox->Hide();
    }
    if (m_useDirect3D) {
        // The GL engine prepares no frames ahead and plays no reverse order; it plays music.
        m_cacheSlider->Hide();
        fewer->Hide();
        more->Hide();
        m_reverseButton->Hide();
        if (!m_screenSaverMode) {
            // An empty folder is left out, since SelectFolder would add it to the list as an empty
            // row.
            if (!m_musicFolder.empty()) SelectFolder(m_musicFolder);
            cacheLabel->SetLabel(Text(kFewerLabel, L"&Music folder:"));
        } else {
            browse->Hide();
            m_musicFolderBox->Hide();
            cacheLabel->Hide();
        }
    } else {
        browse->Hide();
        m_musicFolderBox->Hide();
    }

    auto* checks = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* box : {static_cast<wxWindow*>(m_playExifBox), static_cast<wxWindow*>(m_stretchImagesBox),
                          static_cast<wxWindow*>(m_stretchVideoBox), static_cast<wxWindow*>(m_autoHideCheck),
                          static_cast<wxWindow*>(m_repeatBox)})
        checks->Add(box, 0, wxBOTTOM, 6);
    auto* order = new wxBoxSizer(wxHORIZONTAL);
    order->Add(new wxStaticText(page, wxID_ANY, Text(21620, L"Order of play:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    order->Add(m_forwardButton, 0, wxRIGHT, 10);
    order->Add(m_reverseButton, 0, wxRIGHT, 10);
    order->Add(m_randomButton, 0);
    // The slider and the folder box share one row. A sizer gives hidden windows no room, so the
    // set hidden above leaves the whole row to the other.
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    sliderRow->Add(fewer, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    sliderRow->Add(m_cacheSlider, 1, wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(more, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    sliderRow->Add(m_musicFolderBox, 1, wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(checks, 0, wxALL, 10);
    column->Add(order, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    column->Add(cacheLabel, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(sliderRow, 0, wxEXPAND | wxALL, 10);
    page->SetSizer(column);

    m_forwardButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_direction = 0; });
    m_reverseButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_direction = 1; });
    m_randomButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_direction = 2; });
    m_musicFolderBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFolderBoxChanged(); });
    m_musicFolderBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFolderBoxChanged(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    return page;
}

// A picked row after the first is read from the list; the first row, or no row (-1), is read from
// the edit field, which also holds typed text. A longer text than kMaxFolderText is cut for
// m_musicFolder only, while the box goes on showing it whole.
void CSlideShowAdvancedPage::OnFolderBoxChanged() {
    const int at = m_musicFolderBox->GetSelection();
    std::wstring text = at > 0 ? m_musicFolderBox->GetString(unsigned(at)).ToStdWstring()
                               : m_musicFolderBox->GetValue().ToStdWstring();
    if (text.size() > kMaxFolderText) text.resize(kMaxFolderText);
    m_musicFolder = text;
}

void CSlideShowAdvancedPage::OnBrowse() {
    std::wstring folder = m_musicFolderBox->GetValue().ToStdWstring();
    // Cancel keeps the start text.
    BrowseForFolderAt(m_page, folder, L"Choose the music folder", false);
    m_musicFolder = folder;
    SelectFolder(folder);
}

// Selects the folder's row, adding it at the top when no row matches with the same letter case.
// With rows A and B, choosing B selects row 1, while C gives C, A, B with row 0 selected. The
// member is written last, so it ends as the folder passed in whatever the selection's events
// stored.
void CSlideShowAdvancedPage::SelectFolder(const std::wstring& folder) {
    int at = m_musicFolderBox->FindString(folder, true);
    if (at == wxNOT_FOUND) {
        m_musicFolderBox->Insert(folder, 0);
        at = 0;
    }
    m_musicFolderBox->SetSelection(at);
    m_musicFolder = folder;
}

// Drops the pointers only; the controls belong to the page and go with it. The values stay and the
// getters still answer, but nothing is read here: changes to the check boxes and the slider are
// lost unless StoreOptions or a getter ran before.
void CSlideShowAdvancedPage::ForgetWindow() {
    m_page = nullptr;
    m_playExifBox = m_stretchImagesBox = m_stretchVideoBox = nullptr;
    m_cacheSlider = nullptr;
    m_forwardButton = m_reverseButton = m_randomButton = nullptr;
    m_autoHideCheck = nullptr;
    m_repeatBox = nullptr;
    m_musicFolderBox = nullptr;
}
