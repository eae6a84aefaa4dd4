// One layer of the edit canvas's stack, what it shows (its content) and who hears of its moves
// (its handler). Positions and sizes are pixels of the composite; rectangles exclude right and
// bottom. The layer manager (Edit/LayerManager.h) owns the layers; nothing here is thread-safe,
// all of it lives on the user-interface thread.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

#include <string>

class CLayer;
class CLayerManager;

// The flag bits of a layer (CLayer::SetFlags).
inline constexpr int kLayerResizable = 1;  // the frame shows handles and they resize the layer
inline constexpr int kLayerMovable = 2;    // a drag moves it

// What a layer shows and how it is made again at another size. Editing tools derive from it.
class CLayerContent {
public:
    CLayerContent() = default;
    CLayerContent(const CLayerContent&) = delete;
    CLayerContent& operator=(const CLayerContent&) = delete;
    virtual ~CLayerContent() = default;
    // Makes the layer's image and mask at the size; the base does nothing.
    virtual void Resize(int width, int height) {}
    // Runs once the layer has taken the content; the base does nothing.
    virtual void Initialize() {}

    CLayer* GetLayer() const { return m_layer; }
    // Replaces the owning layer's image and mask, marking the old and the new rectangle dirty.
    void SetImages(CDIBPtr image, CDIBPtr mask);

private:
    friend class CLayer;
    CLayer* m_layer = nullptr;
};

// A plain picture with an optional 8-bit mask, scaled to the layer's size.
class CImageLayerContent : public CLayerContent {
public:
    CImageLayerContent(CDIBPtr image, CDIBPtr mask);
    // At the source's own size the layer gets copies (a 64-bit source as 24 bits); at any other a
    // 24-bit image and an 8-bit mask of that size with the source scaled into them.
    void Resize(int width, int height) override;
    // Resize to the source's own size.
    void Initialize() override;

private:
    CDIBPtr m_image, m_mask;
};

// The layer's callback interface for double clicks, moves and resizes; every operation is empty in
// the base. Tools derive from it. Rectangles are the layer's current one.
class CLayerHandler {
public:
    CLayerHandler() = default;
    CLayerHandler(const CLayerHandler&) = delete;
    CLayerHandler& operator=(const CLayerHandler&) = delete;
    virtual ~CLayerHandler() = default;
    // (x, y) relative to the layer's top-left.
    virtual void OnDoubleClick(int x, int y) {}
    virtual void OnBeginMove(const RECT* layerRect) {}
    // After each step of a move, before the stack is composed: what follows the layer moves with it
    // in the same compose.
    virtual void OnMove(const RECT* layerRect) {}
    virtual void OnEndMove(const RECT* layerRect) {}
    virtual void OnBeginResize(const RECT* layerRect) {}
    virtual void OnResize(const RECT* layerRect) {}
    virtual void OnEndResize(const RECT* layerRect) {}
    // A move or resize given up (Escape, or the mouse taken away): the layer goes back to
    // `layerRect`, where it stood when the gesture began, and no placement is told to anyone.
    // The controller puts the layer back afterwards unless the handler did.
    virtual void OnCancelDrag(const RECT* layerRect) {}

    CLayer* GetLayer() const { return m_layer; }

private:
    friend class CLayer;
    CLayer* m_layer = nullptr;
};

class CLayer {
public:
    // The content's layer becomes this one, then its Initialize runs.
    CLayer(CLayerContent* content, CLayerManager* manager, BOOL ownsContent);
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;
    virtual ~CLayer();

    POINT GetPosition() const { return {m_x, m_y}; }
    // (x, y, x + image width, y + image height); of size 0 without an image.
    RECT GetRect() const;
    CDIBPtr GetImage() const { return m_image; }
    CDIBPtr GetMask() const { return m_mask; }
    BOOL HasMask() const { return !m_mask.IsNull(); }
    BOOL IsVisible() const { return m_visible; }
    int GetBlendMode() const { return m_blendMode; }
    int GetOpacity() const { return m_opacity; }
    BOOL IsSelected() const { return m_selected; }
    BOOL IsSelectable() const { return m_selectable; }
    BOOL IsHighlightedWhenSelected() const { return m_highlightWhenSelected; }
    BOOL IsPreciseHitTest() const { return m_preciseHitTest; }
    int GetFlags() const { return m_flags; }
    BOOL IsResizable() const { return (m_flags & kLayerResizable) != 0; }
    BOOL IsMovable() const { return (m_flags & kLayerMovable) != 0; }
    CLayerHandler* GetHandler() const { return m_handler; }
    CLayerContent* GetContent() const { return m_content; }
    CLayerManager* GetManager() const { return m_manager; }
    const std::wstring& GetName() const { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

    // Marks the old rectangle dirty, moves, lets the controller follow with the frame, marks the
    // new rectangle dirty.
    void SetPosition(int x, int y);
    // Moves; the new rectangle grown by 2|dx| and 2|dy| each side is marked dirty, which covers
    // the old position too.
    void MoveBy(int dx, int dy);
    void SetVisible(BOOL visible);
    void SetBlendMode(int mode);
    // Marks the rectangle dirty only when `dirty` is set.
    void SetOpacity(int percent, BOOL dirty);
    // A highlighted layer's rectangle is marked dirty when the state changes; the controller
    // hears of it either way.
    void SetSelected(BOOL selected);
    void SetSelectable(BOOL selectable) { m_selectable = selectable; }
    void SetPreciseHitTest(BOOL precise) { m_preciseHitTest = precise; }
    void SetHighlightWhenSelected(BOOL highlight) { m_highlightWhenSelected = highlight; }
    // flags = mask AND value OR flags AND NOT mask.
    void SetFlags(int mask, int value) { m_flags = (mask & value) | (m_flags & ~mask); }
    void AddFlags(int bits) { m_flags |= bits; }
    void SetHandler(CLayerHandler* handler);

    // Moves the edges out by (dl, dt, dr, db), each edge kept within 0 ... W + 1 and 0 ... H + 1
    // of the bottom layer's image; a rectangle turned inside out swaps the controller's dragged
    // handle and is set right; the content is made at the new size.
    void ResizeBy(int dl, int dt, int dr, int db);
    // The same to an absolute rectangle, without keeping to the bottom image.
    void SetRect(const RECT* rect);

    // Inside the rectangle, and where the mask exceeds `threshold` when precise hit testing is on
    // and there is a mask.
    BOOL HitTest(int x, int y, int threshold) const;

private:
    friend class CLayerContent;
    // A change of the layer's look, and a change of only its place (a move of a held group).
    void Invalidate(const RECT& rect) const;
    void InvalidatePlace(const RECT& rect) const;
    void ApplyRect(RECT rect);

    int m_x = 0, m_y = 0;
    std::wstring m_name;
    BOOL m_visible = FALSE;
    int m_blendMode = 0;
    int m_opacity = 100;
    BOOL m_selected = FALSE;
    int m_flags = 0;
    BOOL m_ownsContent = FALSE;
    BOOL m_selectable = TRUE;
    BOOL m_preciseHitTest = TRUE;
    BOOL m_highlightWhenSelected = FALSE;
    CDIBPtr m_image, m_mask;
    CLayerManager* m_manager = nullptr;
    CLayerContent* m_content = nullptr;
    CLayerHandler* m_handler = nullptr;
};
