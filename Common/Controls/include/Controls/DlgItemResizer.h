// Moves or stretches a dialog's controls with the dialog by anchoring flags, from the positions
// they had when added. Windows are reached through an `IControlHost`.
#pragma once

#include "Controls/ControlHost.h"

#include <vector>

enum : unsigned {
    ResizeKeepLeft = 0x01, ResizeFollowRight = 0x02, ResizeKeepTop = 0x04, ResizeFollowBottom = 0x08,
    ResizeHideOutside = 0x10  // hidden while the control does not fit wholly inside the client area
};

class CDlgItemResizer {
public:
    explicit CDlgItemResizer(IControlHost* host) : m_host(host) {}
    virtual ~CDlgItemResizer() = default;

    // Flags 0, or a control the host does not know, are ignored. The first record also takes the
    // parent's initial client size.
    void Add(int controlId, unsigned flags);
    void Resize();
    // The initial rectangle of a record; empty for an index out of range.
    RECT GetItemRect(int index) const;

private:
    struct Item {
        unsigned flags;
        int controlId;
        RECT rect;
    };
    IControlHost* m_host;
    std::vector<Item> m_items;
    SIZE m_initial{};
};
