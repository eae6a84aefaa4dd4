// The viewer window's image view: decode-finished notices go to the frame (which starts the
// read-ahead), and a finished selection zooms the view to it.
#pragma once

#include "ImageLibUI/ImageView.h"

class PView;

class PVImageView : public ImageView {
public:
    PVImageView(PView& owner, wxWindow* parent, wxEvtHandler* frame);
    void OnSelectionMade() override;

private:
    PView& owner_;
};
