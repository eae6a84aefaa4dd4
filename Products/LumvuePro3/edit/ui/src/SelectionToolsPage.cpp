#include "EditUI/SelectionToolsPage.h"

#include <algorithm>
#include <initializer_list>

#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/VykRadioButton.h"
#include "Chrome/UiColorScheme.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/IntSettingsText.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/LayerView.h"
#include "EditUI/PresetControlsDialog.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr int kLeft = 14, kTop = 10, kWidth = 256, kGap = 10, kRadio = 22, kRow = 24, kButton = 26;
constexpr int kIndent = 22;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

CVykRadioButton* AddRadio(wxWindow* page, int id, int left, int& top, int width, long style) {
    auto* radio = new CVykRadioButton;
    radio->Create(page, id, Text(UINT(id)), wxPoint(left, top), wxSize(width, kRadio), style);
    top += kRadio + 2;
    return radio;
}

std::wstring SelectedText(const CFlatComboBox* list) {
    const int index = list->GetSelection();
    return index == wxNOT_FOUND ? std::wstring() : list->GetString(unsigned(index)).ToStdWstring();
}

COLORREF SystemFace() {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return RGB(face.Red(), face.Green(), face.Blue());
}

}  // namespace

CSelectionToolsDlg::CSelectionToolsDlg(SavedSelectionStore store) : CTabFilterPage(kTemplate), m_store(std::move(store)) {}

CSelectionToolsDlg::~CSelectionToolsDlg() {
    if (m_showingMask) ShowMask(false);
    if (m_free) StoreSelectionPageChoices(GetChoices());
}

int CSelectionToolsDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CSelectionToolsDlg::OnInitDialog() {
    // Made in group order (a radio joins the group of the last one made with wxRB_GROUP): the
    // tools, then the rectangle's forms, then the wand's modes. The forms and the wand's options
    // share the room below the tools; only the chosen tool's show.
    int top = kTop;
    m_free = AddRadio(this, kFreeRadio, kLeft, top, kWidth, wxRB_GROUP);
    m_rectangle = AddRadio(this, kRectangleRadio, kLeft, top, kWidth, 0);
    m_wand = AddRadio(this, kWandRadio, kLeft, top, kWidth, 0);
    m_noTool = new CVykRadioButton;
    m_noTool->Create(this, kNoToolRadio, wxEmptyString, wxPoint(kLeft, top), wxSize(kRadio, kRadio), 0);
    m_noTool->Hide();
    m_noTool->Enable(false);
    top += 4;
    int formTop = top;
    m_rectangleForm = AddRadio(this, kRectangleForm, kLeft + kIndent, formTop, kWidth - kIndent, wxRB_GROUP);
    m_ellipseForm = AddRadio(this, kEllipseForm, kLeft + kIndent, formTop, kWidth - kIndent, 0);
    m_contiguous = AddRadio(this, kContiguousMode, kLeft + kIndent, top, kWidth - kIndent, wxRB_GROUP);
    m_global = AddRadio(this, kGlobalMode, kLeft + kIndent, top, kWidth - kIndent, 0);
    top += 4;
    m_threshold = AddPageSlider(this, kThreshold, Text(kThresholdText), kWandThresholdMin, kWandThresholdMax,
                                kWandThresholdDefault, kSliderLook, kLeft + kIndent, kWidth - kIndent, top, kGap);
    m_colourTypeLabel = new wxStaticText(this, kColourTypeLabel, Text(kColourTypeText), wxPoint(kLeft + kIndent, top + 4),
                                         wxSize(90, kRow));
    m_colourType = new CFlatComboBox;
    m_colourType->Create(this, kColourType, wxPoint(kLeft + kIndent + 94, top), wxSize(kWidth - kIndent - 94, kRow));
    m_colourType->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (int i = 0; i < 3; ++i) {
        m_colourTexts[i] = LoadResourceString(nullptr, i == 0 ? kHueText : i == 1 ? kLuminanceText : kRgbText);
        m_colourType->Append(wxString(m_colourTexts[i]));
    }
    m_colourType->SetSelection(0);
    m_rectangleForm->SetValue(true);
    m_contiguous->SetValue(true);
    top += kRow + kGap;
    m_description = new wxStaticText(this, kDescription, "", wxPoint(kLeft, top), wxSize(kWidth, 52), wxST_NO_AUTORESIZE);
    top += 52 + kGap;

    const int half = (kWidth - kGap) / 2;
    const auto button = [&](CVykButtonST*& made, int id, const wxString& caption, int left, int width) {
        made = new CVykButtonST;
        made->Create(this, id, caption, wxPoint(left, top), wxSize(width, kButton));
        ApplyThemeToButton(made, 0, false);
    };
    button(m_invert, kInvert, Text(kInvert), kLeft, half);
    button(m_clear, kClear, Text(kClear), kLeft + half + kGap, half);
    top += kButton + 6;
    button(m_swap, kSwap, Text(kSwap), kLeft, half);
    button(m_showMask, kShowMask, Text(kShowMaskText), kLeft + half + kGap, half);
    m_showMask->m_nPressMessage = kPressMessage;
    m_swap->Enable(false);
    top += kButton + kGap + 4;

    m_savedList = new CFlatComboBox;
    m_savedList->Create(this, kSavedList, wxPoint(kLeft, top), wxSize(kWidth - 2 * (kRow + 4), kRow));
    m_savedList->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const auto iconButton = [&](CVykButtonST*& made, int id, int icon, UINT tip, int left) {
        made = new CVykButtonST;
        made->Create(this, id, wxEmptyString, wxPoint(left, top), wxSize(kRow, kRow));
        made->SetIcon(icon, 16, 16);
        made->SetDrawBorder(false);
        made->SetRoundBorder(true);
        made->SetHotBorder(true);
        made->SetDerivedColors(false);
        made->SetTooltipText(Text(tip));
    };
    iconButton(m_save, kSave, kSaveIcon, kSaveTip, kLeft + kWidth - 2 * kRow - 4);
    iconButton(m_delete, kDelete, kDeleteIcon, kDeleteTip, kLeft + kWidth - kRow);
    m_delete->Enable(false);
    top += kRow + kLeft;
    SetMinSize(wxSize(kLeft * 2 + kWidth, top));
    ApplyColours();

    Bind(EVT_CONTROL_NOTIFY, &CSelectionToolsDlg::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, &CSelectionToolsDlg::OnRadio, this);
    m_colourType->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { PassWandSettings(); });
    m_savedList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        LoadSelection(SelectedText(m_savedList));
    });
    for (auto [made, action] : {std::pair{m_invert, &CSelectionToolsDlg::InvertSelection},
                                {m_clear, &CSelectionToolsDlg::ClearSelection},
                                {m_swap, &CSelectionToolsDlg::SwapWithPrevious},
                                {m_save, &CSelectionToolsDlg::SaveSelection},
                                {m_delete, &CSelectionToolsDlg::DeleteSelection}})
        made->Bind(wxEVT_BUTTON, [this, action = action](wxCommandEvent&) { (this->*action)(); });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        ApplyColours();
    });

    if (test_events::Enabled()) Bind(wxEVT_IDLE, &CSelectionToolsDlg::NoteControlPlaces, this);
    if (CViewTabManager* tabs = ViewTabManagerOf(m_host)) tabs->SelectTab(EditedTabIndex(), TRUE);
    ApplyChoices(ReadSelectionPageChoices());
    ListSavedSelections();
}

void CSelectionToolsDlg::NoteControlPlaces(wxIdleEvent& event) {
    event.Skip();
    // Once on the screen, the test event log says where the controls are on the frame.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top || !IsShownOnScreen()) return;
    Unbind(wxEVT_IDLE, &CSelectionToolsDlg::NoteControlPlaces, this);
    test_events::Event note("selection page controls");
    const auto add = [&](const char* name, wxWindow* control, bool radio) {
        const wxRect rect = control->GetScreenRect();
        const wxPoint at = wxPoint(radio ? rect.x + CVykRadioButton::MarkWidth / 2 : rect.x + rect.width / 2,
                                   rect.y + rect.height / 2) - top->GetScreenPosition();
        note.Add((std::string(name) + "X").c_str(), at.x).Add((std::string(name) + "Y").c_str(), at.y);
    };
    add("lasso", m_free, true);
    add("rectangle", m_rectangle, true);
    add("wand", m_wand, true);
    add("invert", m_invert, false);
    add("clear", m_clear, false);
    add("swap", m_swap, false);
    add("showMask", m_showMask, false);
    add("list", m_savedList, false);
    add("save", m_save, false);
    add("delete", m_delete, false);
}

void CSelectionToolsDlg::ApplyColours() {
    ApplySchemeColours();
    const EditorColorRecord& scheme = EditorColorRecord::Instance();
    const bool themed = IsThemed() != 0;
    const COLORREF face = themed ? scheme.ColorD() : SystemFace();
    for (CVykButtonST* made : {m_save, m_delete})
        if (made) made->SetColorScheme(face, scheme.TextColor(), scheme.ShadowColor(), scheme.HotColor());
    for (CFlatComboBox* list : {m_colourType, m_savedList})
        if (list) list->SetFlat(themed);
}

void CSelectionToolsDlg::ApplyChoices(const SelectionPageChoices& choices) {
    m_threshold->SetValue(choices.wandThreshold);
    m_colourType->SetSelection(std::clamp(choices.wandColourType, 0, 2));
    m_colourTypeValue = choices.wandColourType;
    SelectToolType(choices.toolType);
    PassWandSettings();
}

CVykRadioButton* CSelectionToolsDlg::GetRadio(int id) const {
    for (CVykRadioButton* radio : {m_free, m_rectangle, m_wand, m_noTool, m_rectangleForm, m_ellipseForm, m_contiguous, m_global})
        if (radio && radio->GetId() == id) return radio;
    return nullptr;
}

CVykButtonST* CSelectionToolsDlg::GetButton(int id) const {
    for (CVykButtonST* made : {m_invert, m_clear, m_swap, m_showMask, m_save, m_delete})
        if (made && made->GetId() == id) return made;
    return nullptr;
}

void CSelectionToolsDlg::OnRadio(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kFreeRadio: return SelectToolType(0);
        case kRectangleRadio:
        case kRectangleForm:
        case kEllipseForm: return SelectToolType(2);
        case kWandRadio: return SelectToolType(3);
        case kContiguousMode:
        case kGlobalMode: return PassWandSettings();
        default: return;
    }
}

void CSelectionToolsDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& control = static_cast<CControlEvent&>(event);
    if (control.Message() == WM_FANCYSLIDER_CHANGED) return PassWandSettings();
    if (control.Message() == kPressMessage && control.First() == kShowMask) ShowMask(control.Second() != 0);
}

void CSelectionToolsDlg::SelectToolType(int type) {
    const SelectionToolType row = SelectionToolTypeOf(type);
    m_toolType = type;
    // A form clicked chooses the rectangle too; a type without a radio leaves none checked.
    if (CVykRadioButton* radio = GetRadio(row.radioId)) radio->SetValue(true);
    else m_noTool->SetValue(true);
    ShowToolControls();
    m_description->SetLabel(row.descriptionId ? Text(UINT(row.descriptionId)) : wxString(" "));
    m_description->Wrap(kWidth);
    if (!row.drawingTool) return;  // the view keeps the tool it has
    if (IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr)
        callback->SelectEditTool(row.drawingTool, SelectionToolOption(type, m_rectangleForm->GetValue()));
}

void CSelectionToolsDlg::ShowToolControls() {
    const bool rectangle = m_toolType == 2, wand = m_toolType == 3;
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_rectangleForm, m_ellipseForm}) control->Show(rectangle);
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_contiguous, m_global, m_threshold, m_colourType, m_colourTypeLabel})
        control->Show(wand);
}

void CSelectionToolsDlg::PassWandSettings() {
    if (!m_free) return;
    m_colourTypeValue = WandColourTypeOfText(SelectedText(m_colourType), m_colourTexts[0], m_colourTexts[1]);
    IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr;
    DrawSettings* settings = callback ? callback->GetDrawSettings() : nullptr;
    if (!settings) return;
    settings->magicWandThreshold = m_threshold->GetValue();
    settings->magicWandMode = m_contiguous->GetValue() ? 0 : 1;
    settings->magicWandColorType = m_colourTypeValue;
}

SelectionPageChoices CSelectionToolsDlg::GetChoices() const {
    if (!m_free) return {};
    return {m_toolType, m_threshold->GetValue(), m_colourTypeValue};
}

CLayerView* CSelectionToolsDlg::WorkingView() const {
    if (CViewTabManager* tabs = ViewTabManagerOf(m_host)) return tabs->GetEditedView();
    IHostAppCB* callback = m_host ? m_host->GetHost() : nullptr;
    return callback ? dynamic_cast<CLayerView*>(static_cast<wxWindow*>(callback->GetEditView())) : nullptr;
}

EditMaskBuffer* CSelectionToolsDlg::WorkingMask() const {
    CLayerView* view = WorkingView();
    return view ? view->GetSelectionMask() : nullptr;
}

SIZE CSelectionToolsDlg::PictureSize() const {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    if (source.IsNull())
        if (CLayerView* view = WorkingView()) source = view->GetImage();
    return source.IsNull() ? SIZE{0, 0} : SIZE{source->GetWidth(), source->GetHeight()};
}

void CSelectionToolsDlg::RedrawSelection(CLayerView* view) {
    // The same mask set again drops the outline drawn for what it held.
    view->SetSelectionMask(view->GetSelectionMask());
    view->Refresh(false);
}

void CSelectionToolsDlg::InvertSelection() {
    CLayerView* view = WorkingView();
    EditMaskBuffer* mask = view ? view->GetSelectionMask() : nullptr;
    if (!mask) return;
    mask->Invert();
    RedrawSelection(view);
}

void CSelectionToolsDlg::ClearSelection() {
    CLayerView* view = WorkingView();
    EditMaskBuffer* mask = view ? view->GetSelectionMask() : nullptr;
    if (!mask) return;
    mask->Clear();
    RedrawSelection(view);
}

void CSelectionToolsDlg::SetSelectionMask(EditMaskBuffer* mask) {
    std::unique_ptr<EditMaskBuffer> taken(mask);
    if (!taken || taken->IsEmpty()) return;  // nothing to go back to
    m_previous = std::move(taken);
    if (m_swap) m_swap->Enable(true);
}

void CSelectionToolsDlg::SwapWithPrevious() {
    CLayerView* view = WorkingView();
    EditMaskBuffer* mask = view ? view->GetSelectionMask() : nullptr;
    if (!mask || !m_previous) return;
    if (m_previous->GetWidth() != mask->GetWidth() || m_previous->GetHeight() != mask->GetHeight()) {
        // Made on a picture of another size: it can no longer come back.
        m_previous.reset();
        m_swap->Enable(false);
        return;
    }
    mask->Swap(*m_previous);
    RedrawSelection(view);
}

void CSelectionToolsDlg::ShowMask(bool held) {
    CLayerView* view = WorkingView();
    auto* edit = dynamic_cast<CEditDIBView*>(view);
    if (held) {
        const EditMaskBuffer* mask = view ? view->GetSelectionMask() : nullptr;
        if (m_showingMask || !edit || !mask || mask->IsEmpty() || mask->MaskImage().IsNull()) return;
        CanvasSettings settings;
        edit->GetViewSettings(&settings);
        m_outlineBeforeShow = settings.showOutline;
        settings.showOutline = 0;
        edit->SetViewSettings(settings);
        edit->SetOverlayImage(mask->MaskImage());
        m_showingMask = true;
    } else {
        if (!m_showingMask) return;
        m_showingMask = false;
        if (!edit) return;
        edit->SetOverlayImage(CDIBPtr());
        CanvasSettings settings;
        edit->GetViewSettings(&settings);
        settings.showOutline = m_outlineBeforeShow;
        edit->SetViewSettings(settings);
    }
    RedrawSelection(edit);
}

void CSelectionToolsDlg::ListSavedSelections() {
    if (!m_savedList) return;
    const wxString chosen = SelectedText(m_savedList);
    m_savedList->Clear();
    const SIZE size = PictureSize();
    if (size.cx > 0 && size.cy > 0)
        for (const std::wstring& name : m_store.List(size.cx, size.cy)) m_savedList->Append(wxString(name));
    const int index = chosen.empty() ? wxNOT_FOUND : m_savedList->FindString(chosen, true);
    m_savedList->SetSelection(index);
    m_delete->Enable(index != wxNOT_FOUND);
}

void CSelectionToolsDlg::Report(UINT textId) {
    MessageBoxCaptionID(nullptr, this, LoadResourceString(nullptr, textId).c_str(), kNameText, MB_OK | MB_ICONWARNING);
}

void CSelectionToolsDlg::SaveSelection() {
    const EditMaskBuffer* mask = WorkingMask();
    if (!mask || mask->MaskImage().IsNull()) return;
    const CDIBPtr image = mask->MaskImage();
    std::wstring name;
    {
        CPresetNameDlg dialog(this, name, Text(kNameDialogTitle), Text(kNamePrompt));
        if (dialog.ShowModal() != wxID_OK) return;
    }
    const SavedSelectionResult result = m_store.Save(name, image, [this] {
        return MessageBoxIDs(nullptr, this, kReplaceQuestion, kReplaceCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    });
    switch (result) {
        case SavedSelectionResult::Done: break;
        case SavedSelectionResult::Cancelled: return;
        case SavedSelectionResult::BadName: return Report(kBadNameText);
        case SavedSelectionResult::NameTooLong: return Report(kNameTooLongText);
        default: return Report(kWriteFailedText);
    }
    ListSavedSelections();
    m_savedList->SetSelection(m_savedList->FindString(wxString(name), true));
    m_delete->Enable(m_savedList->GetSelection() != wxNOT_FOUND);
}

void CSelectionToolsDlg::LoadSelection(const std::wstring& name) {
    CLayerView* view = WorkingView();
    EditMaskBuffer* mask = view ? view->GetSelectionMask() : nullptr;
    m_delete->Enable(m_savedList->GetSelection() != wxNOT_FOUND);
    if (!mask) return;
    // Decoded whole and checked before the selection changes: a file that fails keeps it.
    CDIBPtr image;
    if (m_store.Load(name, mask->GetWidth(), mask->GetHeight(), image) != SavedSelectionResult::Done) {
        Report(kLoadFailedText);
        return ListSavedSelections();
    }
    EditMaskBuffer loaded(image);
    mask->Swap(loaded);
    RedrawSelection(view);
}

void CSelectionToolsDlg::DeleteSelection() {
    const int index = m_savedList->GetSelection();
    if (index == wxNOT_FOUND) return;
    const std::wstring name = m_savedList->GetString(index).ToStdWstring();
    if (MessageBoxIDs(nullptr, this, kDeleteQuestion, kDeleteCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (m_store.Delete(name) != SavedSelectionResult::Done) Report(kDeleteFailedText);
    m_savedList->SetSelection(wxNOT_FOUND);
    ListSavedSelections();
}

int CSelectionToolsDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CSelectionToolsDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kNameText), 256); }

int CSelectionToolsDlg::RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) {
    return 0;
}

// Nothing of the page is a setting of an edit: an empty document.
void CSelectionToolsDlg::GetSettings(std::wstring& text) { text = WriteIntSettings(L"Selections", {}); }

void RegisterSelectionToolsPage(const std::filesystem::path& folder) {
    RegisterFilterPage("CSelectionToolsDlg", [folder](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        if (!CSelectionToolsDlg::IsAvailable(args.pixelFormat)) return nullptr;
        return std::make_unique<CSelectionToolsDlg>(SavedSelectionStore(folder));
    });
}
