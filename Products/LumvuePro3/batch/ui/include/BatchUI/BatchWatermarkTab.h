// The image overlay operation's tab: a container of two pages that edit one image overlay record.
// The image page chooses the picture (a file, or the built-in logo "[Lumvue]", from a list of
// recent ones or by browsing), how it turns transparent (its own alpha, or one colour) and whether
// it keeps its proportions; the misc page its opacity, blend mode and where it lands, as pixels or
// percent from one edge of the input. The batch run and the preview lay it with the image overlay
// filter, which reads the same record.
//
// The watermark's size and place are kept in input pixels (the misc page's rectangle): a picture
// loaded takes its own size, the logo a fifth of the input's shorter side, and both are centred.
// While the tab is shown the editor's watermark tool draws the watermark over the preview's input,
// and the user moves and resizes it there: the preview follows the pointer, the misc page's
// place and size follow once the gesture ends.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "BatchOperations/BatchImageOverlay.h"
#include "BatchUI/BatchSubPageContainer.h"
#include "BatchUI/TabFilterPageEx.h"

class CDialogBatchProcessWaterMarkMain;
class CSafeFancySlider;
struct WatermarkDescription;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticBitmap;

// What the two pages share: the container, the help topic, and no view tool of their own.
class CBatchWatermarkSubPage : public CTabFilterPageEx {
public:
    static constexpr int kHelpTopic = 12410;

    CBatchWatermarkSubPage(int templateId, CDialogBatchProcessWaterMarkMain* container)
        : CTabFilterPageEx(templateId), m_container(container) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    int GetHelpContextId() override { return kHelpTopic; }
    void OnDeactivate() override {}

protected:
    // Shows the change on the preview, when the page is not filling its controls.
    void Changed();

    CDialogBatchProcessWaterMarkMain* m_container;
};

// The image page.
class CDialogBatchProcessWatermark : public CBatchWatermarkSubPage {
public:
    static constexpr int kTemplate = 10771;
    static constexpr int kRecentList = 10780, kBrowse = 10781, kThumbnail = 10782, kAlpha = 10783,
                         kColourKey = 10784, kRed = 10785, kGreen = 10786, kBlue = 10787, kAspect = 10788,
                         kReset = 10789;
    static constexpr UINT kTitle = 11000, kBrowseTitle = 26986, kUnreadable = 26988;
    // The thumbnail's longer side at most.
    static constexpr int kThumbnailSide = 64;

    explicit CDialogBatchProcessWatermark(CDialogBatchProcessWaterMarkMain* container)
        : CBatchWatermarkSubPage(kTemplate, container) {}
    ~CDialogBatchProcessWatermark() override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // Alpha on, no transparent colour, black, the built-in logo.
    void Reset() override;

    // What the user does. Choosing a path loads it; a path that cannot be read says so, leaves
    // the list and gives way to the logo. False when the chosen path failed.
    bool ChoosePath(const std::wstring& path);
    void ChooseRecent(int position);
    // The image open dialog; each chosen file that can be read is loaded and listed.
    void Browse();
    void CheckAlpha(bool on);
    void CheckColourKey(bool on);
    void SetKeyColour(int channel, int value);

    const std::wstring& GetPath() const { return m_path; }
    const CBatchImageOverlayImage& GetPicture() const { return m_picture; }
    const std::vector<std::wstring>& GetHistory() const { return m_history; }
    wxChoice* GetRecentList() const { return m_recent; }
    wxStaticBitmap* GetThumbnail() const { return m_thumbnail; }
    wxCheckBox* GetAlphaBox() const { return m_alpha; }
    wxCheckBox* GetColourKeyBox() const { return m_colourKey; }
    wxCheckBox* GetAspectBox() const { return m_aspect; }
    wxSpinCtrl* GetColourSpin(int channel) const { return m_colour[size_t(channel)]; }
    wxButton* GetBrowseButton() const { return m_browse; }

private:
    // Loads the current path into the picture; without a picture the thumbnail hides and the
    // answer is false.
    bool LoadPicture();
    void ShowHistory(int selected);
    void AddToHistory();
    void EnableColourControls();

    std::wstring m_path = CBatchImageOverlayImage::kBuiltInLogo;
    CBatchImageOverlayImage m_picture;  // the loaded picture, through the record's checked loader
    std::vector<std::wstring> m_history;
    bool m_historyRead = false;
    wxChoice* m_recent = nullptr;
    wxButton* m_browse = nullptr;
    wxStaticBitmap* m_thumbnail = nullptr;
    wxCheckBox* m_alpha = nullptr;
    wxCheckBox* m_colourKey = nullptr;
    wxCheckBox* m_aspect = nullptr;
    std::array<wxSpinCtrl*, 3> m_colour{};  // red, green, blue
    wxScrolledWindow* m_body = nullptr;
};

// The misc page.
class CDialogBatchProcessWaterMarkEffect : public CBatchWatermarkSubPage {
public:
    static constexpr int kTemplate = 10772;
    static constexpr int kOpacity = 10790, kBlendList = 10791, kHorizontalKind = 10792, kHorizontalValue = 10793,
                         kVerticalKind = 10794, kVerticalValue = 10795, kCentre = 10796, kReset = 10797;
    static constexpr UINT kTitle = 11001, kOpacityCaption = 26906;
    static constexpr int kMaximumValue = 20000;

    explicit CDialogBatchProcessWaterMarkEffect(CDialogBatchProcessWaterMarkMain* container)
        : CBatchWatermarkSubPage(kTemplate, container) {}
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // Opacity 100, normal blending, percent from the left and from the bottom, centred.
    void Reset() override;

    // The watermark takes this size (input pixels) and lands in the middle of the input.
    void Centre(int width, int height);
    // The watermark takes this place and size (input pixels); the values follow.
    void Place(const RECT& rect);
    void Centre() { Centre(Width(), Height()); }
    // What the user does.
    void ChooseKind(bool horizontal, int kind);
    void TypeValue(bool horizontal, int value);
    void MoveOpacity(int value);
    void ChooseBlend(int position);

    // The watermark's place on the input, right and bottom excluded.
    const RECT& GetRect() const { return m_rect; }
    int Width() const { return m_rect.right - m_rect.left; }
    int Height() const { return m_rect.bottom - m_rect.top; }
    int GetKind(bool horizontal) const;
    CSafeFancySlider* GetOpacitySlider() const { return m_opacity; }
    wxChoice* GetBlendList() const { return m_blend; }
    wxChoice* GetKindList(bool horizontal) const { return horizontal ? m_horizontalKind : m_verticalKind; }
    wxSpinCtrl* GetValueSpin(bool horizontal) const { return horizontal ? m_horizontalValue : m_verticalValue; }

private:
    // The rectangle from the kinds and values at its present size, and the values from the
    // rectangle.
    void PlaceFromValues();
    void ValuesFromRect();
    SIZE InputSize() const;

    RECT m_rect{0, 0, 48, 48};
    CSafeFancySlider* m_opacity = nullptr;
    wxChoice* m_blend = nullptr;
    wxChoice* m_horizontalKind = nullptr;
    wxChoice* m_verticalKind = nullptr;
    wxSpinCtrl* m_horizontalValue = nullptr;
    wxSpinCtrl* m_verticalValue = nullptr;
};

class CDialogBatchProcessWaterMarkMain : public CBatchSubPageContainer {
public:
    static constexpr int kTemplate = 10770, kTabs = 10773;
    static constexpr UINT kTitle = 10636;
    static constexpr int kHelpTopic = 1850;
    // Timer 200 hands the tool its watermark, 201 refreshes the preview.
    static constexpr int kToolTimer = 200, kPreviewTimer = 201;
    static constexpr int kToolDelayMs = 10, kPreviewDelayMs = 15;

    CDialogBatchProcessWaterMarkMain();
    ~CDialogBatchProcessWaterMarkMain() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelpTopic; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    int HasPreviewTool() override { return 1; }
    // The preview shows the input; the tool draws the watermark over it.
    int PreviewShowsResult() override { return 0; }
    // Installs the watermark tool on the preview, observes it and hands it the watermark.
    void OnActivate() override;
    void OnDeactivate() override;
    // After a render: the tool is set on the new preview and takes the watermark at its scale.
    void RefreshViewTool() override;
    // The tool's notice: event 0 with the watermark's rectangle on the preview once a move or a
    // resize ended.
    void Update(int code, void* data) override;

    // A picture was loaded at this size (input pixels): the watermark takes it and is centred.
    void PictureLoaded(int width, int height);
    SIZE InputSize();
    // The pages call this after every change: the tool and the preview follow shortly.
    void ScheduleUpdate();
    // What the tool is handed: the pages' watermark at the misc page's place on the preview.
    // False without a preview picture or a picture to lay.
    bool Describe(WatermarkDescription& description);

    CDialogBatchProcessWatermark* GetImagePage() const { return m_image; }
    CDialogBatchProcessWaterMarkEffect* GetMiscPage() const { return m_misc; }

private:
    void OnTimer(wxTimerEvent& event);
    void PushToTool();
    // The misc page's rectangle on the preview picture, and the preview's size.
    RECT PreviewRect();
    SIZE PreviewSize();

    CDialogBatchProcessWatermark* m_image;
    CDialogBatchProcessWaterMarkEffect* m_misc;
    wxTimer m_toolTimer, m_previewTimer;
    bool m_pushing = false;
};

// Registers the tab under its class name for the main page's tab map.
void RegisterBatchWatermarkTab();
