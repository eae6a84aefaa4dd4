// The film-strip preview pane above the list: the frame's current item in a preview control, with
// the pane's tool bar centred at its bottom. Both come with the first showing (most users never
// open the film strip); the preview control is the frame's (`makePreview`), since it follows the
// frame's notifications. The pane's commands, its bar's and its menu's, go to the frame.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/window.h>

class CLumvueToolBar;
class IBrowser;

class CViewPane2 : public wxWindow {
public:
    static constexpr int kId = 111, kPreviewId = 102;
    // The bar's control id of the docking kit (0xE805) lies above the toolkit's range of window
    // ids: the bar is known by its name instead.
    static constexpr int kToolBarResource = 11015;
    static constexpr const char* kToolBarName = "ViewPaneToolBar";
    static constexpr int kContextMenu = 404;

    // `frame` (may be null) gives the "PreviewMode" setting and takes the commands; `makePreview`
    // builds the preview control as a child of the pane (null: none).
    CViewPane2(wxWindow* parent, IBrowser* frame, std::function<wxWindow*(wxWindow* parent)> makePreview);

    bool Show(bool show = true) override;
    bool IsCreated() const { return m_created; }
    wxWindow* GetPreview() const { return m_preview; }
    CLumvueToolBar* GetToolBar() const { return m_toolBar; }
    // Menu 404 as the pane shows it: the entry of "PreviewMode" checked, the entries at positions
    // 9, 8, 7 and 6 (those of the docked preview's own layout) left out.
    std::unique_ptr<wxMenu> BuildContextMenu() const;
    // Places the preview above the bar and the bar, at its own width, centred below it.
    void LayoutChildren();

private:
    void CreateChildren();
    void OnPaint(wxPaintEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    IBrowser* m_frame;
    std::function<wxWindow*(wxWindow*)> m_makePreview;
    wxWindow* m_preview = nullptr;
    CLumvueToolBar* m_toolBar = nullptr;
    std::map<int, wxBitmap> m_images;
    int m_toolBarHeight = 0;
    bool m_created = false;
};
