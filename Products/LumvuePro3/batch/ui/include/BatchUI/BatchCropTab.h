// The crop operation's tab: a proportion (print sizes, screen shapes or a custom ratio) and an
// orientation; every picture of the run is cut to the largest centred rectangle of it. While the
// tab is shown the preview keeps the uncropped picture and the crop tool marks the rectangle.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <wx/timer.h>

#include "BatchUI/TabFilterPageEx.h"
#include "Edit/FilterCB.h"

class CBatchCrop;
class wxChoice;
class wxRadioButton;
class wxScrolledWindow;
class wxStaticText;

class CDialogBatchCrop : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10605, kProportionList = 10719, kReset = 10712, kRefreshTimer = 2300;
    static constexpr std::array<int, 3> kOrientationIds{11019, 11021, 11022};  // as image, landscape, portrait
    static constexpr UINT kTitle = 10628, kCustomText = 26657;
    static constexpr int kHelp = 1600;
    static constexpr ToolGuid kCropToolId{0xF3CD01D5, 0x9B5B, 0x4E68, {0x95, 0xCE, 0x92, 0x24, 0xBD, 0x8D, 0xDD, 0xC0}};

    CDialogBatchCrop();
    ~CDialogBatchCrop() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    int HasPreviewTool() override { return 1; }
    int PreviewShowsResult() override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void RefreshViewTool() override;

    // What the user does: pick a row of the list (the custom row asks for its ratio), an
    // orientation (14, 15, 16), or reset.
    void SelectProportion(int id);
    void SelectOrientation(int orientation);
    void ResetControls();
    // The custom ratio dialog, replaceable by tests: true with the new parts on OK.
    using RatioAsker = std::function<bool(wxWindow* parent, int& width, int& height)>;
    static RatioAsker SetRatioAsker(RatioAsker asker);

    // The crop rectangle of the settings on show over the preview, in preview pixels; nothing
    // without a preview or when the settings give no rectangle. The crop tool is given this.
    std::optional<RECT> PreviewCropRect();
    // Whether the settings on show give a rectangle (a custom ratio with a part of 0 does not).
    bool HasValidProportion() const;
    wxChoice* GetProportionList() const { return m_list; }
    wxRadioButton* GetOrientationButton(int orientation) const;
    int GetCustomWidth() const { return m_customWidth; }
    int GetCustomHeight() const { return m_customHeight; }

private:
    void FillList();
    void ShowDefaults();
    void SetCustomItemText();
    void OnChanged();
    void OnTimer(wxTimerEvent& event);
    void PlaceTool();
    void ShowValidity();
    void FillRecord(CBatchCrop& crop) const;

    wxScrolledWindow* m_body = nullptr;  // the controls, scrolled when the tab area is lower
    wxChoice* m_list = nullptr;
    std::array<wxRadioButton*, 3> m_orientation{};
    wxStaticText* m_invalid = nullptr;
    wxTimer m_timer;
    int32_t m_customWidth = 1, m_customHeight = 1;
    bool m_toolPlaced = false;
};
