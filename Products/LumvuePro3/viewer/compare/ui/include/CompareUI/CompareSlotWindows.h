// The windows of one comparison slot besides its histogram: the view window around the slot's
// colour-managed image view, the caption that names the slot's file, and the slot's tool bar.
// The image bar owns and lays them out.
#pragma once

#include <string>

#include <wx/panel.h>
#include <wx/window.h>

#include "BrowserUI/CompareImageView.h"
#include "Compare/CompareSlots.h"

class CImageBar;
class CLumvueToolBar;
class COptions;
class ICompareHost;
class wxRichTextCtrl;

inline constexpr int kCaptionEditId = 602;
// The slot tool bar's commands.
inline constexpr int kSlotPreviousCommand = 10423, kSlotNextCommand = 10436, kSlotZoomInCommand = 2238,
                     kSlotZoomOutCommand = 2239, kSlotSaveAsCommand = 2280, kSlotDeleteCommand = 2261,
                     kSlotMarkCommand = 10440, kSlotRemoveCommand = 10444, kSlotColorManagementCommand = 10441;
// The width of the ring around the active slot.
inline constexpr int kActiveRingWidth = 4;

class CComparatorViewWnd : public wxWindow, public IComparatorViewWnd {
public:
    CComparatorViewWnd() = default;
    ~CComparatorViewWnd() override;

    void CreateSlotWindow(CImageBar* bar, wxWindow* parent, int slot, COptions* options);
    int GetSlotIndex() const { return m_slot; }
    void SetItemIndex(int item) { m_item = item; }
    int GetItemIndex() const { return m_item; }
    CCImageView* GetView() const { return m_view; }
    void SetLinked(bool linked) { m_linked = linked; }
    bool IsLinked() const { return m_linked; }
    // The two fill colours of the gradient and the ring's colour.
    void SetColours(const wxColour& fillTop, const wxColour& fillBottom, const wxColour& ring);

    void ScrollBy(int dx, int dy);
    IntPoint ClientToImage(int x, int y) const;
    IntPoint ImageToClient(int x, int y) const;
    // The image point at the centre of the view, kept as fractions of the image, and brought back.
    void StorePosition();
    void RestorePosition();
    // Places the view in the window again.
    void LayoutView();
    // The one file a drop brings: whole paths, and a drop of more or fewer files does nothing.
    bool TakeDroppedFiles(const wxArrayString& files);

    // IComparatorViewWnd
    wxWindow* GetViewsParent() override { return this; }
    void OnViewActivated(CCImageView* view) override;
    void OnViewScrolled(CCImageView* view, int dx, int dy) override;
    void OnScrollPositionChanged(CCImageView* view) override;
    bool IsSyncScrolling() const override;

private:
    void OnPaint(wxPaintEvent& event);
    bool HasImage() const;
    IntPoint ViewClientSize() const;
    IntPoint ImageSize() const;

    CCImageView* m_view = nullptr;
    CImageBar* m_bar = nullptr;
    int m_slot = 0;
    wxColour m_fillTop, m_fillBottom, m_ring;
    int m_item = -1;
    bool m_linked = false;
    RelativePosition m_position;
};

class CCompareMenu : public wxWindow {
public:
    void CreateCaption(wxWindow* owner, int slot);
    // `rtf` is the caption document the comparison window builds.
    void SetCaptionText(const std::wstring& rtf);
    // The text as shown.
    std::wstring GetShownText() const;
    int GetCharacterCount() const { return m_characters; }
    // The height the text takes wrapped at `width` (0 without text).
    int TextHeight(int width) const;
    wxRichTextCtrl* GetEdit() const { return m_edit; }

private:
    wxRichTextCtrl* m_edit = nullptr;
    int m_slot = -1;
    int m_characters = 0;
    std::wstring m_shown;  // the text shown and its colours
};

// The slot tool bar's buttons: command, tip and text ("<tip>\n<text>"), and whether it is a check.
struct SlotCommand {
    int command;
    const char* art;
    const wchar_t* text;
    bool check;
};
extern const SlotCommand kSlotCommands[9];
// The command's text as its resource string has it, else the built-in one.
std::wstring SlotCommandText(const SlotCommand& command);

class CCompareButtonBar : public wxPanel {
public:
    void CreateButtonBar(CImageBar* bar, ICompareHost* host, int slot);
    CLumvueToolBar* GetToolBar() const { return m_toolBar; }
    // Runs a command of the bar as its button would.
    void RunCommand(int command);
    bool IsCommandEnabled(int command) const;
    bool IsCommandChecked(int command) const;

private:
    void Arrange();

    CLumvueToolBar* m_toolBar = nullptr;
    CImageBar* m_bar = nullptr;
    ICompareHost* m_host = nullptr;
    int m_slot = -1;
};
