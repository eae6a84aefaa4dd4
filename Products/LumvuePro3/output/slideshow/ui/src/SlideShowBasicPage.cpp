/*
 * Keeps the look and pace of a show (background, delay, transitions, layout and colour effect) and
 * plays a small preview of them on two sample pictures. LoadOptions fills the values, CreatePage
 * builds the controls and the engine that names the transitions, and the first OnSetActive opens
 * the preview's window. A change of colour, layout, effect or transitions reaches the value and
 * the preview together, while TakeControls reads the other controls again before values are handed
 * out or stored. When the GL preview cannot open, the page turns to its CPU form and stays there.
 * ForgetWindow must run while the page's window still exists.
 */
#include "SlideShowRunUI/SlideShowBasicPage.h"

#include <algorithm>
#include <ctime>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "ControlsUI/choosers/ColorBtn.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowRunUI/SlideShowPageRules.h"
#include "SlideShowRunUI/SlideShowSource.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideShow.h"
#include "Win/CrtRandom.h"

namespace {

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

std::unique_ptr<CSlideShow> DefaultEngine(bool gl) {
    if (gl) return std::make_unique<CD3DSlideShow>();
    return std::make_unique<COldSlideShow>(0);
}

// A function's static is made at the first call, so the factory is ready however early a page or a
// test asks for it. All pages share it; replacing it changes the engines made afterwards, not a
// preview that already runs.
CSlideShowBasicPage::PreviewFactory& Factory() {
    static CSlideShowBasicPage::PreviewFactory factory = DefaultEngine;
    return factory;
}

constexpr int kTransitionColumnWidth = 170;

}  // namespace

// ---- The sample pictures ----

CSlideShowBasicPage::CImageSrcEx::CImageSrcEx(UINT resourceId) : m_image(new Image(L"image.jpg", static_cast<const ResourceModule*>(nullptr), resourceId)) {}

CSlideShowBasicPage::CImageSrcEx::~CImageSrcEx() { delete m_image; }

// ---- Values ----

void CSlideShowBasicPage::SetPreviewFactory(PreviewFactory factory) { Factory() = std::move(factory); }

void CSlideShowBasicPage::ResetPreviewFactory() { Factory() = DefaultEngine; }

CSlideShowBasicPage::CSlideShowBasicPage() = default;

// Does nothing new when ForgetWindow already ran, since everything it drops is null by then.
// Otherwise the page's window must still exist, because the preview's window is its child.
CSlideShowBasicPage::~CSlideShowBasicPage() { ForgetWindow(); }

// The order here is the order of the rows. The text of the chosen row, not its number, is what
// m_theme holds and the options store, so rewording an entry also changes what a stored choice is
// compared with.
std::vector<std::wstring> CSlideShowBasicPage::ThemeEntries() {
    return {Text(kNoneText, L"None"), Text(kPanAndZoomLayoutText, L"Pan and zoom"),
            Text(kTwoImagesLayoutText, L"Two images at a time"), Text(kFourImagesLayoutText, L"Four images at a time"),
            Text(kCollageLayoutText, L"Collage")};
}

std::vector<std::wstring> CSlideShowBasicPage::EffectEntries() {
    return {Text(kNoneText, L"None"), Text(kBlackAndWhiteEffectText, L"Black and white"),
            Text(kSepiaEffectText, L"Sepia"), Text(kVividEffectText, L"Vivid"), Text(kSoftEffectText, L"Soft")};
}

// The numbers are what the preview engine takes, and they are derived from the texts. Code that
// changes m_theme or m_effect has to renew them, as LoadOptions, TakeControls and the two box
// handlers do.
void CSlideShowBasicPage::ComputeNumbers() {
    m_themeNumber = DisplayKindFromThemeText(m_theme);
    m_effectNumber = ColorThemeFromEffectText(m_effect);
}

void CSlideShowBasicPage::LoadOptions(CSlideShowOptions* options) {
    m_options = options;
    if (!options) return;
    m_backgroundColor = options->GetBGColor();
    m_delay = options->GetDelay();
    options->GetTransitions(m_transitions);
    m_theme = options->GetTheme();
    m_effect = options->GetEffect();
    ComputeNumbers();
}

void CSlideShowBasicPage::StoreOptions() {
    TakeControls();
    if (!m_options) return;
    m_options->SetBGColor(m_backgroundColor);
    m_options->SetDelay(m_delay);
    m_options->SetTransitions(m_transitions);
    m_options->SetTheme(m_theme);
    m_options->SetEffect(m_effect);
}

int CSlideShowBasicPage::GetDelay() {
    TakeControls();
    return m_delay;
}

COLORREF CSlideShowBasicPage::GetBackgroundColor() {
    TakeControls();
    return m_backgroundColor;
}

std::vector<std::wstring> CSlideShowBasicPage::GetTransitions() {
    TakeControls();
    return m_transitions;
}

// The transitions are not read here, because OnRowToggled rebuilds m_transitions at each tick.
// Without a page the loaded values stand, so the getters work before CreatePage and after
// ForgetWindow.
void CSlideShowBasicPage::TakeControls() {
    if (!m_page) return;
    // An empty box keeps the last delay (OK refuses it before).
    m_delay = DelayFromTypedText(m_delayBox->GetValue().ToStdWstring(), m_delay);
    m_backgroundColor = m_colorButton->currentColor;
    // The theme and effect follow their boxes, except a hidden layout box, which leaves the stored
    // text as it came.
    if (m_themeBox->IsShown() && m_themeBox->GetSelection() >= 0)
        m_theme = m_themeBox->GetString(unsigned(m_themeBox->GetSelection())).ToStdWstring();
    // With no row selected (-1) the stored text is kept rather than replaced by an empty one.
    if (m_effectBox->GetSelection() >= 0)
        m_effect = m_effectBox->GetString(unsigned(m_effectBox->GetSelection())).ToStdWstring();
    ComputeNumbers();
}

// ---- The window ----

wxWindow* CSlideShowBasicPage::CreatePage(wxWindow* book) {
    m_initializing = 1;
    auto* page = new wxPanel(book, wxID_ANY);
    m_page = page;

    m_transitionList = new wxListCtrl(page, kTransitionList, wxDefaultPosition, wxSize(kTransitionColumnWidth + 24, 270),
                                      wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_transitionList->EnableCheckBoxes(true);
    m_transitionList->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, kTransitionColumnWidth);
    // The toolkit's own list keeps the colours of the theme it was made under: it follows the
    // desktop's list colours when the theme changes, so that its names stay readable.
    const auto listColours = [list = m_transitionList] {
        list->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        list->Refresh();
    };
    listColours();
    // Skip lets the toolkit's own handling of the colour change go on. The handler holds the bare
    // list pointer, which is sound because it is bound to that same list and goes with it.
    m_transitionList->Bind(wxEVT_SYS_COLOUR_CHANGED, [listColours](wxSysColourChangedEvent& event) {
        event.Skip();
        listColours();
    });
    m_selectAllButton = new wxButton(page, kSelectAllButton, L"Select &All");
    m_selectNoneButton = new wxButton(page, kSelectNoneButton, L"Select &None");

    m_themeLabel = new wxStaticText(page, kThemeLabel, Text(kThemeLabel, L"Slide &layout:"));
    m_themeBox = new wxChoice(page, kThemeBox);
    for (const std::wstring& entry : ThemeEntries()) m_themeBox->Append(entry);
    auto* effectLabel = new wxStaticText(page, kEffectLabel, Text(kEffectLabel, L"Colour &effect:"));
    m_effectBox = new wxChoice(page, kEffectBox);
    for (const std::wstring& entry : EffectEntries()) m_effectBox->Append(entry);

    m_colorButton = new CColorBtn(page, kColorButton, wxDefaultPosition, wxSize(64, 26));
    m_colorButton->currentColor = m_backgroundColor;

    m_delayBox = new wxTextCtrl(page, kDelayBox, std::to_wstring(m_delay), wxDefaultPosition, wxSize(50, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    m_delayBox->SetMaxLength(2);
    m_delaySpin = new wxSpinButton(page, kDelaySpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_delaySpin->SetRange(kMinSlideDelay, kMaxSlideDelay);
    m_delaySpin->SetValue(std::clamp(m_delay, kMinSlideDelay, kMaxSlideDelay));

    // The preview's place: the picture plays inside it, 20 pixels in from every side.
    m_previewFrame = new wxPanel(page, kPreviewFrame, wxDefaultPosition, wxSize(300, 230), wxBORDER_SUNKEN);
    m_previewFrame->SetBackgroundColour(*wxBLACK);
    auto* note = new wxStaticText(page, kScreenSaverNote, L"The screen saver plays its pictures with these settings.");
    note->Show(m_screenSaverMode != 0);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(page, wxID_ANY, L"&Transitions:"), 0, wxBOTTOM, 4);
    // The list keeps its own height: the CPU form gives it the layout box's place.
    left->Add(m_transitionList, 0, wxEXPAND);
    auto* selectRow = new wxBoxSizer(wxHORIZONTAL);
    selectRow->Add(m_selectAllButton, 0, wxRIGHT, 6);
    selectRow->Add(m_selectNoneButton, 0);
    left->Add(selectRow, 0, wxTOP, 6);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(m_themeLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_themeBox, 0, wxEXPAND);
    grid->Add(effectLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_effectBox, 0, wxEXPAND);
    grid->Add(new wxStaticText(page, wxID_ANY, L"&Background:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_colorButton, 0);
    grid->Add(new wxStaticText(page, wxID_ANY, L"&Delay (seconds):"), 0, wxALIGN_CENTER_VERTICAL);
    auto* delayRow = new wxBoxSizer(wxHORIZONTAL);
    delayRow->Add(m_delayBox, 0, wxALIGN_CENTER_VERTICAL);
    delayRow->Add(m_delaySpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    grid->Add(delayRow, 0);
    grid->AddGrowableCol(1);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_previewFrame, 0, wxBOTTOM, 10);
    right->Add(grid, 0, wxEXPAND);
    right->Add(note, 0, wxTOP, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxEXPAND | wxRIGHT, 14);
    row->Add(right, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND | wxALL, 10);
    page->SetSizer(column);

    // The engine of the preview (its window comes when the page is first shown) names the rows.
    m_preview = MakeEngine(m_useDirect3D != 0);
    FillTransitionList();
    m_themeBox->SetSelection(SelectEntryNoCase(ThemeEntries(), m_theme));
    m_effectBox->SetSelection(SelectEntryNoCase(EffectEntries(), m_effect));
    // Comes after the sizers are set, since the CPU form lays the page out again, and after the
    // layout row is selected, since the box is hidden from then on.
    if (!m_useDirect3D) ApplyCpuForm();
    UpdateSelectButtons();

    m_delayBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnDelayChanged(); });
    // ChangeValue sends no text event, so the arrows do not set off OnDelayChanged, which would
    // set the arrows in turn.
    m_delaySpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        m_delay = event.GetPosition();
        m_delayBox->ChangeValue(std::to_wstring(m_delay));
    });
    m_colorButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColorChosen(); });
    m_themeBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnThemeChanged(); });
    m_effectBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnEffectChanged(); });
    m_transitionList->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent&) { OnRowToggled(); });
    m_transitionList->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent&) { OnRowToggled(); });
    m_selectAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(true); });
    m_selectNoneButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(false); });
    m_initializing = 0;
    return page;
}

std::unique_ptr<CSlideShow> CSlideShowBasicPage::MakeEngine(bool gl) {
    const PreviewFactory& factory = Factory();
    return factory ? factory(gl) : nullptr;
}

// Lists the current engine's transitions and ticks those whose names are in m_transitions,
// compared exactly. With engine names A, B, C and stored names C, X, only row 2 is ticked and X
// stays in m_transitions without a row. SetPreviewTransitions looks names up in m_engineNames, so
// the list must be filled again whenever the engine changes.
void CSlideShowBasicPage::FillTransitionList() {
    m_engineNames.clear();
    if (m_preview) m_preview->GetTransitionNames(m_engineNames);
    else DefaultEngine(m_useDirect3D != 0)->GetTransitionNames(m_engineNames);
    // The flag is put back as it was, not cleared: CreatePage calls this with it already set,
    // CreatePreview with it clear. While it is set OnRowToggled returns at once; otherwise the
    // first tick would rebuild m_transitions from a half-filled list and lose the names still to
    // come.
    const int initializing = m_initializing;
    m_initializing = 1;
    m_transitionList->DeleteAllItems();
    for (size_t i = 0; i < m_engineNames.size(); ++i) {
        const long row = m_transitionList->InsertItem(long(i), m_engineNames[i]);
        m_transitionList->SetItemData(row, long(i));
        const bool ticked = std::find(m_transitions.begin(), m_transitions.end(), m_engineNames[i]) != m_transitions.end();
        m_transitionList->CheckItem(row, ticked);
    }
    m_initializing = initializing;
}

// Without layouts the layout box goes and the list takes its height.
void CSlideShowBasicPage::ApplyCpuForm() {
    // Makes a second call harmless, since the list would otherwise grow each time. With a list 270
    // high and a box 30 high, the first call gives 300 and another would give 330.
    if (!m_themeBox->IsShown()) return;
    const int height = m_themeBox->GetBestSize().GetHeight();
    m_themeBox->Hide();
    m_themeLabel->Hide();
    const wxSize list = m_transitionList->GetMinSize();
    m_transitionList->SetMinSize(wxSize(list.GetWidth(), list.GetHeight() + height));
    m_page->Layout();
}

bool CSlideShowBasicPage::CreatePreview() {
    // Set before anything can fail, so that a failed preview is not tried again each time the page
    // comes to the front.
    m_previewTried = true;
    if (!m_preview) return false;
    const wxRect frame = m_previewFrame->GetRect();
    // The rectangle is in the page's coordinates, because the preview is a child of the page and
    // not of the frame. wxRect's right and bottom are the last pixels inside, RECT's are one past
    // them, hence the + 1. A frame at 200, 300 wide, ends at 499; with an inset of 20 the preview
    // runs from 220 to 480, 260 wide.
    const RECT rect{frame.GetLeft() + kPreviewInset, frame.GetTop() + kPreviewInset,
                    frame.GetRight() + 1 - kPreviewInset, frame.GetBottom() + 1 - kPreviewInset};
    // The items below get bare pointers to these sources, so the page keeps them until the preview
    // is gone.
    m_source1 = std::make_unique<CImageSrcEx>(kFirstSampleImage);
    m_source2 = std::make_unique<CImageSrcEx>(kSecondSampleImage);
    if (!m_preview->CreateInWindow(m_page, rect, kPreviewId, TRUE, nullptr)) {
        // No GL preview here: the CPU preview, and the page's CPU form for the rest of its life.
        m_preview.reset();
        if (m_useDirect3D) {
            m_useDirect3D = 0;
            m_preview = MakeEngine(false);
            // The CPU engine has its own transition names, so the rows and m_engineNames are made
            // again from it before any index is worked out.
            FillTransitionList();
            ApplyCpuForm();
            if (m_preview && !m_preview->CreateInWindow(m_page, rect, kPreviewId, TRUE, nullptr)) m_preview.reset();
        }
        if (!m_preview) return false;
    }
    CSlideItemBody* first = nullptr;
    CSlideItemBody* second = nullptr;
    // Tested only now, after a possible fallback, so that the kind of item matches the engine that
    // really opened.
    if (m_useDirect3D) {
        first = new CD3DSlideShowItem(m_source1.get(), 0);
        second = new CD3DSlideShowItem(m_source2.get(), 0);
    } else {
        first = new COldSlideShowItem(m_source1.get(), 0);
        second = new COldSlideShowItem(m_source2.get(), 0);
    }
    for (CSlideItemBody* item : {first, second}) {
        item->SetBackgroundColor(m_backgroundColor);
        item->SetDisplayTime(kPreviewDisplayTime);
        item->SetTransitionTime(kPreviewTransitionTime);
        if (!m_preview->AddItem(item)) delete item;
    }
    m_previewItem1 = first;
    m_previewItem2 = second;
    m_preview->SetDisplayTime(kPreviewDisplayTime);
    m_preview->SetTransitionTime(kPreviewTransitionTime);
    // The names cross over here: the engine's theme is this page's colour effect, and its display
    // kind is this page's layout, called the theme in the options.
    m_preview->SetTheme(m_effectNumber);
    m_preview->SetDisplayKind(m_themeNumber);
    SetPreviewTransitions();
    m_preview->SetCacheSize(kPreviewCacheSize);
    m_preview->SetShowControls(FALSE);
    // Showing the show's window starts the show. A child of a shown page is shown from birth and
    // would hear no showing: it is hidden first, so that the show starts as the engines expect.
    if (wxWindow* window = m_page->FindWindow(int(kPreviewId))) {
        if (window->IsShown()) window->Hide();
        window->Show();
        // The preview and the sunken frame are siblings that overlap, so the preview has to be
        // brought above the frame to be seen.
        window->Raise();
    }
    return true;
}

// Turns the ticked names into the engine's indexes and gives both items the same list, each with
// its own start in it. Random numbers are drawn only for two or more indexes; with fewer there is
// nothing to choose and both stay 0. Before the preview has its items this does nothing, and
// CreatePreview calls it once they are there.
void CSlideShowBasicPage::SetPreviewTransitions() {
    if (!m_preview || !m_previewItem1) return;
    const std::vector<UINT> indexes = SlideTransitionIndexes(m_engineNames, m_transitions);
    unsigned r1 = 0, r2 = 0;
    if (indexes.size() > 1) {
        win::CrtSrand(uint32_t(std::time(nullptr)));
        r1 = unsigned(win::CrtRand());
        r2 = unsigned(win::CrtRand());
    }
    const PreviewTransitionStarts starts = PreviewStartsFor(indexes.size(), r1, r2);
    if (starts.none) {
        m_previewItem1->SetTransition(-1);
        m_previewItem2->SetTransition(-1);
        return;
    }
    m_previewItem1->SetTransitions(indexes, starts.first);
    m_previewItem2->SetTransitions(indexes, starts.second);
}

// The preview's window is made at the first showing, when the frame has its place on the page.
// Play here and Stop in OnKillActive keep it running only while this page is the active one.
void CSlideShowBasicPage::OnSetActive() {
    if (!m_page) return;
    if (!m_previewTried) CreatePreview();
    if (m_preview) m_preview->Play(TRUE);
    test_events::Event("slide show basic page active")
        .Add("preview", m_preview != nullptr)
        .Add("gl", m_useDirect3D != 0)
        .Add("rows", m_transitionList->GetItemCount());
}

void CSlideShowBasicPage::OnKillActive() {
    if (m_preview) m_preview->Stop(TRUE);
}

void CSlideShowBasicPage::ForgetWindow() {
    // The engine's window is a child of the page: the show (its thread, timers and window) goes
    // while the page is still whole.
    m_preview.reset();
    m_previewItem1 = m_previewItem2 = nullptr;
    // Released after the preview, whose items point to them.
    m_source1.reset();
    m_source2.reset();
    // A page created later may try its preview again. m_useDirect3D is not put back, so after a
    // fallback that page starts in the CPU form.
    m_previewTried = false;
    m_page = nullptr;
    m_transitionList = nullptr;
    m_themeBox = nullptr;
    m_themeLabel = nullptr;
    m_effectBox = nullptr;
    m_previewFrame = nullptr;
    m_colorButton = nullptr;
    m_selectNoneButton = nullptr;
    m_selectAllButton = nullptr;
    m_delayBox = nullptr;
    m_delaySpin = nullptr;
}

// ---- Reactions ----

void CSlideShowBasicPage::OnDelayChanged() {
    if (!m_page) return;
    const std::wstring typed = m_delayBox->GetValue().ToStdWstring();
    // An empty box is a moment in typing: the last delay stands and nothing is written back, so
    // the user can clear the box and type a new number.
    if (typed.empty()) return;
    m_delay = DelayFromTypedText(typed, m_delay);
    m_delaySpin->SetValue(m_delay);
    // The box is rewritten only when its text differs from the delay taken, which leaves the caret
    // alone during ordinary typing. If 07 is taken as 7, the box then shows 7 with the caret at
    // its end.
    if (typed != std::to_wstring(m_delay)) {
        m_delayBox->ChangeValue(std::to_wstring(m_delay));
        m_delayBox->SetInsertionPointEnd();
    }
}

void CSlideShowBasicPage::OnColorChosen() {
    m_backgroundColor = m_colorButton->currentColor;
    if (m_previewItem1) m_previewItem1->SetBackgroundColor(m_backgroundColor);
    if (m_previewItem2) m_previewItem2->SetBackgroundColor(m_backgroundColor);
}

void CSlideShowBasicPage::OnThemeChanged() {
    const int at = m_themeBox->GetSelection();
    if (at < 0) return;
    m_theme = m_themeBox->GetString(unsigned(at)).ToStdWstring();
    m_themeNumber = DisplayKindFromThemeText(m_theme);
    if (m_preview) m_preview->SetDisplayKind(m_themeNumber);
}

void CSlideShowBasicPage::OnEffectChanged() {
    const int at = m_effectBox->GetSelection();
    if (at < 0) return;
    m_effect = m_effectBox->GetString(unsigned(at)).ToStdWstring();
    m_effectNumber = ColorThemeFromEffectText(m_effect);
    if (m_preview) m_preview->SetTheme(m_effectNumber);
}

// Rebuilds m_transitions from the ticked rows, in row order. Names the engine does not list
// survive only until the first change: with A and X stored and rows A, B, ticking B leaves A, B.
void CSlideShowBasicPage::OnRowToggled() {
    if (m_initializing) return;
    m_transitions.clear();
    for (long row = 0; row < m_transitionList->GetItemCount(); ++row)
        if (m_transitionList->IsItemChecked(row)) m_transitions.push_back(m_transitionList->GetItemText(row).ToStdWstring());
    SetPreviewTransitions();
    UpdateSelectButtons();
}

// Each button is enabled only while it would change something. With 5 rows and 2 ticked both are
// on, with all 5 ticked only Select None is, and with no rows neither is.
void CSlideShowBasicPage::UpdateSelectButtons() {
    const int rows = m_transitionList->GetItemCount();
    int ticked = 0;
    for (long row = 0; row < rows; ++row) ticked += m_transitionList->IsItemChecked(row) ? 1 : 0;
    m_selectNoneButton->Enable(ticked > 0);
    m_selectAllButton->Enable(ticked < rows);
}

void CSlideShowBasicPage::CheckAll(bool on) {
    // One change for the whole list, not one per row.
    m_initializing = 1;
    for (long row = 0; row < m_transitionList->GetItemCount(); ++row) m_transitionList->CheckItem(row, on);
    // Cleared before the call below, which would otherwise return at once and leave m_transitions,
    // the preview and the buttons as they were.
    m_initializing = 0;
    OnRowToggled();
}
