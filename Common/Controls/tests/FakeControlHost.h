// Controls as plain rectangles, for the layout cores.
#pragma once

#include "Controls/ControlHost.h"

#include <map>

// The public maps are both the setup and the record: MoveControl and ShowControl write what the
// queries read. Moving a control does not change whether it counts as shown.
class FakeControlHost : public IControlHost {
public:
    std::map<int, RECT> rects;
    std::map<int, bool> shown;
    SIZE client{};

    bool ControlRect(int id, RECT* rect) const override {
        const auto it = rects.find(id);
        if (it == rects.end())
            return false;
        *rect = it->second;
        return true;
    }
    void MoveControl(int id, const RECT& rect) override { rects[id] = rect; }
    void ShowControl(int id, bool show) override { shown[id] = show; }
    bool IsControlShown(int id) const override {
        const auto it = shown.find(id);
        // An id without an entry counts as shown.
        return it == shown.end() || it->second;
    }
    SIZE ClientSize() const override { return client; }
};
