// The layer stack a tool shows its movable objects in: the canvas's picture as the bottom layer
// (not selectable) and the tool's layers above it, shown on the canvas in place of the picture
// while the stack lives. When it goes the canvas gets its picture back, unless something else was
// shown on it meanwhile.
#pragma once

#include <memory>

#include "Edit/LayerManager.h"

class CToolLayerStack {
public:
    // Over the picture the canvas shows; without one (or without memory for the composite) the
    // stack has no layers and the canvas keeps what it shows.
    explicit CToolLayerStack(ILayerCanvas* canvas);
    CToolLayerStack(const CToolLayerStack&) = delete;
    CToolLayerStack& operator=(const CToolLayerStack&) = delete;
    ~CToolLayerStack();

    CLayerManager& GetLayers() { return *m_layers; }
    // The canvas went first (its window was destroyed): the stack no longer touches it.
    void ForgetCanvas() {
        m_canvas = nullptr;
        m_layers->ForgetView();
    }
    // The picture the stack was built over, at its own depth (the bottom layer shows it as 24 bits).
    const CDIBPtr& GetPicture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.IsNull(); }

private:
    ILayerCanvas* m_canvas;
    CDIBPtr m_picture;
    std::unique_ptr<CLayerManager> m_layers;
};
