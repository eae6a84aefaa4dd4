// The preview of the classic operations' pages: a picture centred in the window, on the window's
// own background.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "ImageLib/DIB.h"

class CBatchPicturePreview : public wxPanel {
public:
    CBatchPicturePreview(wxWindow* parent, int id, const wxSize& size, const char* name);
    // Empty shows nothing.
    void SetPicture(const CDIBPtr& picture);
    const CDIBPtr& GetPicture() const { return m_picture; }
    wxSize GetPictureSize() const;

private:
    void Paint();

    CDIBPtr m_picture;
    wxBitmap m_bitmap;
};
