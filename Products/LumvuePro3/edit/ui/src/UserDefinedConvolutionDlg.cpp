/*
 * Builds the filter page on which a convolution kernel is typed in as a grid of whole numbers with
 * a divisor and an offset, or taken from a list. m_kernel is the record that the settings and
 * RenderFilteredImage use; ReadGrid fills it from the fields and ShowGrid writes fields from a
 * grid. While m_filling is set, text events are ignored and Refresh0 asks for no preview, so code
 * that fills the fields sets it, then clears or restores it before its own Refresh0.
 */
#include "EditUI/UserDefinedConvolutionDlg.h"

#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/PagePresets.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

namespace {

// The grid fits the edit panel's column as the other pages' 256-pixel controls do.
constexpr int kLeft = 14, kCell = 31, kCellGap = 4, kRow = 24, kGap = 10, kLabel = 48, kNumber = 40;
constexpr int kMinusSign = 2;  // the numeric edit's flag for whole numbers that may be negative

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

wxString Number(int value) { return wxString::Format("%d", value); }

}  // namespace

CUserDefinedConvolutionDlg::CUserDefinedConvolutionDlg() : CTabFilterPage(kTemplate) {}

CUserDefinedConvolutionDlg::~CUserDefinedConvolutionDlg() = default;

int CUserDefinedConvolutionDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CUserDefinedConvolutionDlg::OnInitDialog() {
    // Held until the controls are complete, so that filling them asks the host for nothing.
    m_filling = true;
    int top = HasPresets() ? 60 : 10;
    m_listKernels = ConvolutionListRecords();
    // The gap after the last column is taken off again: a side of 3 would give 3 * 35 - 4 = 101.
    const int gridWidth = kConvolutionGridSide * (kCell + kCellGap) - kCellGap;
    m_list = new CFlatComboBox;
    m_list->Create(this, kKernelList, wxPoint(kLeft, top), wxSize(gridWidth, kRow));
    if (!IsThemed()) m_list->SetFlat(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    m_list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The names are char16_t text, copied unit by unit because wchar_t need not have the same
    // width.
    for (const ConvolutionPreset& kernel : m_listKernels)
        m_list->Append(wxString(std::wstring(kernel.name, kernel.name + std::char_traits<char16_t>::length(kernel.name))));
    top += kRow + kGap;
    for (int r = 0; r < kConvolutionGridSide; ++r) {
        for (int c = 0; c < kConvolutionGridSide; ++c) {
            auto* cell = new CNumEdit(kMinusSign);
            // Cell ids, m_cells and the grid's cells share one numbering, row by row from the top
            // left.
            cell->Create(this, kFirstCell + r * kConvolutionGridSide + c, "0",
                         wxPoint(kLeft + c * (kCell + kCellGap), top), wxSize(kCell, kRow), wxTE_RIGHT);
            m_cells[size_t(r * kConvolutionGridSide + c)] = cell;
        }
        top += kRow + kCellGap;
    }
    // The last row left just the 4-pixel cell gap below it; this widens it to the 10 pixels used
    // between the blocks.
    top += kGap - kCellGap;
    auto addNumber = [&](int id, const char* caption, int left) {
        // The control's id is also its caption's string id; the English caption stands in when the
        // resource has no text.
        new wxStaticText(this, wxID_ANY, Text(UINT(id)).empty() ? wxString(caption) : Text(UINT(id)),
                         wxPoint(left, top + 4), wxSize(kLabel, kRow));
        auto* edit = new CNumEdit(kMinusSign);
        edit->Create(this, id, "", wxPoint(left + kLabel, top), wxSize(kNumber, kRow), wxTE_RIGHT);
        return edit;
    };
    m_divisor = addNumber(kDivisor, "Divisor", kLeft);
    m_offset = addNumber(kOffset, "Offset", kLeft + kLabel + kNumber + kGap);
    // Without wxST_NO_AUTORESIZE the label would shrink to each new text and lose its right
    // alignment.
    m_sizeLabel = new wxStaticText(this, kSizeLabel, " ", wxPoint(kLeft + gridWidth - 36, top + 4), wxSize(36, kRow),
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    top += kRow + kGap;
    m_clear = new CVykButtonST;
    m_clear->Create(this, kClear, Text(kClear), wxPoint(kLeft, top), wxSize(80, kRow));
    ApplyThemeToButton(m_clear, 0, false);
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + gridWidth - 64, top), wxSize(64, kRow));
    ApplyThemeToButton(m_reset, 0, false);
    SetMinSize(wxSize(kLeft + gridWidth + kLeft, top + kRow + kLeft));

    for (CNumEdit* cell : m_cells)
        cell->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (m_filling) return;
            // The whole grid is read for one changed cell, because the kernel's size depends on
            // where the other cells are filled.
            ReadGrid();
            Refresh0();
        });
    for (CNumEdit* edit : {m_divisor, m_offset})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (m_filling) return;
            // The divisor and the offset do not affect the size, so they go straight into the
            // kernel and the cells are not read again.
            m_kernel.divisor = ConvolutionCellNumber(m_divisor->GetValue().ToStdWstring());
            m_kernel.offset = ConvolutionCellNumber(m_offset->GetValue().ToStdWstring());
            NoteKernel();
            Refresh0();
        });
    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseListKernel(m_list->GetSelection()); });
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ClearGrid();
        m_list->SetSelection(wxNOT_FOUND);
        Refresh0();
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    if (test_events::Enabled()) Bind(wxEVT_IDLE, [this](wxIdleEvent&) { NotePlace(); });

    ShowGrid(ConvolutionGrid{});
    ReadGrid();
    m_list->SetSelection(wxNOT_FOUND);
    m_filling = false;
    // Has to follow the reset of m_filling, or it would do nothing.
    Refresh0();
}

void CUserDefinedConvolutionDlg::Refresh0() {
    if (!m_filling && m_host) m_host->UpdatePreview(0);
}

void CUserDefinedConvolutionDlg::ShowGrid(const ConvolutionGrid& grid) {
    // The old value is put back at the end and not simply false, since callers such as
    // ChooseListKernel still need their own guard afterwards.
    const bool filling = m_filling;
    m_filling = true;
    for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i]->ChangeValue(Number(grid.cells[i]));
    m_divisor->ChangeValue(Number(grid.divisor));
    m_offset->ChangeValue(Number(grid.offset));
    m_filling = filling;
}

void CUserDefinedConvolutionDlg::ReadGrid() {
    ConvolutionGrid grid;
    for (size_t i = 0; i < m_cells.size(); ++i) grid.cells[i] = ConvolutionCellNumber(m_cells[i]->GetValue().ToStdWstring());
    grid.divisor = ConvolutionCellNumber(m_divisor->GetValue().ToStdWstring());
    grid.offset = ConvolutionCellNumber(m_offset->GetValue().ToStdWstring());
    ReadConvolutionGrid(grid, m_kernel);
    // The size is known only after ReadConvolutionGrid has filled the kernel.
    m_sizeLabel->SetLabel(ConvolutionSizeText(m_kernel.size));
    NoteKernel();
}

void CUserDefinedConvolutionDlg::NoteKernel() const {
    test_events::Event("convolution kernel").Add("size", m_kernel.size).Add("divisor", m_kernel.divisor);
}

void CUserDefinedConvolutionDlg::NotePlace() {
    // The page moves as the host scrolls: the test event log says where the centre cell and the
    // divisor are on the frame, each time they move.
    if (!IsShownOnScreen()) return;
    const wxPoint cell = MiddleOnFrame(GetCell(kConvolutionGridSide / 2, kConvolutionGridSide / 2));
    const wxPoint divisor = MiddleOnFrame(m_divisor);
    if (cell == m_notedCell && divisor == m_notedDivisor) return;
    m_notedCell = cell;
    m_notedDivisor = divisor;
    test_events::Event("convolution page placed")
        .Add("cellX", cell.x)
        .Add("cellY", cell.y)
        .Add("divisorX", divisor.x)
        .Add("divisorY", divisor.y);
}

void CUserDefinedConvolutionDlg::ShowKernel() {
    if (!m_list) return;
    // Read back, a kernel whose outer rows and columns are zero shows its smaller size.
    ShowGrid(GridOfConvolution(m_kernel));
    ReadGrid();
}

void CUserDefinedConvolutionDlg::ClearGrid() {
    if (!m_list) return;
    ShowGrid(ConvolutionGrid{});
    ReadGrid();
}

void CUserDefinedConvolutionDlg::ChooseListKernel(int position) {
    if (position < 0 || position >= kConvolutionListCount || !m_list) return;
    const bool filling = m_filling;
    m_filling = true;
    // Clearing also overwrites m_kernel through ReadGrid, so the list's kernel must be assigned
    // after it.
    ClearGrid();
    m_kernel = m_listKernels[size_t(position)];
    ShowKernel();
    m_list->SetSelection(position);
    m_filling = filling;
    Refresh0();
}

int CUserDefinedConvolutionDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Until the host is set here, Refresh0 asks for no preview.
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CUserDefinedConvolutionDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CUserDefinedConvolutionDlg::GetSettings(std::wstring& text) { text = WriteUserConvolutionSettings(m_kernel); }

void CUserDefinedConvolutionDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    // A kernel text from outside that breaks the record is refused whole: kernel and list stay.
    if (!ReadUserConvolutionSettings(PresetText(*item), m_kernel)) return;
    // Settings may be loaded before the controls exist; then just the record changes.
    if (m_list) {
        const bool filling = m_filling;
        m_filling = true;
        ShowKernel();
        // The list entry is found by the kernel's name, not by comparing its numbers.
        m_list->SetSelection(ConvolutionListPositionOfName(m_listKernels, m_kernel.name));
        m_filling = filling;
    }
    Refresh0();
}

int CUserDefinedConvolutionDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Held in a member, so that the address passed on stays valid as long as the page.
    m_presetText = DefaultUserConvolutionPreset();
    AddDefaultPresetTexts(list, &kUserConvolutionPresetName, &m_presetText, 1);
    return 1;
}

void CUserDefinedConvolutionDlg::Reset() {
    if (!m_list) return;
    m_filling = true;
    ClearGrid();
    m_list->SetSelection(wxNOT_FOUND);
    // ClearGrid has just written a size into the label, so blanking it must come after.
    m_sizeLabel->SetLabel(" ");
    m_filling = false;
    Refresh0();
}

// The kernel is applied to the whole source; the rectangle and the fraction go only into the
// answer made from the result. A missing destination or source gives 0.
int CUserDefinedConvolutionDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect,
                                                    int numerator, int denominator, PixelProgressFunc callback,
                                                    void* context, int) {
    if (!destination || source.IsNull()) return 0;
    *destination = RenderUserConvolution(source, m_kernel, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}

void RegisterUserDefinedConvolutionPage() {
    // The page is created by this name, with a new object for each request.
    RegisterFilterPage("CUserDefinedConvolutionDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CUserDefinedConvolutionDlg>();
    });
}
