/*
 * Lays a layer stack over the canvas's picture for the object's lifetime. The picture becomes an
 * unselectable bottom layer, and the destructor puts it back if the canvas still shows the
 * composite.
 */
#include "Edit/ToolLayerStack.h"

CToolLayerStack::CToolLayerStack(ILayerCanvas* canvas) : m_canvas(canvas) {
    if (m_canvas)
        m_picture = m_canvas->GetImage();
    m_layers = std::make_unique<CLayerManager>(m_canvas);
    if (m_picture.IsNull())
        return;
    if (!m_layers->CreateCanvas(m_picture->GetWidth(), m_picture->GetHeight())) {
        // The picture stays on the canvas, with no layers over it.
        if (m_canvas)
            m_canvas->SetImage(m_picture, TRUE);
        m_picture.Release();
        return;
    }
    CLayer* bottom = m_layers->AddLayer(new CImageLayerContent(m_picture, CDIBPtr()), nullptr, TRUE);
    bottom->SetSelectable(FALSE);
    m_layers->Compose();
}

CToolLayerStack::~CToolLayerStack() {
    // Has to be asked before the reset, since the composite belongs to the layer manager. If the
    // canvas shows some other image by then, that image stays.
    const bool showsComposite =
        m_canvas && !m_picture.IsNull() && m_canvas->GetImage().IsSameBlock(m_layers->GetComposite());
    m_layers.reset();
    if (showsComposite)
        m_canvas->SetImage(m_picture, TRUE);
}
