// The user-defined group's only page: a convolution with a kernel of the user's own, typed into a
// 7 x 7 grid of whole numbers with a divisor and an offset, or filled from the 33 built-in kernels
// of its list; the label beside the grid shows the size the non-zero cells give. The grid, kernel
// text, settings and render live in UserConvolutionPage (Edit).
#pragma once

#include <array>
#include <string>

#include "Edit/UserConvolutionPage.h"
#include "EditUI/TabFilterPage.h"

class CFlatComboBox;
class CNumEdit;
class CSurveyButton;
class CVykButtonST;
class wxStaticText;

class CUserDefinedConvolutionDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26034;
    static constexpr int kFirstCell = 26513;  // the cell of row r, column c is kFirstCell + 7 r + c
    static constexpr int kDivisor = 26501, kOffset = 26502, kSizeLabel = 26504, kKernelList = 26481;
    static constexpr int kClear = 26503, kReset = 26430;
    static constexpr UINT kTitleText = 26764, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 7, kTabKind = 7;

    CUserDefinedConvolutionDlg();
    ~CUserDefinedConvolutionDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override;
    int GetHelpId() override { return 12922; }
    static bool SupportsFormat(int) { return true; }

    const ConvolutionPreset& GetKernel() const { return m_kernel; }
    CNumEdit* GetCell(int row, int column) const { return m_cells[size_t(row * kConvolutionGridSide + column)]; }
    CNumEdit* GetDivisorEdit() const { return m_divisor; }
    CNumEdit* GetOffsetEdit() const { return m_offset; }
    wxStaticText* GetSizeLabel() const { return m_sizeLabel; }
    CFlatComboBox* GetKernelList() const { return m_list; }
    // The list's work: the built-in kernel at `position` into the grid.
    void ChooseListKernel(int position);
    // The clear button's work: every cell 0, divisor 1 and offset 0; the name stays.
    void ClearGrid();

private:
    void Refresh0();
    void ReadGrid();
    void ShowKernel();
    void ShowGrid(const ConvolutionGrid& grid);
    void NoteKernel() const;
    void NotePlace();

    ConvolutionPreset m_kernel;
    std::array<ConvolutionPreset, kConvolutionListCount> m_listKernels{};
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    std::array<CNumEdit*, kConvolutionGridCells> m_cells{};
    CNumEdit* m_divisor = nullptr;
    CNumEdit* m_offset = nullptr;
    wxStaticText* m_sizeLabel = nullptr;
    CFlatComboBox* m_list = nullptr;
    CVykButtonST* m_clear = nullptr;
    CSurveyButton* m_reset = nullptr;
    wxPoint m_notedCell, m_notedDivisor;  // where the test event log last placed them
    bool m_filling = false;  // the page writes the grid: its change notices are not edits
};

// Registers "CUserDefinedConvolutionDlg" with the page factory; the program calls it once at start.
void RegisterUserDefinedConvolutionPage();
