// What the develop group dialog and the edit manager ask of the develop page: the page's host, the
// commands the edit manager reaches through the group while develop mode is open (undo text, copy,
// paste and reset of the develop settings), and develop mode's images: the settings text, whether
// they changed, the developed picture, the last used settings, a new image with its stored
// settings and RAW data. The develop page implements it; until a page is there the group answers
// that there is nothing to undo or paste, and the manager that nothing changed.
#pragma once

#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

class IFilterCB;
struct IDP_RawInfo;

class IDevelopGroupPage {
public:
    virtual ~IDevelopGroupPage() = default;
    virtual void SetDevelopHost(IFilterCB* host) = 0;
    // The undo command's text ("Undo" and the last step's name); 1 when there is a step to undo.
    virtual int GetDevelopUndoText(std::wstring& text) = 0;
    // Lets the user choose settings and puts them on the clipboard.
    virtual void CopyDevelopSettings() = 0;
    // Applies the clipboard's develop settings as a new step; 1 when it held some.
    virtual int PasteDevelopSettings() = 0;
    // Applies the default develop settings as a new step.
    virtual void ResetDevelopSettings() = 0;

    // The settings document of every group.
    virtual void DevelopSettingsText(std::wstring& text) { text.clear(); }
    // 1 when the settings differ from those the image was opened with.
    virtual int DevelopSettingsModified() { return 0; }
    // The full-resolution picture developed with the settings; `scale` is the view's.
    virtual CDIBPtr DevelopedImage(const CDIBPtr& /*full*/, const CDIBPtr& /*previewSource*/, double /*scale*/,
                                   PixelProgressFunc /*progress*/, void* /*context*/) {
        return {};
    }
    virtual int SaveLastUsedDevelopSettings() { return 0; }
    // A new image: its stored settings (empty: none) and the camera's as-shot values.
    virtual void PrepareForNewImage(const std::wstring& /*settings*/, double /*contrast*/, double /*vibrance*/,
                                    double /*sharpening*/, double /*noise*/) {}
    virtual void SetRawDecodeData(const IDP_RawInfo* /*record*/, const float* /*multipliers*/,
                                  const wchar_t* /*curves*/) {}
    virtual void NewImageArrived() {}
    // 2 while the page shows the picture as decoded (its geometry undone), else 0.
    virtual int GetDevelopMode() { return 0; }
    virtual void ResetDevelopToNeutral() {}
    // 1 shows the processed picture in the tabs' previews, 0 the picture with neutral settings.
    virtual void SetShowProcessed(int /*value*/) {}
};
