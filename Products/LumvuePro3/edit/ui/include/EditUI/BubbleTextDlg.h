// The editor's text page: the user types a text, chooses its font, style, size, colour, opacity
// and blend mode, and decorates it with an image effect, a drop shadow and a bevel, or puts it in
// a speech or thought balloon. The page does not draw the preview: the text tool on the edit view
// renders the layer and lets the user move and resize it. Changes are gathered by a 10 ms timer
// into one record for the tool; a render under way stops as soon as a newer change waits. Applying
// lays the text and its shadow on the picture at full size. Values and record: Edit/BubbleTextModel.h.
#pragma once

#include <array>
#include <memory>

#include <wx/timer.h>

#include "Edit/BubbleTextModel.h"
#include "Edit/BubbleTextRenderer.h"
#include "EditUI/BubbleTextPainter.h"
#include "EditUI/TabFilterPage.h"

class CAngleControl;
class CBubbleTextTool;
class CColorPicker;
class CFancySlider;
class CFlatComboBox;
class CFontComboBox;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CBubbleTextDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26028;
    static constexpr int kText = 26741, kFont = 26751, kBold = 26757, kItalic = 26749, kUnderline = 26755;
    static constexpr int kLeft = 26758, kCentre = 26759, kRight = 26762, kTextColour = 26427;
    static constexpr int kSize = 26761, kOpacity = 26760, kBlend = 26416;
    static constexpr int kApplyEffect = 26887, kApplyShadow = 26889, kApplyBevel = 26893, kApplyBubble = 26872;
    static constexpr int kEffectButton = 26891, kShadowButton = 26892, kBevelButton = 26894, kFrame = 26873;
    static constexpr int kEffectList = 26415, kSetting1 = 26870, kSetting2 = 26871, kEffectAngle = 26744;
    static constexpr int kEffectOption = 26882, kDistance = 26884, kShadowOpacity = 26885, kShadowBlur = 26888;
    static constexpr int kLightAngle = 26746, kThin = 26895, kElevation = 26897, kWeight = 26898;
    static constexpr int kStyle1 = 26880, kStyle2 = 26881, kBorder = 26877, kStem = 26878, kStemAngle = 26743;
    static constexpr int kBorderColour = 26426, kFillColour = 26428, kFit = 26883;
    static constexpr UINT kName = 26651, kDescription = 26743, kStartText = 26900;
    static constexpr int kHelp = 13000;
    enum Panel { kNoPanel, kBubblePanel, kEffectPanel, kShadowPanel, kBevelPanel };

    CBubbleTextDlg();
    ~CBubbleTextDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    // The preview is the tool's layer: no preview image (0), so that the view keeps showing the
    // layer stack. Applying (options 2) lays the text on the picture.
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Reset() override;
    // No text, nothing to apply.
    int HasEffect(int flag) override;
    int GetHelpId() override { return kHelp; }
    // Event 0 of the tool: the user moved or resized the text.
    void Update(int code, void* data) override;

    void ApplySettingsText(const std::wstring& text);
    BubbleTextControls GetValues() const;
    void SetValues(const BubbleTextControls& values);
    // The record handed to the tool and applied: the controls with the text's placeholders filled in.
    BubbleTextParams BuildRecord() const;
    // Every control change: the change waits, and the timer (when a tool listens) starts again.
    void ScheduleChange();
    // The timer's work: the waiting change goes to the tool as one record.
    void HandChangeToTool();
    bool IsChangePending() const { return m_pending; }
    CBubbleTextTool* GetTextTool() const;
    Panel GetShownPanel() const { return m_shown; }
    wxTimer& GetChangeTimer() { return m_timer; }
    CFancySlider* GetSlider(int id) const;
    wxWindow* GetControl(int id) const { return FindWindow(id); }
    // The applying step's renderer draws through this painter (a test counts or interrupts it).
    void SetApplyPainter(IBubbleTextPainter* painter);

private:
    static int Progress(void* context, int done, int total);
    void ShowPanel(Panel panel);
    Panel ChoosePanel() const;
    void BubbleStep();
    void ApplyBoxChanged(int id);
    void ShowEffect();
    void OnControl(wxEvent& event);

    BubbleTextControls m_values;  // while the window does not exist
    BubbleEffectPanel m_effectPanel;
    CBubbleTextPainter m_painter;
    IBubbleTextPainter* m_applyPainter = &m_painter;
    wxTimer m_timer;
    bool m_pending = false, m_applying = false, m_quiet = false;
    Panel m_shown = kNoPanel;
    wxTextCtrl* m_text = nullptr;
    CFontComboBox* m_font = nullptr;
    wxCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    wxRadioButton *m_justify[3] = {};
    CColorPicker *m_textColour = nullptr, *m_borderColour = nullptr, *m_fillColour = nullptr;
    CFlatComboBox *m_blend = nullptr, *m_effectList = nullptr;
    wxCheckBox *m_applyEffect = nullptr, *m_applyShadow = nullptr, *m_applyBevel = nullptr, *m_applyBubble = nullptr;
    wxCheckBox *m_effectOption = nullptr, *m_fit = nullptr;
    wxButton *m_effectButton = nullptr, *m_shadowButton = nullptr, *m_bevelButton = nullptr;
    wxStaticBox* m_frame = nullptr;
    wxStaticText* m_effectCaption = nullptr;
    CAngleControl *m_effectAngle = nullptr, *m_lightAngle = nullptr, *m_stemAngle = nullptr;
    wxRadioButton *m_style1 = nullptr, *m_style2 = nullptr;
    std::array<CFancySlider*, 12> m_sliders{};
};

void RegisterBubbleTextPage();
