/*
 * Builds and runs a tab for editing a resize operation. The controls edit a working record,
 * m_work: LoadFromOperation copies an operation's record into it and shows it, and
 * StoreToOperation copies it back out. A user's change updates m_work and then calls OnChanged,
 * which starts a short timer; OnTimer shows the resulting size and, while the tab is visible,
 * updates the host's preview and the view tool. Three flags keep this from looping: ready is 0
 * while controls are being filled, m_changing is true while code writes into an edit, and
 * m_fromSpin marks a value that needs no further check. OnInitDialog must run before the other
 * methods touch a control.
 */
#include "BatchUI/BatchResizeTab.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>

#include "BatchUI/BatchGeometryToolTargets.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchGeometryTabRules.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "ControlsUI/edits/NumericEdit.h"
#include "Foundation/TestEvents.h"

namespace {

using Resize = CBatchProResize;

// The label of the width and height's unit by type: percent, pixels, print size.
const wchar_t* UnitText(int type) {
    // Megapixels would also land in the default case, but ShowLayout hides this label for that
    // type and asks for no text then.
    switch (type) {
    case Resize::kPercent: return L"percent";
    case Resize::kPixelDimensions: return L"pixels";
    default: return L"print size";
    }
}

// Offered choices, not limits: the combo box is editable, and LoadFromOperation appends a record's
// resolution when it is not among these.
const wchar_t* const kResolutions[] = {L"72", L"96", L"100", L"150", L"200", L"300", L"600"};

// Returns the pointer with its own type, so a control can be created, named and assigned to its
// member in one expression.
template <class Control>
Control* Named(Control* control, const char* name) {
    // The window name lets the control be looked up by name, which helps where its id is wxID_ANY,
    // as for the result text.
    control->SetName(name);
    return control;
}

}  // namespace

// The timer sends its events to this tab under kRefreshTimer, and the same id is used in Bind so
// that OnTimer receives them.
CDialogBatchProcessResize::CDialogBatchProcessResize() : CTabFilterPageEx(kTemplate), m_timer(this, kRefreshTimer) {
    Bind(wxEVT_TIMER, &CDialogBatchProcessResize::OnTimer, this, kRefreshTimer);
}

// Stopped first, so that no pending refresh reaches a tab that is being destroyed.
CDialogBatchProcessResize::~CDialogBatchProcessResize() { m_timer.Stop(); }

int CDialogBatchProcessResize::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchProcessResize::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

// The handlers are bound before the first values are set, so ready stays 0 until the end: an event
// raised on the way finds a tab that ignores it. The ranges and positions are starting values;
// ShowLayout later sets the width and height ranges by type.
void CDialogBatchProcessResize::OnInitDialog() {
    ready = 0;
    BuildControls();
    BindControls();
    m_megapixelSpin->SetRange(1, kMegapixelSpinMaximum);
    // A position counts steps of 0.1 megapixel, the step passed to CheckEdit for this spin, so 10
    // stands for 1.0 megapixel.
    m_megapixelSpin->SetValue(10);
    m_widthSpin->SetRange(1, 20000);
    m_widthSpin->SetValue(800);
    m_heightSpin->SetRange(1, 20000);
    m_heightSpin->SetValue(600);
    SelectComboByData(m_unit, m_work.GetPrintUnit());
    ready = 1;
}

// Creates the rows from top to bottom inside the scrolling body. The parent window owns the
// controls, so the members are plain pointers with no delete here. Controls without a member are
// found again by id, so the ids must stay unique within the tab.
void CDialogBatchProcessResize::BuildControls() {
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto row = [&] {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        top->Add(sizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
        return sizer;
    };
    // The spin takes its height from the finished edit, so the edit has to be created first; its
    // width is left at the default.
    auto spinFor = [this](int id, CNumericEdit* edit) {
        auto* spin = new wxSpinButton(m_body, id, wxDefaultPosition, wxSize(-1, edit->GetBestSize().y), wxSP_VERTICAL);
        KeepButtonText(spin);
        return spin;
    };
    auto edit = [this](int id) {
        auto* made = new CNumericEdit;
        made->Create(m_body, id, "", wxDefaultPosition, wxSize(70, -1));
        made->SetMaxLength(kResizeEditLength);
        return made;
    };

    wxBoxSizer* typeRow = row();
    m_type = new wxChoice(m_body, kTypeList);
    const std::pair<const wchar_t*, int> types[] = {{L"Megapixels", Resize::kMegapixels},
                                                    {L"Percentage", Resize::kPercent},
                                                    {L"Pixel dimensions", Resize::kPixelDimensions},
                                                    {L"Print size", Resize::kPrintDimensions}};
    // The enum value travels as the item's untyped client pointer, which the control neither reads
    // nor frees. The handlers get it back through GetComboSelectedData, so the order of the items
    // may change freely without touching them.
    for (const auto& [text, data] : types) m_type->Append(text, reinterpret_cast<void*>(intptr_t(data)));
    typeRow->Add(m_type, 1, wxALIGN_CENTER_VERTICAL);
    m_presets = new wxButton(m_body, kPresetsButton, L"Sizes \u25BE", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_presets->SetToolTip(L"Choose a common size");
    typeRow->Add(m_presets, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    wxBoxSizer* megapixelRow = row();
    m_megapixels = edit(kMegapixelEdit);
    m_megapixelSpin = spinFor(kMegapixelSpin, m_megapixels);
    megapixelRow->Add(m_megapixels, 0, wxALIGN_CENTER_VERTICAL);
    megapixelRow->Add(m_megapixelSpin, 0, wxALIGN_CENTER_VERTICAL);
    megapixelRow->Add(new wxStaticText(m_body, kMegapixelLabel, L"megapixels"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    wxBoxSizer* widthRow = row();
    widthRow->Add(new wxStaticText(m_body, kWidthLabel, L"Width:", wxDefaultPosition, wxSize(48, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
    m_width = edit(kWidthEdit);
    m_widthSpin = spinFor(kWidthSpin, m_width);
    widthRow->Add(m_width, 0, wxALIGN_CENTER_VERTICAL);
    widthRow->Add(m_widthSpin, 0, wxALIGN_CENTER_VERTICAL);
    m_widthBox = new wxCheckBox(m_body, kWidthBox, L"counts");
    m_widthBox->SetToolTip(L"The width is fitted");
    widthRow->Add(m_widthBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    // Starts with the percent text merely as a placeholder; ShowLayout relabels it whenever a type
    // with a width and height is shown.
    widthRow->Add(new wxStaticText(m_body, kUnitText, UnitText(Resize::kPercent)), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);

    wxBoxSizer* heightRow = row();
    heightRow->Add(new wxStaticText(m_body, kHeightLabel, L"Height:", wxDefaultPosition, wxSize(48, -1)), 0,
                   wxALIGN_CENTER_VERTICAL);
    m_height = edit(kHeightEdit);
    m_heightSpin = spinFor(kHeightSpin, m_height);
    heightRow->Add(m_height, 0, wxALIGN_CENTER_VERTICAL);
    heightRow->Add(m_heightSpin, 0, wxALIGN_CENTER_VERTICAL);
    m_heightBox = new wxCheckBox(m_body, kHeightBox, L"counts");
    m_heightBox->SetToolTip(L"The height is fitted");
    heightRow->Add(m_heightBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    heightRow->Add(new wxButton(m_body, kSwap, L"\u21C5", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                   wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    // The swap button has no member, so it is looked up by the id it was just created with.
    FindWindow(kSwap)->SetToolTip(L"Swap the width and the height");

    wxBoxSizer* printRow = row();
    printRow->Add(new wxStaticText(m_body, kPrintLabel, L"Unit:"), 0, wxALIGN_CENTER_VERTICAL);
    m_unit = new wxChoice(m_body, kUnitList);
    const std::pair<const wchar_t*, int> units[] = {
        {L"inches", Resize::kInches}, {L"cm", Resize::kCentimetres}, {L"mm", Resize::kMillimetres}};
    for (const auto& [text, data] : units) m_unit->Append(text, reinterpret_cast<void*>(intptr_t(data)));
    printRow->Add(m_unit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    printRow->Add(new wxStaticText(m_body, kResolutionLabel, L"at"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    // This combo box and the "dpi" text after it must be created one after the other: ShowLayout
    // reaches that text as the next sibling of the combo box, because it has no id of its own.
    m_resolution = new wxComboBox(m_body, kResolution, "", wxDefaultPosition, wxSize(90, -1));
    for (const wchar_t* text : kResolutions) m_resolution->Append(text);
    printRow->Add(m_resolution, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    printRow->Add(new wxStaticText(m_body, wxID_ANY, L"dpi"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    top->Add(new wxStaticText(m_body, kAspectLabel, L"Proportion:"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    wxBoxSizer* aspectRow = row();
    const wchar_t* const aspects[] = {L"Keep", L"Add bars", L"Stretch"};
    // These are control ids. The unqualified kAddBars here is a window id, while Resize::kAddBars
    // is a value of the record; the two must not be exchanged. The order matters too: the button
    // at index i stands for the value kOriginal + i.
    const int aspectIds[] = {kKeepProportion, kAddBars, kStretch};
    for (size_t i = 0; i < m_aspect.size(); ++i) {
        // wxRB_GROUP on the first button starts a new group and the next two join it, so choosing
        // one clears the others.
        m_aspect[i] = new wxRadioButton(m_body, aspectIds[i], aspects[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        aspectRow->Add(m_aspect[i], 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    }
    wxBoxSizer* barRow = row();
    barRow->Add(new wxStaticText(m_body, kBarLabel, L"Bar colour:"), 0, wxALIGN_CENTER_VERTICAL);
    m_bar = new CColorPicker(m_body, kBarColour, wxDefaultPosition, wxSize(50, 20));
    barRow->Add(m_bar, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);

    wxBoxSizer* reduceRow = row();
    reduceRow->Add(new wxStaticText(m_body, kReduceLabel, L"Change:"), 0, wxALIGN_CENTER_VERTICAL);
    m_reduce = new wxChoice(m_body, kReduceList);
    const std::pair<const wchar_t*, int> reduces[] = {{L"Only reduce", Resize::kReduceOnly},
                                                      {L"Only enlarge", Resize::kEnlargeOnly},
                                                      {L"Reduce or enlarge", Resize::kReduceOrEnlarge}};
    for (const auto& [text, data] : reduces) m_reduce->Append(text, reinterpret_cast<void*>(intptr_t(data)));
    reduceRow->Add(m_reduce, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    wxBoxSizer* methodRow = row();
    methodRow->Add(new wxStaticText(m_body, wxID_ANY, L"Method:"), 0, wxALIGN_CENTER_VERTICAL);
    m_resampling = new wxChoice(m_body, kResampling);
    const wchar_t* const methods[] = {L"Box", L"Triangle", L"Bicubic", L"Bell", L"B-spline", L"Lanczos",
                                      L"Mitchell", L"Vavirire"};
    // The data is derived from the position, kBox + i, so "Box" gets kBox and "Triangle" gets kBox
    // + 1. A name moved, inserted or removed in the middle of the array would select a different
    // method unless the enum changes with it.
    for (int i = 0; i < 8; ++i)
        m_resampling->Append(methods[i], reinterpret_cast<void*>(intptr_t(Resize::kBox + i)));
    methodRow->Add(m_resampling, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);

    wxBoxSizer* lastRow = row();
    m_result = Named(new wxStaticText(m_body, wxID_ANY, ""), "BatchResizeResult");
    lastRow->Add(m_result, 1, wxALIGN_CENTER_VERTICAL);
    lastRow->Add(new wxButton(m_body, kReset, L"Reset"), 0, wxALIGN_CENTER_VERTICAL);
    top->AddSpacer(6);
    m_body->SetSizer(top);
}

// Connects the controls to the methods that change the record. The lambdas capture this and plain
// ids or indexes, and the handlers that have no method of their own test ready themselves before
// they write to m_work.
void CDialogBatchProcessResize::BindControls() {
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectType(int(GetComboSelectedData(m_type))); });
    m_unit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectUnit(int(GetComboSelectedData(m_unit))); });
    m_reduce->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (!ready) return;
        m_work.SetReduceEnlarge(int32_t(GetComboSelectedData(m_reduce)));
        OnChanged();
    });
    m_resampling->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (!ready) return;
        m_work.SetResampling(int32_t(GetComboSelectedData(m_resampling)));
        OnChanged();
    });
    // Picking an item and typing a number both end in OnResolutionText, so a listed and a free
    // value are treated alike.
    m_resolution->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        OnResolutionText(m_resolution->GetString(unsigned(m_resolution->GetSelection())));
    });
    m_resolution->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnResolutionText(m_resolution->GetValue()); });
    for (size_t i = 0; i < m_aspect.size(); ++i)
        m_aspect[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SelectAspect(Resize::kOriginal + int(i)); });
    m_widthBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickWidthBox(); });
    m_heightBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickHeightBox(); });
    for (CNumericEdit* edit : {m_megapixels, m_width, m_height}) {
        const int id = edit->GetId();
        edit->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnEditChanged(id); });
        edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            // Skipping the event lets the control do its own focus handling; without it the native
            // edit can be left in a wrong focus state.
            event.Skip();
            // After the edit has handled its own loss of focus.
            CallAfter([this, id] { LeaveEdit(id); });
        });
    }
    for (wxSpinButton* spin : {m_megapixelSpin, m_widthSpin, m_heightSpin}) {
        const int id = spin->GetId();
        // The tab moves the spin itself: the toolkit's own step is always vetoed.
        spin->Bind(wxEVT_SPIN_UP, [this, id](wxSpinEvent& event) {
            // The veto leaves the spin at its old position, which StepSpin reads as the starting
            // point of the step. Without it the toolkit's move would come on top of the one made
            // by the tab.
            event.Veto();
            StepSpin(id, 1);
        });
        spin->Bind(wxEVT_SPIN_DOWN, [this, id](wxSpinEvent& event) {
            event.Veto();
            StepSpin(id, -1);
        });
    }
    // Button clicks are command events and travel up from the child to the tab, so they can be
    // caught here by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPresetsMenu(); }, kPresetsButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Swap(); }, kSwap);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); }, kReset);
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        // Notifications from other controls, and other messages of the colour picker, are passed
        // on unhandled; the record changes just for a new bar colour.
        if (event.Sender() != m_bar || event.Message() != CColorPicker::CPN_COLORCHANGED) {
            event.Skip();
            return;
        }
        if (!ready) return;
        m_work.SetBarColor(m_bar->GetColor());
        OnChanged();
    });
}

// ---------------------------------------------------------------- controls from the record

CNumericEdit* CDialogBatchProcessResize::GetEdit(int editId) const {
    // An unknown id gives nullptr, which LeaveEdit tests for. OnEditChanged does not test, so it
    // may be called just with the three edit ids it is bound to.
    return editId == kMegapixelEdit ? m_megapixels : editId == kWidthEdit ? m_width : editId == kHeightEdit ? m_height
                                                                                                           : nullptr;
}

wxSpinButton* CDialogBatchProcessResize::Spin(int spinId) const {
    return spinId == kMegapixelSpin ? m_megapixelSpin : spinId == kWidthSpin ? m_widthSpin
                                                      : spinId == kHeightSpin ? m_heightSpin
                                                                              : nullptr;
}

int CDialogBatchProcessResize::GetSpinPosition(int spinId) const {
    // An id that belongs to no spin gives 0, a position below the ranges set here, which start at
    // 1.
    wxSpinButton* spin = Spin(spinId);
    return spin ? spin->GetValue() : 0;
}

wxRadioButton* CDialogBatchProcessResize::GetAspectButton(int aspectHandling) const {
    // The inverse of kOriginal + i. Values outside the three buttons give nullptr instead of an
    // index past the array.
    const int index = aspectHandling - Resize::kOriginal;
    return index >= 0 && index < 3 ? m_aspect[size_t(index)] : nullptr;
}

// How many decimals the edits show for the record's current type. The methods that round a value
// for display use it, so m_work must already hold the new type when they run.
int CDialogBatchProcessResize::ValueDecimals() const {
    switch (m_work.GetType()) {
    case Resize::kMegapixels: return 1;
    case Resize::kPrintDimensions: return UnitDecimals(m_work.GetPrintUnit());
    case Resize::kPercent: return 2;
    default: return 0;
    }
}

// Writes a value without OnEditChanged treating it as typed. The old m_changing is restored rather
// than cleared, because callers such as ShowLayout and OnEditChanged have it set already and still
// need it afterwards.
void CDialogBatchProcessResize::SetEditQuietly(CNumericEdit* edit, double value, int decimals) {
    const bool changing = m_changing;
    m_changing = true;
    const double scale = std::pow(10.0, decimals);
    // Rounds to the given decimals, halves upwards: with one decimal 2.56 becomes 25.6, then 26.1,
    // floored to 26 and shown as 2.6, while 2.54 ends as 2.5.
    edit->SetValue(std::floor(value * scale + 0.5) / scale);
    m_changing = changing;
}

// Matches a value to its spin, whose positions run from 1 to high in units of step, and returns
// the value to keep. The spin always follows, but the edit is rewritten just when the check
// changed the value, so ordinary typing is not disturbed.
double CDialogBatchProcessResize::CheckEdit(CNumericEdit* edit, int spinId, double value, double step, int high) {
    const SpinCheck check = CheckAgainstSpin(value, step, 1, high);
    if (check.rewritten) SetEditQuietly(edit, check.value, ValueDecimals());
    Spin(spinId)->SetValue(check.position);
    return check.value;
}

// Fills the controls from a record. An operation of another kind, or null, leaves the tab as it
// is. ready stays 0 throughout, so the handlers stay quiet and a store made meanwhile writes
// nothing; it is set to 1 as the last step.
void CDialogBatchProcessResize::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* record = dynamic_cast<CBatchProResize*>(operation);
    if (!record) return;
    // ReloadWorking passes m_work itself, which then needs no copy and is simply shown again.
    if (record != &m_work) m_work.CopyFrom(record);
    ready = 0;
    const bool changing = m_changing;
    m_changing = true;
    SelectComboByData(m_type, m_work.GetType());
    SelectComboByData(m_unit, m_work.GetPrintUnit());
    const wxString resolution = wxString::Format("%d", m_work.GetPrintResolution());
    int item = m_resolution->FindString(resolution);
    // A resolution missing from the list is added, so 240 gets an item of its own and can be
    // selected; the next load finds it there.
    if (item == wxNOT_FOUND) item = m_resolution->Append(resolution);
    m_resolution->SetSelection(item);
    SelectComboByData(m_reduce, m_work.GetReduceEnlarge());
    SelectComboByData(m_resampling, m_work.GetResampling());
    for (size_t i = 0; i < m_aspect.size(); ++i)
        m_aspect[i]->SetValue(m_work.GetAspectHandling() == Resize::kOriginal + int(i));
    ShowFitBoxes();
    m_bar->SetColor(false, m_work.GetBarColor());
    ShowLayout();
    EnableEdits();
    m_changing = changing;
    // The first load leaves the preview alone. ReloadWorking passes 1 as well and asks for its
    // refresh afterwards through OnChanged.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ShowResult();
    ready = 1;
}

// The ticks are derived from the record's fit and not kept separately, so this must be called
// after each change of the fit.
void CDialogBatchProcessResize::ShowFitBoxes() {
    m_widthBox->SetValue(IsWidthBoxTicked(m_work.GetFit()));
    m_heightBox->SetValue(IsHeightBoxTicked(m_work.GetFit()));
}

// Which edits accept input depends on both the type and the fit, so a change of either has to be
// followed by this call.
void CDialogBatchProcessResize::EnableEdits() {
    m_width->Enable(IsWidthEditEnabled(m_work.GetType(), m_work.GetFit()));
    m_height->Enable(IsHeightEditEnabled(m_work.GetType(), m_work.GetFit()));
}

// Shows the controls that belong to the record's type and fills the edits and spins with its
// values. Percent has no fit boxes and no reduce or enlarge choice; the print row appears for
// print size alone. Call it after m_work has changed, since it reads nothing from the controls.
void CDialogBatchProcessResize::ShowLayout() {
    const int type = m_work.GetType();
    const bool megapixels = type == Resize::kMegapixels, print = type == Resize::kPrintDimensions;
    const bool sized = !megapixels, boxes = type == Resize::kPixelDimensions || print;
    for (const int id : {kMegapixelEdit, kMegapixelSpin, kMegapixelLabel}) FindWindow(id)->Show(megapixels);
    for (const int id : {kAspectLabel, kKeepProportion, kAddBars, kStretch, kSwap, kWidthLabel, kHeightLabel,
                         kWidthEdit, kHeightEdit, kWidthSpin, kHeightSpin, kUnitText})
        FindWindow(id)->Show(sized);
    // Both conditions count: a record set to add bars still hides the bar colour while its type is
    // megapixels, as that type shows no proportion choice.
    const bool bars = m_work.GetAspectHandling() == Resize::kAddBars && sized;
    for (const int id : {kBarLabel, kBarColour}) FindWindow(id)->Show(bars);
    for (const int id : {kUnitList, kPrintLabel, kResolutionLabel, kResolution}) FindWindow(id)->Show(print);
    // The "dpi" text has no id, so it is reached as the window created right after the resolution
    // box.
    if (wxWindow* dpi = FindWindow(kResolution)->GetNextSibling()) dpi->Show(print);
    for (const int id : {kWidthBox, kHeightBox}) FindWindow(id)->Show(boxes);
    for (const int id : {kReduceLabel, kReduceList}) FindWindow(id)->Show(type != Resize::kPercent);

    const bool changing = m_changing;
    // Held over the whole filling, so that a change event from an edit or spin cannot write a
    // half-updated state back into the record.
    m_changing = true;
    if (megapixels) {
        SetEditQuietly(m_megapixels, m_work.GetMegapixels(), 1);
        // The checked value goes back into the record, so that the number shown, the spin and
        // m_work agree.
        m_work.SetMegapixels(CheckEdit(m_megapixels, kMegapixelSpin, m_work.GetMegapixels(), 0.1,
                                       kMegapixelSpinMaximum));
    } else {
        const int high = ResizeSpinMaximum(type);
        // The ranges come before CheckEdit, which moves the spins: a position valid for the new
        // type could lie beyond the limit left by the previous one.
        m_widthSpin->SetRange(1, high);
        m_heightSpin->SetRange(1, high);
        const double step = ResizeStep(type, m_work.GetPrintUnit());
        double width = 0, height = 0;
        switch (type) {
        case Resize::kPercent: width = m_work.GetPercentWidth(), height = m_work.GetPercentHeight(); break;
        case Resize::kPixelDimensions: width = m_work.GetPixelWidth(), height = m_work.GetPixelHeight(); break;
        default: width = m_work.GetPrintWidth(), height = m_work.GetPrintHeight(); break;
        }
        SetEditQuietly(m_width, width, ValueDecimals());
        SetEditQuietly(m_height, height, ValueDecimals());
        width = CheckEdit(m_width, kWidthSpin, width, step, high);
        height = CheckEdit(m_height, kHeightSpin, height, step, high);
        static_cast<wxStaticText*>(FindWindow(kUnitText))->SetLabel(UnitText(type));
        // Showing a size keeps its fit: the default fit inside the box (both boxes ticked) with the
        // proportion kept is what "fit in 1600 x 1600" asks. Only a click on "keep the proportion"
        // narrows the fit to one side.
        ShowFitBoxes();
    }
    m_changing = changing;
    // Hidden controls take no room in the sizers, so the body is fitted after the visibility has
    // been settled.
    FitTabBody(m_body);
    Refresh();
}

// ---------------------------------------------------------------- what the user does

void CDialogBatchProcessResize::SelectType(int type) {
    // Setting the list here too lets the method be called from code as well as from the list's own
    // event; the selection moves even if the tab is not ready.
    SelectComboByData(m_type, type);
    if (!ready) return;
    m_work.SetType(type);
    EnableEdits();
    ShowLayout();
    EnableEdits();
    OnChanged();
}

void CDialogBatchProcessResize::SelectUnit(int unit) {
    SelectComboByData(m_unit, unit);
    // Choosing the unit already in use ends here, so the sizes are not converted and rounded for
    // nothing.
    if (!ready || unit == m_work.GetPrintUnit()) return;
    const int from = m_work.GetPrintUnit();
    // Both sizes are converted from the old unit before the new one is stored; ShowLayout then
    // reads the unit again for the step and the decimals.
    m_work.SetPrintWidth(ConvertPrintSize(m_work.GetPrintWidth(), from, unit));
    m_work.SetPrintHeight(ConvertPrintSize(m_work.GetPrintHeight(), from, unit));
    m_work.SetPrintUnit(unit);
    ShowLayout();
    OnChanged();
}

void CDialogBatchProcessResize::SelectAspect(int aspectHandling) {
    // SetValue on a radio button raises no event, so this does not call the method again.
    if (wxRadioButton* button = GetAspectButton(aspectHandling)) button->SetValue(true);
    if (!ready) return;
    m_work.SetAspectHandling(aspectHandling);
    if (aspectHandling == Resize::kOriginal) {
        if (m_work.GetType() == Resize::kPercent) {
            // With the proportion kept one percentage has to hold for both sides, and the width
            // wins: 50 by 80 becomes 50 by 50. ShowLayout below puts the new height into its edit.
            m_work.SetPercentHeight(m_work.GetPercentWidth());
        } else if (m_work.GetType() == Resize::kPixelDimensions || m_work.GetType() == Resize::kPrintDimensions) {
            // Pixel and print sizes keep their numbers; it is the fit that changes, and with it
            // the ticks and the enabled edits.
            m_work.SetFit(FitForKeepProportion(m_work.GetFit()));
            ShowFitBoxes();
            EnableEdits();
        }
    }
    ShowLayout();
    OnChanged();
}

// The checkbox has already toggled itself when this runs. The new fit is worked out from the old
// fit and the proportion setting, and ShowFitBoxes then sets both ticks from it, so a tick that
// the rules do not accept is taken back on screen.
void CDialogBatchProcessResize::ClickWidthBox() {
    if (m_changing) return;
    if (ready) m_work.SetFit(FitAfterWidthBox(m_work.GetFit(), m_work.GetAspectHandling()));
    ShowFitBoxes();
    EnableEdits();
    OnChanged();
}

void CDialogBatchProcessResize::ClickHeightBox() {
    if (m_changing) return;
    if (ready) m_work.SetFit(FitAfterHeightBox(m_work.GetFit(), m_work.GetAspectHandling()));
    ShowFitBoxes();
    EnableEdits();
    OnChanged();
}

// Takes a changed edit into the record. Typed values are first checked against the spin by
// CheckEdit; values from StepSpin and LeaveEdit arrive with m_fromSpin set and are taken as they
// are. m_changing stays true meanwhile, so rewriting an edit here does not come back in.
void CDialogBatchProcessResize::OnEditChanged(int editId) {
    if (m_changing || !ready) return;
    m_changing = true;
    CNumericEdit* edit = GetEdit(editId);
    const double typed = edit->GetValue();
    const int type = m_work.GetType();
    const bool fromSpin = m_fromSpin;
    // The mark is used up by this one change, so a later change that is typed gets the full check
    // again.
    m_fromSpin = false;
    if (editId == kMegapixelEdit) {
        if (type == Resize::kMegapixels)
            m_work.SetMegapixels(fromSpin ? typed : CheckEdit(edit, kMegapixelSpin, typed, 0.1, kMegapixelSpinMaximum));
    } else if (type != Resize::kMegapixels) {
        const bool width = editId == kWidthEdit;
        const int spin = width ? kWidthSpin : kHeightSpin;
        const double step = ResizeStep(type, m_work.GetPrintUnit());
        const double value = fromSpin ? typed : CheckEdit(edit, spin, typed, step, ResizeSpinMaximum(type));
        // The cast truncates, so a tiny amount is added first: 0.3 / 0.1 gives 2.9999999999999996,
        // which would become position 2 instead of 3.
        if (fromSpin) Spin(spin)->SetValue(int(value / step + 1e-9));
        switch (type) {
        case Resize::kPercent:
            width ? m_work.SetPercentWidth(value) : m_work.SetPercentHeight(value);
            // Keeping the proportion, one percentage holds both ways.
            if (m_work.GetAspectHandling() == Resize::kOriginal) {
                width ? m_work.SetPercentHeight(value) : m_work.SetPercentWidth(value);
                CNumericEdit* other = width ? m_height : m_width;
                SetEditQuietly(other, value, ValueDecimals());
                // One spin position stands for one percent here, and fractions are dropped: 62.5
                // percent puts the other spin at 62.
                Spin(width ? kHeightSpin : kWidthSpin)->SetValue(int(value + 1e-9));
            }
            break;
        case Resize::kPixelDimensions:
            // Pixel sizes are whole numbers in the record; the cast drops a fraction, so 800.7
            // would be stored as 800.
            width ? m_work.SetPixelWidth(int32_t(value)) : m_work.SetPixelHeight(int32_t(value));
            break;
        default: width ? m_work.SetPrintWidth(value) : m_work.SetPrintHeight(value); break;
        }
    }
    m_changing = false;
    OnChanged();
}

// Moves a value one step up (change 1) or down (-1). The new value is written into the edit, whose
// change event runs OnEditChanged and so updates the record. Returns false, with nothing changed,
// for an unknown spin, a tab that is not ready or a step that gives no value.
bool CDialogBatchProcessResize::StepSpin(int spinId, int change) {
    wxSpinButton* spin = Spin(spinId);
    if (!spin || !ready) return false;
    // The megapixel spin has its type fixed by its id; the width and height spins share theirs
    // with the record.
    const int type = spinId == kMegapixelSpin ? int(Resize::kMegapixels) : m_work.GetType();
    const std::optional<double> value = SpinStepValue(type, m_work.GetPrintUnit(), spin->GetValue(), change);
    if (!value) return false;
    CNumericEdit* edit = GetEdit(spinId == kMegapixelSpin ? kMegapixelEdit : spinId == kWidthSpin ? kWidthEdit
                                                                                                : kHeightEdit);
    m_fromSpin = true;
    const int decimals = type == Resize::kMegapixels ? 1 : ValueDecimals();
    const double scale = std::pow(10.0, decimals);
    edit->SetValue(std::floor(*value * scale + 0.5) / scale);
    // Cleared here as well, in case the edit raised no change event; a mark left standing would
    // let the next typed value skip its check.
    m_fromSpin = false;
    // OnEditChanged moves just the width and height spins for a stepped value, so the megapixel
    // position is set here, 1.1 giving 11.
    if (spinId == kMegapixelSpin) spin->SetValue(int(*value / 0.1 + 1e-9));
    return true;
}

void CDialogBatchProcessResize::LeaveEdit(int editId) {
    CNumericEdit* edit = GetEdit(editId);
    // This runs some time after the focus was lost. By then another type may have hidden the edit,
    // and its old number must not be written into the new type's values.
    if (!edit || !ready || !edit->IsShown()) return;
    const int type = editId == kMegapixelEdit ? int(Resize::kMegapixels) : m_work.GetType();
    const double clamped = ClampOnLeave(type, m_work.GetPrintUnit(), edit->GetValue());
    // Written back also when unchanged, through the edit's handler.
    m_fromSpin = true;
    const double scale = std::pow(10.0, editId == kMegapixelEdit ? 1 : ValueDecimals());
    edit->SetValue(std::floor(clamped * scale + 0.5) / scale);
    m_fromSpin = false;
}

void CDialogBatchProcessResize::OnResolutionText(const wxString& text) {
    if (!ready || m_changing) return;
    // Runs on each keystroke, so half-typed text arrives too; ParseResolution turns whatever is
    // there into the number to store.
    m_work.SetPrintResolution(ParseResolution(text.ToStdWstring()));
    OnChanged();
}

// Exchanges the two sizes of the current type, so 1600 by 900 becomes 900 by 1600; the sizes of
// the other types and the fit stay as they are. Megapixels have no sides to exchange and merely
// get a refresh.
void CDialogBatchProcessResize::Swap() {
    if (!ready) return;
    switch (m_work.GetType()) {
    case Resize::kPercent: {
        const double width = m_work.GetPercentWidth();
        m_work.SetPercentWidth(m_work.GetPercentHeight());
        m_work.SetPercentHeight(width);
        break;
    }
    case Resize::kPixelDimensions: {
        const int32_t width = m_work.GetPixelWidth();
        m_work.SetPixelWidth(m_work.GetPixelHeight());
        m_work.SetPixelHeight(width);
        break;
    }
    case Resize::kPrintDimensions: {
        const double width = m_work.GetPrintWidth();
        m_work.SetPrintWidth(m_work.GetPrintHeight());
        m_work.SetPrintHeight(width);
        break;
    }
    default: OnChanged(); return;
    }
    ReloadWorking();
}

void CDialogBatchProcessResize::ShowPresetsMenu() {
    const auto presets = ResizePresets(m_work.GetType());
    wxMenu menu;
    // Menu ids start at 1, so preset 0 has id 1; ChoosePreset gets the id less one.
    for (size_t i = 0; i < presets.size(); ++i) menu.Append(int(i) + 1, presets[i].text);
    const int chosen = m_presets->GetPopupMenuSelectionFromUser(menu, wxPoint(0, m_presets->GetSize().y));
    // A menu closed without a choice returns wxID_NONE, which is negative and is dropped here.
    if (chosen >= 1) ChoosePreset(chosen - 1);
}

void CDialogBatchProcessResize::ChoosePreset(int index) {
    // The list is fetched again, so the index must come from the list for the same type; one
    // outside it is ignored.
    const auto presets = ResizePresets(m_work.GetType());
    if (!ready || index < 0 || index >= int(presets.size())) return;
    ApplyResizePreset(m_work, presets[size_t(index)]);
    ReloadWorking();
}

void CDialogBatchProcessResize::ResetControls() {
    if (!ready) return;
    m_work.SetDefaults();
    ReloadWorking();
}

void CDialogBatchProcessResize::ReloadWorking() {
    // The controls show the working record again; the refresh comes once the tab is ready, so
    // that the host's store takes the new values.
    LoadFromOperation(&m_work, 1);
    OnChanged();
}

// ---------------------------------------------------------------- store, refresh, tool

void CDialogBatchProcessResize::StoreToOperation(CBatchProOperation* operation) {
    // Stores the tab's values in the given operation. It does nothing for another kind of
    // operation.
    CTabFilterPageEx::StoreToOperation(operation);
    auto* record = dynamic_cast<CBatchProResize*>(operation);
    // Values the tab shows while it fills its controls are the record's own: nothing to store.
    if (!record || !ready || record == &m_work) return;
    // Whether the operation is enabled belongs to the record, not to this tab. Its flag is taken
    // over first, so that copying m_work back cannot switch the operation on or off.
    m_work.SetEnabled(record->IsEnabled());
    record->CopyFrom(&m_work);
    test_events::Event("batch resize stored")
        .Add("type", m_work.GetType())
        .Add("fit", m_work.GetFit())
        .Add("percent", int(m_work.GetPercentWidth()))
        .Add("width", m_work.GetPixelWidth())
        .Add("height", m_work.GetPixelHeight())
        .Add("workable", !m_resultMarked);
}

void CDialogBatchProcessResize::OnChanged() {
    // Several changes within the interval give one refresh.
    if (ready) m_timer.StartOnce(10);
}

void CDialogBatchProcessResize::OnTimer(wxTimerEvent&) {
    m_timer.Stop();
    // A load may have begun since the timer was started; it brings the controls up to date itself.
    if (!ready) return;
    ShowResult();
    // The result text is kept current on a hidden tab as well, but the preview and the view tool
    // are left to the tab on show.
    if (!IsShown()) return;
    if (m_host) m_host->UpdatePreview(0);
    PlaceTool();
}

// Works out the size the run would give for the host's input. With no host, or an input of zero
// width or height, the text is empty and nothing is marked. m_resultMarked is also reported by
// StoreToOperation, so it holds the state of the last call.
void CDialogBatchProcessResize::ShowResult() {
    IBatchProcessHostCB* batchHost = GetBatchHost();
    SIZE input{0, 0};
    if (batchHost) batchHost->GetInputSize(input);
    wxString text;
    m_resultMarked = false;
    if (input.cx > 0 && input.cy > 0) {
        const ResizeOutcome outcome = ResizeOutcomeFor(m_work, input);
        m_resultMarked = !outcome.workable;
        text = outcome.workable ? wxString::Format(L"%ld \u00D7 %ld \u2192 %ld \u00D7 %ld pixels", long(input.cx),
                                                   long(input.cy), long(outcome.canvas.cx), long(outcome.canvas.cy))
                                : wxString(L"Too large: no picture can be this size");
    }
    m_result->SetForegroundColour(m_resultMarked ? wxColour(200, 40, 40) : GetForegroundColour());
    m_result->SetLabel(text);
    m_result->SetToolTip(m_resultMarked ? L"The run would fail on this size; choose a smaller one" : L"");
}

wxString CDialogBatchProcessResize::GetResultText() const { return m_result->GetLabel(); }

// Asks the host to create the resize tool, attaches the tab to it and hands it the current sizes.
// Without a host there is no tool to create.
void CDialogBatchProcessResize::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(kResizeToolId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        // Attached before the pointer is kept, so a tool held in m_tool by this method is one this
        // tab observes.
        tool->Attach(this);
        m_tool = tool;
    }
    PlaceTool();
}

void CDialogBatchProcessResize::OnDeactivate() {
    CTabFilterPageEx::OnDeactivate();
    // The pointer is dropped after the base class has finished, so the tab does not go on using a
    // tool after it was left.
    m_tool = nullptr;
}

// An existing tool just gets the current sizes again; if there is none, the activation is run to
// obtain one.
void CDialogBatchProcessResize::RefreshViewTool() {
    if (GetTool())
        PlaceTool();
    else
        OnActivate();
}

void CDialogBatchProcessResize::PlaceTool() {
    // The cast gives null for a missing tool and for one that does not take resize sizes, and the
    // method then does nothing.
    auto* target = dynamic_cast<IBatchResizeToolTarget*>(GetTool());
    IBatchProcessHostCB* batchHost = GetBatchHost();
    if (!target || !batchHost || !m_host) return;
    SIZE input{0, 0};
    batchHost->GetInputSize(input);
    CDIBPtr preview;
    m_host->GetDisplayImage(&preview, 0);
    SIZE frame{0, 0}, image{0, 0};
    // frame is the whole new canvas and image the picture within it; they differ when bars are
    // added. If no target size can be worked out, the tool keeps what it was last given.
    if (m_work.GetTargetSize(input.cx, input.cy, &frame, &image))
        target->SetSizes(preview, input, frame, image, m_work.GetBarColor());
}
