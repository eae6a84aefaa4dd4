// The metadata pages of the properties pane (EXIF, its summary on the file tab, IPTC, custom):
// one property list each, filled for the pane's single selected item; rows are edited in place.
#pragma once

#include <memory>

#include "Data/DirEntryRefCountPtr.h"
#include "PropertiesUI/PropertyDialog.h"

class CMetadataHandler;
class IBrowser;
class MetadataFieldTree;
class wxStaticLine;

namespace lumvue {
class CPropertyList;
}

// What the three pages share: the list as child 1 filling the page, a refresh that rebuilds every
// row for the one selected item (an empty list otherwise), the commit of an open edit.
class CPropsListPage : public CPropertyDialog {
public:
    static constexpr int kListID = 1;

    void Refresh() override;
    void Commit() override;
    int GetPageHeight() override { return kFillHeight; }
    lumvue::CPropertyList* GetList() const { return m_list; }
    IBrowser* GetFrame() const { return m_frame; }

protected:
    CPropsListPage(CPropertyBar2* pane, IBrowser* frame, wxWindow* host);
    // Makes the list; the pages call it from their constructors with their list settings.
    void CreateList(bool custom, bool summary, int group, const std::vector<int32_t>* listButtons, bool multiValueEditor);
    // Whether the item gets rows on this page.
    virtual bool ShowsItem(const DirEntryRefCountPtr& item) = 0;
    virtual void BuildRows(const DirEntryRefCountPtr& item) = 0;
    // Where the list goes in the page.
    virtual wxRect ListPlace() const;
    void PlaceList();

    lumvue::CPropertyList* m_list = nullptr;
    IBrowser* m_frame;
};

class CPropsExifDlg : public CPropsListPage {
public:
    // The top of the summary's list: room for its separator line above.
    static constexpr int kSummaryListTop = 6;

    CPropsExifDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host, bool summary);
    ~CPropsExifDlg() override;
    bool IsApplicable(const CDirRefTable& selection) override;
    // The summary: room for ten rows below its top line; the EXIF page fills the host.
    int GetPageHeight() override;

protected:
    bool ShowsItem(const DirEntryRefCountPtr& item) override;
    void BuildRows(const DirEntryRefCountPtr& item) override;
    wxRect ListPlace() const override;

private:
    std::unique_ptr<MetadataFieldTree> m_tree;
    bool m_summary;
    wxStaticLine* m_line = nullptr;
};

class CPropsIptcDlg : public CPropsListPage {
public:
    CPropsIptcDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host);
    bool IsApplicable(const CDirRefTable& selection) override;

protected:
    bool ShowsItem(const DirEntryRefCountPtr& item) override;
    void BuildRows(const DirEntryRefCountPtr& item) override;
};

class CPropsCustomDlg : public CPropsListPage {
public:
    // The command of the caption menu that opens the layout picker.
    static constexpr int kChooseLayoutCommand = 11181;

    CPropsCustomDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host);
    bool IsApplicable(const CDirRefTable& selection) override;
    // Opens the layout picker with the frame's data manager and options; OK refreshes the page.
    // Virtual so that a test can answer the dialog.
    virtual void ChooseLayout();

protected:
    bool ShowsItem(const DirEntryRefCountPtr&) override { return true; }
    void BuildRows(const DirEntryRefCountPtr& item) override;

private:
    CMetadataHandler* m_handler = nullptr;
};

// Whether the one item of `selection` is an image whose file holds EXIF (or IPTC).
bool ShowsExifOf(const CDirRefTable& selection);
bool ShowsIptcOf(const CDirRefTable& selection);
