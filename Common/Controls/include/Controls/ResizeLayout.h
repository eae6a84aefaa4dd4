// A resizable dialog's layout: a chain of panes, each able to split one child pane off one of its
// sides, and controls anchored inside a pane by edge offsets or per-mille positions. The windows
// are moved through an `IControlHost`.
#pragma once

#include "Controls/ControlHost.h"

#include <memory>
#include <vector>

// Pane flags: the side the child takes, per-mille size, and "size is what the parent keeps".
enum : int {
    PaneTop = 0x01, PaneBottom = 0x02, PaneLeft = 0x04, PaneRight = 0x08, PanePerMille = 0x10, PaneKeepOpposite = 0x40
};
// Control flags: edges kept at their offsets, sizes kept.
enum : int {
    AnchorLeft = 0x01, AnchorRight = 0x02, AnchorTop = 0x04, AnchorBottom = 0x08, AnchorWidth = 0x10, AnchorHeight = 0x20
};

struct ResizeAnchor {
    int controlId = 0;
    int flags = 0;
    RECT offsets{};   // control edges minus the pane's matching edges
    RECT perMille{};  // control edges in per mille of the pane's extent, from its left or top
    int width = 0;
    int height = 0;
};

struct ResizePane {
    ResizePane* parent = nullptr;
    std::unique_ptr<ResizePane> child;
    int id = 0;
    int flags = 0;
    int size = 0;
    RECT rect{};
    std::vector<ResizeAnchor> anchors;
};

class CResizeLayout {
public:
    CResizeLayout() = default;
    CResizeLayout(const CResizeLayout&) = delete;
    CResizeLayout& operator=(const CResizeLayout&) = delete;

    void Init(IControlHost* host, int width, int height);
    // The new pane's id, or 0 when the parent is unknown or already has a child.
    int AddPane(int parentId, int size, int flags);
    bool AddControl(int controlId, int paneId, int flags);
    void Resize(int cx, int cy) { SetPaneRect({0, 0, cx, cy}, &m_root, true); }
    void SetPaneRect(const RECT& rect, ResizePane* pane, bool relayout);
    void LayoutPane(int paneId);
    ResizePane* FindPane(int id);

private:
    void LayoutPane(const ResizePane& pane);

    IControlHost* m_host = nullptr;
    ResizePane m_root;
    int m_nextId = 1;
};
