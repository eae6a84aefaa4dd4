// The preview tool of the text overlay operation: the overlay drawn by the batch run's own
// renderer as layers over the edit view's picture (box shadow, box, text shadow, text), the text
// layer movable and resizable with the mouse. The tool changes no settings: observers hear event 0
// with a TextToolDrag once a move or resize ends, and the text overlay tab turns it into settings
// and hands the tool a new record.
#pragma once

#include <memory>
#include <vector>
#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "BatchOperations/OverlayDrawParams.h"
#include "BatchOperations/TextOverlayRenderer.h"
#include "BatchTools/TextRenderWorker.h"
#include "Edit/FilterCB.h"
#include "Edit/Layer.h"
#include "Edit/OverlayLayers.h"
#include "Edit/ToolLayerStack.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTool.h"

// What the observers hear at the end of a gesture: the text layer's rectangle now and when the
// gesture began, in preview pixels.
struct TextToolDrag {
    RECT after;
    RECT before;
};

class CBatchTextTool : public CEditViewTool, public CLayerHandler, public CLayerContent {
public:
    static constexpr ToolGuid kId{0xB8AE2CE5, 0xC6A4, 0x4C09, {0x99, 0xA3, 0xB8, 0x78, 0xC5, 0x93, 0x0F, 0x4E}};
    static constexpr int kDragEvent = 0;

    CBatchTextTool();
    // The companion layers and the stack go first, while the text layer's content still exists.
    ~CBatchTextTool() override;

    // A new stack over the view's picture: box shadow, box, text shadow and the text on top,
    // selected. A second setting keeps the text where it was.
    void SetView(CEditDIBView* view) override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;
    // Tells the test log again when the view shows the text elsewhere on the screen (the view
    // scrolled, zoomed or moved in its window), so that a test drags where the text is now.
    int OnPaint() override;

    // Takes the record (preview pixels): the text layer moves to its box and the layers whose
    // part of the record changed are drawn again.
    void SetTextOverlay(std::unique_ptr<TextOverlayDrawParams> record);
    const TextOverlayDrawParams* GetTextOverlay() const { return m_record.get(); }
    // (x, y, x + width, y + height) of the text layer.
    RECT GetTextRect() const;
    CLayer* GetTextLayer() const { return m_layer; }
    // Whether the view shows the text's frame, and with handles.
    bool IsFrameShown() const { return m_frameShown; }
    bool AreFrameHandlesShown() const { return m_frameHandles; }

    // How often each layer's pixels were made: what a record change costs.
    int GetTextDrawCount() const { return m_textDraws; }
    int GetBoxDrawCount() const { return m_boxDraws; }
    int GetTextShadowDrawCount() const { return m_textShadow ? m_textShadow->GetBlurCount() : 0; }
    int GetBoxShadowDrawCount() const { return m_boxShadow ? m_boxShadow->GetBlurCount() : 0; }
    // Whether a large text is being drawn off this thread and not shown yet.
    bool IsTextPending() const { return m_pendingSerial != 0; }
    // Texts of more pixels than this are drawn by the worker; smaller ones at once.
    static constexpr int64_t kWorkerPixels = 250'000;

    // The text layer's content: a new size (0 becomes 1) is drawn at once while a resize goes on.
    void Resize(int width, int height) override;
    // The text layer's handler: the companions follow, the observers hear the end.
    void OnBeginMove(const RECT* layerRect) override;
    void OnMove(const RECT* layerRect) override;
    void OnEndMove(const RECT* layerRect) override;
    void OnBeginResize(const RECT* layerRect) override;
    void OnResize(const RECT* layerRect) override;
    void OnEndResize(const RECT* layerRect) override;
    // The text and its companions go back where the gesture began; nobody is told.
    void OnCancelDrag(const RECT* layerRect) override;

private:
    // The picture of the box layer; the tool sizes it.
    class BoxPicture : public CLayerContent {};

    // Brings the layers up to date with the record: `reposition` moves the text layer to the
    // record's box, else the record takes the layer's place; `reset` draws the text afresh.
    void Redraw(bool reposition, bool reset);
    // The text layer at the record's box, its frame as the box and the pointer ask.
    void PlaceAtRecord();
    // A record that only moved the box: every layer to its new place, nothing drawn again.
    void MoveToRecord();
    // The three companions at their places beside the text layer.
    void PlaceCompanions();
    // The four layers, which a move of the text takes along: while they move the stack holds them
    // as one group over the picture (CLayerManager::BeginMove), until the move ends.
    std::vector<CLayer*> MovingLayers() const;
    void HoldMovingLayers();
    void ReleaseMovingLayers();
    // `always`: also when the state is the one the tool had (something else set the view's frame).
    void SetFrameState(bool shown, bool handles, bool always = false);
    bool BoxShows() const { return m_record && (m_record->box.bFill || m_record->box.bBorder); }
    void ShowLayers();
    void ReportLayer() const;
    // On this thread, the worker's result: shown when it is the last record's and fits the layer.
    void TakeWorkerResult(CTextRenderWorker::Result result);

    std::unique_ptr<TextOverlayDrawParams> m_record;
    TextOverlayDrawParams m_drawn;
    bool m_drawnOnce = false;
    bool m_boxDirty = true;
    CTextOverlayRenderer m_renderer;
    wxWeakRef<CEditDIBView> m_view;
    int m_width = 100, m_height = 100;
    std::unique_ptr<CToolLayerStack> m_stack;
    std::unique_ptr<CDropShadowLayer> m_boxShadow;
    BoxPicture m_box;
    CLayer* m_boxLayer = nullptr;
    std::unique_ptr<CDropShadowLayer> m_textShadow;
    CLayer* m_layer = nullptr;
    RECT m_start{0, 0, 0, 0};
    bool m_resizing = false;
    bool m_moving = false;
    mutable RECT m_reportedOnScreen{};  // where the last report put the text, in the top window
    bool m_attached = false;
    bool m_frameShown = false, m_frameHandles = false;
    bool m_pointerNear = false;
    int m_textDraws = 0, m_boxDraws = 0;
    int m_recordMoves = 0;  // records that only moved the box since the application was last idle
    // The worker's results come back through the application's queue; one that arrives after the
    // tool went finds its token gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    uint64_t m_pendingSerial = 0;
    std::unique_ptr<CTextRenderWorker> m_worker;  // made with the first large text
};
