// The manager of the viewer's edit and develop modes, as the frame, the dialogs and the tools
// reach it (IEditManager, IFilterCB, IEditStepHistory). It is the owner of its parts: edit mode
// (EditMode.h), develop mode with its images and geometry thread (DevelopMode.h) and saving
// (EditSaving.h); the clipboard copy of the developed picture is the program's manager's
// (`CViewerEditMgr`), since the clipboard is the toolkit's. Its end stops the geometry thread and
// closes the open dialog before any part goes.
#pragma once

#include "EditManager/DevelopMode.h"
#include "EditManager/EditSaving.h"

class CEditMgr : public CDevelopMode {
public:
    CEditMgr() = default;
    ~CEditMgr() override;

    // The develop dialog's menu: Save As, Save, and the developed picture onto the clipboard.
    void DevelopPrimaryCommand() override { PostSaveAs(); }
    void DevelopSecondaryCommand() override { m_saving.SaveImage(); }
    void DevelopImageCommand() override { CopyDevelopedImageToClipboard(); }
    // The edit-mode page's menu commands (Save As posted as timer 9, Save), as saving answers them.
    virtual int CanRunPageCommand(int command) { return m_saving.CanRunPageCommand(command); }
    virtual void RunPageCommand(int command) { m_saving.RunPageCommand(command); }

private:
    void RunSaveAs() override { m_saving.SaveDevelopedImage(); }

    CEditSaving m_saving{*this};
};
