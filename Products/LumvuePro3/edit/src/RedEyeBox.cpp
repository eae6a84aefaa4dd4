/*
 * Judges mouse gestures around a red-eye box and builds the picture and mask that show the box.
 * The press, drag and click tests measure pixel distances, and DecideRedEyeRelease turns the
 * outcome into flags for applying, moving the box or reporting that nothing was found.
 */
#include "Edit/RedEyeBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

// The reach widens the box on four sides; the far edges are exclusive, as in a RECT.
bool IsRedEyeBoxPress(const RECT& boxClient, POINT press) {
    return press.x >= boxClient.left - kRedEyeBoxReach && press.x < boxClient.right + kRedEyeBoxReach &&
           press.y >= boxClient.top - kRedEyeBoxReach && press.y < boxClient.bottom + kRedEyeBoxReach;
}

bool IsRedEyeDrag(POINT press, POINT now) {
    return std::abs(now.x - press.x) >= kRedEyeDragDistance || std::abs(now.y - press.y) >= kRedEyeDragDistance;
}

bool IsRedEyeClick(POINT press, POINT release) {
    return std::abs(release.x - press.x) <= kRedEyeClickSlack && std::abs(release.y - press.y) <= kRedEyeClickSlack;
}

RECT ClipToVisible(RECT rect, const RECT& visible) {
    rect.left = std::clamp(rect.left, visible.left, visible.right);
    rect.right = std::clamp(rect.right, visible.left, visible.right);
    rect.top = std::clamp(rect.top, visible.top, visible.bottom);
    rect.bottom = std::clamp(rect.bottom, visible.top, visible.bottom);
    return rect;
}

RedEyeRelease DecideRedEyeRelease(bool click, bool autoDetect, bool insideVisible, bool found) {
    RedEyeRelease r;
    // A drag, or a click without detection, applies at once and never asks the locator.
    if (!click || !autoDetect) {
        r.apply = true;
        return r;
    }
    r.askLocator = insideVisible;
    r.moveBox = r.apply = insideVisible && found;
    r.nothingFound = !r.apply;
    return r;
}

bool MakeBoxLayerImages(int width, int height, bool outline, COLORREF colour, CDIBPtr& image, CDIBPtr& mask) {
    if (width <= 0 || height <= 0)
        return false;
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr picture = manager->CreateDIB(width, height, 24);
    CDIBPtr cover = manager->CreateGrayDIB(width, height);
    if (picture.IsNull() || cover.IsNull())
        return false;
    std::memset(picture->GetBits(), 0, picture->GetImageSize());
    std::memset(cover->GetBits(), 0, cover->GetImageSize());
    if (outline) {
        // The inset shrinks for tiny boxes so that a pixel remains: width 5 allows at most 2,
        // leaving column 2..3.
        const int i = std::min(kRedEyeOutlineInset, (std::min(width, height) - 1) / 2);
        const int r = width - i, b = height - i;
        const RECT edges[4] = {{i, i, r, i + 1}, {i, b - 1, r, b}, {i, i, i + 1, b}, {r - 1, i, r, b}};
        for (const RECT& edge : edges) {
            FillRectColor(picture, edge, colour);
            FillRectColor(cover, edge, RGB(255, 255, 255));
        }
    }
    // The outputs are assigned after both images exist, so a failure leaves the caller's pointers
    // alone.
    image = picture;
    mask = cover;
    return true;
}
