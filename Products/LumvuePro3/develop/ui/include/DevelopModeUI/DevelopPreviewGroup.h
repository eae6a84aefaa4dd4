// The Detail tab's preview group: a group without settings that shows one region of the developed
// image at full size, so that sharpening and noise reduction can be judged. The region is chosen
// with the preview-location tool on the edit view (a rectangle of the view's size over the
// image), or by dragging the picture inside the group's own view; either way the page renders
// that region again, and a drag that outruns the render becomes one render of its last place.
#pragma once

#include "DevelopMode/DetailPreview.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CDevelopDIBView;
class CSetPreviewLocationTool;

class CDevelopPreviewGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27312, kViewId = 27315;
    // The creation record handed over with the tool's identifier: its name, hint and icon.
    static constexpr int kToolName = 26649, kToolHint = 0, kToolIcon = 27396;
    static constexpr int kMargin = 4;
    static constexpr int kHeight = 248;

    CDevelopPreviewGroup();
    ~CDevelopPreviewGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams&) override {}
    void ReadParams(const CDevelopParams&, const DevelopGroupSelection*) override {}
    void OnBecameCurrent() override {}
    bool HasOnOffButton() override { return false; }
    bool HasPresetsButton() override { return false; }
    void OnNewImage() override;
    void* ActivateTool(bool on) override;
    void OnImageRendered() override;
    void Update(int code, void* data) override;

    // The tab's newest 1:1 preview; 1.
    int SetPreviewImage(const CDIBPtr& image);
    // The region to render at full size, inside the edit view's image; false without one.
    bool GetPreviewRect(RECT& out);
    CDevelopDIBView* GetView() const { return m_view; }
    const RECT& GetLocation() const { return m_location; }

private:
    CSetPreviewLocationTool* CurrentTool() const;
    void Attach(CSetPreviewLocationTool* tool);
    // Asks the page for a render of the region; asks while one runs collapse into one more.
    void RequestRender();
    void RunRenders();
    void OnSize(wxSizeEvent& event);

    CDevelopDIBView* m_view = nullptr;
    CDIBPtr m_previewImage;
    RECT m_location{};
    RECT m_dragStartLocation{};
    POINT m_dragStart{};
    detail_preview::RenderGate m_renders;
};
