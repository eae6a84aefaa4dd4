// An unmapped X11 window on a connection of its own, for a device that draws where nobody looks:
// the probe of TestDevice, the tests' read-back and the benchmarks.
#pragma once

#include "Render/RenderDevice.h"

namespace render {

class CHiddenWindow {
public:
    // On $DISPLAY; IsOpen is false without a display.
    CHiddenWindow(int width, int height);
    ~CHiddenWindow();
    CHiddenWindow(const CHiddenWindow&) = delete;
    CHiddenWindow& operator=(const CHiddenWindow&) = delete;

    bool IsOpen() const { return display_ != nullptr; }
    NativeWindow Native() const { return {NativeWindow::Kind::X11, display_, window_}; }

private:
    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
};

}  // namespace render
