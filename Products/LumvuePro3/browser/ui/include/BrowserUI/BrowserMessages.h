// The browser frame's answers to its bars, the customisation dialog, the rating popup, the print
// dialog's colour-management request, the gallery's burn request and the news client. It owns no
// command: the bars' context menu shows the layout's commands, the rating popup posts the
// organise group's.
#pragma once

#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "Browser/FrameMessages.h"
#include "BrowserUI/BrowserCommandGroup.h"

class wxMenu;

class CBarAndDialogMessages : public CBrowserCommandGroup {
public:
    // Binds the gallery's burn request and the background engine's change notice on the frame.
    explicit CBarAndDialogMessages(IBrowserCommandHost& host);
    const char* Name() const override { return "bar and dialog messages"; }
    std::vector<CommandRange> Commands() const override { return {}; }
    void Run(wxCommandEvent& event) override { event.Skip(); }

    // The rating popup's choice (0 to 5): its rating command runs, the popup goes.
    void OnRatingChosen(int value);
    void SetRatingPopup(wxWindow* popup) { ratingPopup_ = popup; }
    // The bars' context menu for a point on the screen (without the tool bar's two items when the
    // tool bar is hidden or the point lies outside it); the caller deletes it.
    wxMenu* MakeBarContextMenu(const wxPoint& screen);
    void ShowBarContextMenu(const wxPoint& screen);
    // The customisation dialog begins (true) and ends: the menu strip goes and comes back.
    void OnCustomizing(bool begins);
    bool IsCustomizing() const { return customizing_; }
    // The print dialog's colour-management request: the options dialog over `parent`, then the
    // record filled with the settings in force (after Cancel too) and 1; 0 without a colour manager.
    int EditColorManagement(wxWindow* parent, ColorMgtRecord& record);
    int ColorRefreshes() const { return colorRefreshes_; }
    // A news page address from the news server; only http and https addresses are shown.
    bool ShowNewsPage(const std::wstring& address);
    // The gallery folder the last burn request named (nothing burns it yet).
    const std::wstring& LastGalleryFolder() const { return lastGalleryFolder_; }

private:
    bool customizing_ = false;  // the tool bars' customisation runs
    bool menuBarWasVisible_ = false;
    wxWindow* ratingPopup_ = nullptr;
    std::wstring lastGalleryFolder_;
    int colorRefreshes_ = 0;  // the thumbnails redrawn after the colour-management dialog
};
