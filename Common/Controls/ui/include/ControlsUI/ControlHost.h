// The layout cores' window seam answered by a parent window's children, found by id.
#pragma once

#include "Controls/ControlHost.h"

#include <wx/window.h>

class CWindowControlHost : public IControlHost {
public:
    explicit CWindowControlHost(wxWindow* parent) : m_parent(parent) {}

    bool ControlRect(int id, RECT* rect) const override;
    void MoveControl(int id, const RECT& rect) override;
    void ShowControl(int id, bool show) override;
    bool IsControlShown(int id) const override;
    SIZE ClientSize() const override;
    bool IsMinimised() const override;

private:
    wxWindow* Child(int id) const;

    wxWindow* m_parent;
};
