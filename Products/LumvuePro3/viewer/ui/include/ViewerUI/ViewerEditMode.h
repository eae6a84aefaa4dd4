// The viewer's edit and develop mode: the edit manager and the windows it takes the frame's
// client area with (edit panel, preview, edit histogram), entering and leaving, the develop image
// and its return, the filters' reports and the question about unsaved edits. The mode flags are
// the frame's (ViewerModeState), which every group reads; this class changes them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/string.h>

#include "ImageOps/ImagePtr.h"
#include "Viewer/ViewerModes.h"

class Image;
struct IDP_RawInfo;

class CEditPanel;
class CHistogramBar;
class CLayerView;
class CPreviewWnd;
class CViewTabManager;
class CViewerEditMgr;
class CViewerEditor;
class CViewerHelperEvent;
class IDrawingToolHostApp;
class IEditManager;
class IHostAppCB;
class IViewerCommandHost;
class ViewerEditSurface;
struct DevelopDoneResult;

class ViewerEditMode {
public:
    explicit ViewerEditMode(IViewerCommandHost& host);
    ~ViewerEditMode();

    // Without an edit manager neither edit nor develop mode can be entered.
    void SetEditManager(IEditManager* editor) { m_editor = editor; }
    // The program's editor: the edit manager, over the edit canvas and the edit panel.
    void UseOwnEditor();
    // The program's editor's view of the frame (its pages, canvas and selection); null before
    // UseOwnEditor.
    CViewerEditor* OwnEditor() const;
    IEditManager* GetEditManager() const { return m_editor; }
    // The editing components' view of the frame.
    IHostAppCB* GetHostCallbacks();
    IDrawingToolHostApp* GetDrawingToolHost();

    int EnterEditMode();
    // 1 when edit mode was left, 0 when the user kept it.
    int LeaveEditMode();
    void EnterDevelopMode(int entryValue);
    void SwitchEditToDevelop();
    void SwitchDevelopToEdit();
    void RequestDevelopImage();
    // A decoded develop image for the edit manager; 1 when it was handed in.
    int OnDevelopImageDecoded(const CImagePtr& image, bool fullSize);
    void OnDoneDevelopMode(DevelopDoneResult& result);
    void OnEditNotify(int kind, const void* record);
    void OnFilterApplied(const CImagePtr& image, const std::wstring& description, bool keepOpen);
    int OnFilterEnded(bool cancelled);
    int RequestLeaveEditMode();
    bool QuerySaveChanges(bool* cancelled, bool warnStorage);
    // WM_CLOSE in edit mode: false keeps the frame open in edit mode.
    bool CloseInEditMode();
    // Before the frame hands over: the decodes and the advance stop.
    void StopWorkForTransition();
    // The background engine rests while edit or develop mode runs (once however they nest).
    void PauseEngine(bool pause);
    // The picture the image window shows, and the editor's picture loaded from it again.
    CImagePtr CurrentDisplayImage() const;
    int LoadEditImage();
    // The item's own picture, whatever edit the image window shows.
    CImagePtr ItemPicture() const;
    // Edit or develop mode shows another item: the editor gets it, develop mode asks its decode.
    void OnEditItemShown();
    // `open` (a group or tool asked for from a menu) once the editor has its picture: at once when
    // it has, else when the picture arrives. A picture decoded for the screen is decoded again at
    // its full size on entering edit mode, and a command given meanwhile would find no picture.
    void OpenWithThePicture(std::function<void()> open);
    // A result of the background decoder while develop mode runs.
    void OnDevelopDecoderEvent(CViewerHelperEvent& event);

    CEditPanel* EditPanel() const { return m_editPanel; }
    CPreviewWnd* PreviewWindow() const { return m_preview; }
    CHistogramBar* EditHistogramBar() const { return m_histogram; }
    // The canvas the viewer's own editor shows its picture on while edit or develop mode runs:
    // the view tab manager's edited view, in the image window's place; null otherwise.
    CLayerView* Canvas() const;
    // The view tab manager while it holds the main pane; null otherwise.
    CViewTabManager* ViewTabs() const;
    // The last develop decode asked (code, width, height), for the frame's tests and traces.
    const DevelopRequest& LastDevelopRequest() const { return m_lastDevelopRequest; }
    // The white balance the camera was set to for the item develop mode shows (its EXIF).
    const std::optional<AsShotWhiteBalance>& AsShotWhiteBalanceOfItem() const { return m_asShotWhiteBalance; }

private:
    void CreateEditWindows();
    void SetModeMenu();
    void TearDownEditMode();
    // The shown picture becomes the develop source until the develop decode brings its own.
    void SetDevelopSourceFromDisplay();
    // The develop page opens the current item's stored settings.
    void PrepareDevelopPage();
    // The camera record and multipliers a develop decode brought, for the editor.
    void KeepDevelopInformation(const Image& decoded);
    // The same read from the item's file, handed to the editor at once (once an item).
    void ReadCameraRecordOfItem();
    void NoteCameraRecord() const;
    // The view tabs take the main pane from the image window, or give it back; the image window
    // keeps its picture and zoom meanwhile, so view mode paints at once on the way back.
    void ShowCanvas(bool show);

    IViewerCommandHost& m_host;
    IEditManager* m_editor = nullptr;
    std::unique_ptr<ViewerEditSurface> m_editSurface;
    std::unique_ptr<CViewerEditMgr> m_ownEditor;
    CEditPanel* m_editPanel = nullptr;
    CPreviewWnd* m_preview = nullptr;
    CHistogramBar* m_histogram = nullptr;
    CViewTabManager* m_tabs = nullptr;  // made with the edit windows when the own editor runs
    bool m_canvasShown = false;
    std::function<void()> m_openWithPicture;  // waits for the picture (OpenWithThePicture)
    wxString m_viewPerspective;  // view mode's layout while edit mode runs
    bool m_editFromFullScreen = false;
    DevelopRequest m_lastDevelopRequest;
    std::wstring m_rawProfile;  // the develop page's item's default RAW profile
    // What the item's develop decode brought beside its picture (a RAW file's camera record and
    // as-shot multipliers), kept until its picture is handed in, which may be later while the
    // editor is busy.
    std::unique_ptr<IDP_RawInfo> m_rawRecord;
    std::optional<std::array<float, 4>> m_rawMultipliers;
    std::optional<AsShotWhiteBalance> m_asShotWhiteBalance;
    bool m_cameraRecordRead = false;
};
