// The viewer's drawing-tool settings as the brush and wand tools read them: the brush size, blend
// mode, opacity and feather of the clone and heal brushes, and the magic wand's tolerance, match
// mode and non-contiguous flag. One record per viewer, handed out through the host callbacks
// (IHostAppCB::GetDrawSettings, IDrawingToolHostApp::GetToolDrawSettings); the start values are
// those the viewer gives its record. The edit-mode page brings the record's other settings.
#pragma once

struct DrawSettings {
    int brushSize = 10;          // diameter in pixels
    int blendMode = 0;           // of the clone composite (Effects/Composite.h)
    int wandTolerance = 20;
    int opacityPercent = 80;     // 100 for the clone brush, 80 for the heal brush, set when created
    int wandNonContiguous = 0;   // the wand selects every matching pixel, not only the touching ones
    int featherRadius = 10;
    int wandMatchMode = 0;       // 0, 1 or 2: how the wand compares colours
};
