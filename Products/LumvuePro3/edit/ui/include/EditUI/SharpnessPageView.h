// What the sharpness group's pages of the sharpness module share around the settings record each
// edits: the filter the page keeps for its life (so that its work is made again only when the
// preview's scale, region or picture change), the quiet spell while the page sets its own
// controls, the preview's refresh, the reset button, the point tool, the tab's texts, the settings
// text of presets read and written through the module's codec, and the render through the
// module's entry of the page's operation. A page adds its controls and the hooks to its record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "EditUI/TabFilterPage.h"

class CImageFilter;
class CSubject;
class CSurveyButton;

// The string ids and the descriptor of a page's tab.
struct SharpnessPageTexts {
    UINT tab = 0, title = 0, description = 0;
    uint32_t tabFlags = 0, tabKind = 0;
};

class CSharpnessPageView : public CTabFilterPage {
public:
    ~CSharpnessPageView() override;

    int CreatePage(wxWindow* parent) override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    // A preset's settings text; a text that is not one leaves the values as they are.
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    // The reset button's work: the record's reset values shown and previewed.
    void Reset() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    // A new picture: the kept work belongs to the old one.
    void OnImageChanged() override;
    // Puts another filter in the page's place (tests count what the page asks of it).
    void SetKeptFilter(std::unique_ptr<CImageFilter> filter);

protected:
    CSharpnessPageView(int templateId, const SharpnessPageTexts& texts, std::unique_ptr<CImageFilter> filter);

    // The page's record: read from a settings text (false when it is not one), written to one,
    // set to its reset values, and shown in the page's controls.
    virtual bool ReadSettings(const std::wstring& text) = 0;
    virtual std::wstring WriteSettings() const = 0;
    virtual void ResetSettings() = 0;
    virtual void ShowSettings() = 0;
    // The module's render of the page's record with the kept filter; `keep` when the request is
    // the last one again.
    virtual CDIBPtr RenderWithKeptFilter(CImageFilter& filter, bool keep, const CDIBPtr& source, int numerator,
                                         int denominator, PixelProgressFunc callback, void* context) = 0;
    // The preview again, unless the page is setting its own controls.
    void Refresh0();
    // The Reset button with its right edge at `right` (its tip the string `tip`, none for 0); it
    // calls Reset.
    void AddResetButton(int id, int right, int top, int height, UINT tip);
    // The point tool, made by the host and observed by the page; null when the host made none.
    CSubject* AttachPointTool();

    // Set while the page sets its own controls: their notices change nothing.
    bool m_quiet = false;
    CSurveyButton* m_reset = nullptr;

private:
    SharpnessPageTexts m_texts;
    std::unique_ptr<CImageFilter> m_filter;
};
