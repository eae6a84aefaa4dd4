// The view of one image in the image comparison window: an image view that owns its image,
// paints it through a colour manager of its own (one of the four comparison settings), and keeps
// the comparison window informed of activation and scrolling so that the other views can follow.
#pragma once

#include <memory>

#include "Browser/ColorManager.h"
#include "ImageLibUI/ImageView.h"

class CCImageView;
class CDataManager;
class COptions;
class Image;
class wxMouseEvent;
class wxWindow;

// What a view asks of the comparison window that made it.
class IComparatorViewWnd {
public:
    // The window the views are children of.
    virtual wxWindow* GetViewsParent() = 0;
    virtual void OnViewActivated(CCImageView* view) = 0;
    // The view was scrolled by the user: the others may follow by (dx, dy).
    virtual void OnViewScrolled(CCImageView* view, int dx, int dy) = 0;
    // The view was placed at a new scroll position by message 1046.
    virtual void OnScrollPositionChanged(CCImageView* view) = 0;
    virtual bool IsSyncScrolling() const = 0;

protected:
    virtual ~IComparatorViewWnd() = default;
};

class CCImageView : public ImageView {
public:
    // `colorIndex` picks the comparison colour settings (0 to 3); `dataManager` may be null.
    CCImageView(IComparatorViewWnd* comparator, COptions* options, int colorIndex, CDataManager* dataManager = nullptr);
    ~CCImageView() override;

    // Replaces the shown image, which the view then owns; with `keep` the image owned until now
    // is not deleted (its owner took it back).
    void SetOwnedImage(Image* image, int flags, int page, bool keep);
    Image* GetOwnedImage() const { return m_image; }
    // The user's scroll: tells the comparison window when synchronised scrolling is on and the
    // view moved.
    POINT ScrollBy(int dx, int dy) override;
    // Message 1046: the position clamped to the limits; the comparison window is told of the new
    // position, never asked to scroll the others.
    POINT ScrollTo(POINT target) override;
    // The comparison window's own scroll of a view: never echoed back to it.
    void ScrollWithoutSync(int dx, int dy);
    // Places the view window in its parent's client area less 4 pixels a side: centred when it
    // fits, else 4 pixels from the top-left corner.
    void CenterInParent();
    void Activate();
    // Reads the colour settings again (after the options changed) and repaints.
    void UpdateColorManagement();
    bool IsColorManaged() const { return m_colorManaged; }
    CLumvueCompareColorManager& GetColorManager() { return *m_colorManager; }

private:
    void OnButtonDown(wxMouseEvent& event, bool right);
    void FocusParent();

    IComparatorViewWnd* m_comparator;
    Image* m_image = nullptr;
    std::unique_ptr<CLumvueCompareColorManager> m_colorManager;
    bool m_colorManaged = false;
};
