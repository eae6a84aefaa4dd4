// The stack of layers over the edit canvas and the composite image it shows. The bottom layer
// holds the working image, the layers above what the tools put on top. Changes mark a dirty
// rectangle; only that is composed again, when Compose runs (the tools and the controller call it
// after their changes).
#pragma once

#include "Edit/Layer.h"
#include "Edit/LayerCanvas.h"
#include "Edit/LayerController.h"
#include "Foundation/Table.h"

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

private:
    void ComposeLayer(const CLayer& layer, COLORREF highlight);

    CDIBPtr m_composite;
    Table<CLayer, CLayer*> m_layers;
    ILayerCanvas* m_view = nullptr;
    CLayerController* m_controller = nullptr;
    RECT m_dirty{};
    BOOL m_dirtyFlag = FALSE;
};
