// The stack of layers over the edit canvas and the composite image it shows. The bottom layer
// holds the working image, the layers above what the tools put on top. Changes mark a dirty
// rectangle; only that is composed again, when Compose runs (the tools and the controller call it
// after their changes).
#pragma once

#include "Edit/Layer.h"
#include "Edit/LayerCanvas.h"
#include "Edit/LayerController.h"
#include "Foundation/Table.h"

#include <memory>
#include <vector>

// Where a layer's mask counts as a hit: above this value.
inline constexpr int kLayerHitThreshold = 25;

class CLayerManager {
public:
    // Registers itself and its controller with the view (which may be null: no window).
    explicit CLayerManager(ILayerCanvas* view);
    CLayerManager(const CLayerManager&) = delete;
    CLayerManager& operator=(const CLayerManager&) = delete;
    // Removes every layer, unregisters from the view, takes the composite off the view when it
    // shows it, deletes the controller, releases the composite.
    virtual ~CLayerManager();

    // A new black 24-bit composite of the size, shown by the view. FALSE without a positive size
    // or memory for it (the view then shows nothing).
    BOOL CreateCanvas(int width, int height);
    // A visible layer at (0, 0) on top of the stack, over `content` (owned when `ownsContent`).
    CLayer* AddLayer(CLayerContent* content, CLayerHandler* handler, BOOL ownsContent);
    void RemoveLayer(CLayer* layer);
    void RemoveAllLayers();
    int GetLayerCount() const { return m_layers.GetCount(); }
    // Bottom first; null outside 0 ... count - 1.
    CLayer* GetLayer(int index) const { return m_layers.GetAt(index); }
    // The topmost layer hit at the image point (threshold 25), visible or not; null for none.
    CLayer* HitTest(int x, int y) const;
    // Adds the rectangle to the dirty area, clipped to the composite. TRUE when that is not empty.
    BOOL InvalidateArea(const RECT* rect);
    // Composes the dirty area again and shows it.
    void Compose();

    // A drag of neighbouring layers that move together (a tool's text with its box and shadows):
    // until EndMove the layers below them stay composed in a picture of their own and the group is
    // laid as one picture, made once over black and once over white, so that a move costs one
    // pass over the group's old and new places instead of a blend per layer. The layers above the
    // group are composed as usual. A change to a held layer other than the whole group's move
    // makes the pictures again; a group with another blend mode than the plain one is laid layer by
    // layer over the held ones. The group's pixels may differ by a level or two from a compose
    // while the move goes on; EndMove composes the group's place again from the layers, so the
    // composite ends as a compose without the hold would leave it. FALSE (nothing held) for layers
    // that are not neighbours in the stack or a canvas without a composite.
    BOOL BeginMove(const std::vector<CLayer*>& group);
    void EndMove();
    BOOL IsMoveHeld() const { return m_hold != nullptr; }
    // Whether the held group is laid as one picture (all its layers blend plainly).
    BOOL IsMoveFlattened() const;

    // The view went first: nothing is asked of it any more, also not by the destructor.
    void ForgetView() {
        m_view = nullptr;
        m_controller->SetView(nullptr);
    }

    CDIBPtr GetComposite() const { return m_composite; }
    ILayerCanvas* GetView() const { return m_view; }
    CLayerController* GetController() const { return m_controller; }
    const RECT& GetDirtyRect() const { return m_dirty; }
    BOOL IsDirty() const { return m_dirtyFlag; }

    // A layer of the stack changed its look (not only its place): marks the rectangle and makes
    // the held pictures again when the layer is one of them.
    void LayerChanged(const CLayer& layer, const RECT& rect);

private:
    struct MoveHold;
    void ComposeLayer(const CLayer& layer, COLORREF highlight, const CDIBPtr& target, POINT origin,
                      const RECT& clip);
    bool MakeHeldPictures(COLORREF highlight);
    void ComposeHeld(COLORREF highlight);
    void DropHold();
    // The held group's place now, and where its picture was laid last.
    RECT HeldBounds() const;

    CDIBPtr m_composite;
    Table<CLayer, CLayer*> m_layers;
    ILayerCanvas* m_view = nullptr;
    CLayerController* m_controller = nullptr;
    RECT m_dirty{};
    BOOL m_dirtyFlag = FALSE;
    std::unique_ptr<MoveHold> m_hold;
};
