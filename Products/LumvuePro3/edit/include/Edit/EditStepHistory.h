// The edit manager's step history as a tool's result hand-over reaches it. A tool that works on
// layers keeps no history of its own: when it hands its result over it pushes a step here
// (PushUndoStep), and the manager's Undo and Redo walk those steps, then the host's history. The
// edit manager implements it; the names are the manager's own.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

class IEditStepHistory {
public:
    virtual ~IEditStepHistory() = default;

    // The working image, and a new one made current (without a step).
    virtual CDIBPtr GetCurrentImage() = 0;
    virtual void SetImage(const CDIBPtr& image) = 0;
    // Records `image` as a new step that changed `rect` (image pixels); the steps undone before it
    // can no longer be redone.
    virtual void PushUndoStep(const CDIBPtr& image, const RECT* rect) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual int CanUndo() = 0;
    virtual int CanRedo() = 0;
};
