/*
 * Carries what the filter pages built on it share: the host, the tab's texts, the reset button,
 * the point tool and one filter object that lives from render to render. A preset or a reset
 * changes the derived page's settings, then ShowSettings updates its controls and Refresh0 asks
 * the host for a preview. When the host wants the picture, RenderFilteredImage checks whether the
 * request repeats the last one and leaves the rendering to RenderWithKeptFilter.
 */
#include "EditUI/SharpnessPageView.h"

#include "Edit/FilterCB.h"
#include "Edit/FilterTabInfo.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/ImageFilter.h"

CSharpnessPageView::CSharpnessPageView(int templateId, const SharpnessPageTexts& texts,
                                       std::unique_ptr<CImageFilter> filter)
    : CTabFilterPage(templateId), m_texts(texts), m_filter(std::move(filter)) {}

CSharpnessPageView::~CSharpnessPageView() = default;

int CSharpnessPageView::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CSharpnessPageView::SetKeptFilter(std::unique_ptr<CImageFilter> filter) { m_filter = std::move(filter); }

int CSharpnessPageView::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // The host is remembered here; before that, Refresh0 and AttachPointTool do nothing.
    m_host = host;
    FillTabInfo(info, m_texts.tabFlags, m_texts.tabKind, LimitTitle(LoadResourceString(nullptr, m_texts.tab)));
    return 1;
}

std::wstring CSharpnessPageView::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, m_texts.title)); }

std::wstring CSharpnessPageView::GetDescription() {
    return LimitTitle(LoadResourceString(nullptr, m_texts.description));
}

void CSharpnessPageView::GetSettings(std::wstring& text) { text = WriteSettings(); }

void CSharpnessPageView::LoadSettings(CPresetItem* item, int) {
    // A missing item or a text that ReadSettings refuses ends here, with no update of the controls
    // and no new preview.
    if (!item || !ReadSettings(PresetText(*item))) return;
    ShowSettings();
    Refresh0();
}

void CSharpnessPageView::Reset() {
    ResetSettings();
    ShowSettings();
    Refresh0();
}

void CSharpnessPageView::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CSharpnessPageView::AddResetButton(int id, int right, int top, int height, UINT tip) {
    m_reset = new CSurveyButton;
    // The right argument is the button's right edge, and the width is fixed at 64: with an edge at
    // 270 the button starts at 206.
    m_reset->Create(this, id, "Reset", wxPoint(right - 64, top), wxSize(64, height));
    if (IsThemed()) ApplyThemeToButton(m_reset, tip, false);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
}

// Creates the point tool and registers this page with it, which is how picked points reach the
// page's Update. Returns null without a host or when the host has no tool to give, so callers test
// the result, which a dynamic_cast does for them.
CSubject* CSharpnessPageView::AttachPointTool() {
    if (!m_host) return nullptr;
    m_host->CreateTool(CPointSelectTool::kId, nullptr);
    auto* tool = static_cast<CSubject*>(m_host->GetTool());
    if (!tool) return nullptr;
    tool->Attach(this);
    m_tool = tool;
    return tool;
}

void CSharpnessPageView::OnImageChanged() {
    // The key used in RenderFilteredImage is just the image size, which can't tell two pictures of
    // equal size apart, so a change of picture has to be told to the filter here.
    if (m_filter) m_filter->SetKeepState(0);
}

int CSharpnessPageView::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                            int denominator, PixelProgressFunc callback, void* context, int) {
    // Returns 0 and leaves the destination untouched when there is nowhere to write, nothing to
    // read or no filter to use.
    if (!destination || source.IsNull() || !m_filter) return 0;
    const int key = int(source->GetImageSize());
    // Asked before rendering because the answer becomes the keep flag of RenderWithKeptFilter.
    const bool same = IsSameRenderRequest(numerator, denominator, rect, key);
    *destination = RenderWithKeptFilter(*m_filter, same, source, numerator, denominator, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, key);
}
