// The drive mapping dialog: for each drive (folder root) a restored or converted catalog refers
// to, the drive of this computer that holds its files now. The caller builds the lists and
// applies the mapping; the dialog only edits it.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "Maintenance/Restore.h"

class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// Template 11508.
class CMapImportedDrivesDlg : public wxDialog {
public:
    enum : int {
        kDrives = 11509, kRoot = 11510, kRootSerial = 11511, kDriveSerial = 11512, kRoots = 11514, kHelp = 11519
    };
    static constexpr unsigned kHelpTopic = 4240;
    // `mode` Restore refuses two roots on one volume at OK (warning 11507); Conversion lets it pass.
    CMapImportedDrivesDlg(wxWindow* parent, const std::vector<CDBFolderRootRec>& roots,
                          const std::vector<CDBFolderRootRec>& drives, DriveMap& map, DriveMapMode mode);

    // Selects a row as the list does and a drive entry (0 none) as the combo does.
    void SelectRoot(int row);
    void ChooseDrive(int entry);
    // OK: false (and the warning) when the mapping is refused.
    bool Accept();

protected:
    // The refusal's warning, a message box over the dialog.
    virtual void Warn(const wxString& text);

private:
    const CDBFolderRootRec* DriveOf(int64_t id) const;
    void ShowRow(int row);

    const std::vector<CDBFolderRootRec>& roots_;
    const std::vector<CDBFolderRootRec>& drives_;
    DriveMap& map_;
    DriveMapMode mode_;
    wxChoice* choice_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxStaticText *root_ = nullptr, *rootSerial_ = nullptr, *driveSerial_ = nullptr;
    int row_ = -1;
};

// The restore's windows over a parent window: the drive mapping in restore mode, the disc
// request and the set file's file dialog.
class CRestoreDialogsUI : public CRestoreDialogs {
public:
    explicit CRestoreDialogsUI(wxWindow* parent) : parent_(parent) {}
    bool MapDrives(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                   DriveMap& map) override;
    int InsertDisc(const std::wstring& prompt, const std::wstring& label, bool offerSkip) override;
    bool BrowseForSetFile(std::wstring& path) override;

private:
    wxWindow* parent_;
};
