// A memory DC that can start from the target's current picture instead of its background colour.
// Targets other than memory DCs (a window's paint DC cannot be read on GTK) leave the buffer filled with
// the background; `Copied` tells, so that the caller paints what lies behind itself.
#pragma once

#include "ControlsUI/MemDC.h"

class CMemDC2 : public CMemDC {
public:
    CMemDC2(wxDC& target, const wxRect* rect = nullptr, bool copyFirst = false);
    bool Copied() const { return m_copied; }

private:
    bool m_copied = false;
};
