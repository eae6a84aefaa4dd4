// The red-eye page: the view's red-eye tool marks the eye a click finds; the page corrects the
// pupils inside the mark with a strength and an eye colour, and remembers both per user.
// Choices, text and correction: Edit/RedEyePageModel.h.
#pragma once

#include <array>
#include <functional>

#include "Edit/RedEyePageModel.h"
#include "EditUI/RedeyeTool.h"
#include "EditUI/TabFilterPage.h"

class CFlatComboBox;
class CSafeFancySlider;
class CSurveyButton;
class wxCheckBox;

class CRedeyeDlgManual : public CTabFilterPage {
public:
    static constexpr double kStatusSeconds = 3;
    static constexpr int kTemplate = 26023;
    static constexpr int kAmount = 26363, kColour = 26369, kOutline = 26407, kReset = 26430;
    static constexpr UINT kName = 26621, kAmountCaption = 26723, kHelp = 12300;
    static constexpr ToolGuid kToolId = CRedeyeTool::kId;

    CRedeyeDlgManual();
    ~CRedeyeDlgManual() override;

    // Formats 40 and 48 only.
    static bool IsAvailable(int pixelFormat) { return pixelFormat == 40 || pixelFormat == 48; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    void OnActivate() override;
    void Reset() override;
    int HasEffect(int flag) override;
    int HasPresets() override { return 0; }
    void OnImageChanged() override;
    // The tool's word to the user (nothing found where the click was) shows over the picture:
    // the page has no line of its own for it.
    void SetStatusText(std::wstring text) override;
    int GetHelpId() override { return int(kHelp); }
    void Update(int, void*) override {}

    void ApplySettingsText(const std::wstring& text);
    RedEyeChoices GetChoices() const;
    // The colour list's choice as a user makes it: the custom entry asks for a colour first.
    void ChooseColourIndex(int index);
    // The reset button.
    void ResetChoices();
    // Asks for the custom colour; false when the user cancels. The colour dialog by default.
    using ColourChooser = std::function<bool(COLORREF& colour)>;
    void SetColourChooser(ColourChooser chooser) { m_chooser = std::move(chooser); }

    CSafeFancySlider* GetAmountSlider() const { return m_amount; }
    CFlatComboBox* GetColourList() const { return m_colour; }
    wxCheckBox* GetOutlineBox() const { return m_outline; }

private:
    IRedEyeMarkTool* MarkTool() const;
    void AttachTool();
    void OnControl(wxEvent& event);

    RedEyeChoices m_choices;  // until the window exists, and the custom colour always
    std::array<COLORREF, 16> m_customColours{};
    ColourChooser m_chooser;
    CSafeFancySlider* m_amount = nullptr;
    CFlatComboBox* m_colour = nullptr;
    wxCheckBox* m_outline = nullptr;
    CSurveyButton* m_reset = nullptr;
};

void RegisterRedeyePage();
