// The read-only pages of the properties pane: the image's facts and the media fields of an audio
// or video file on the file tab, and the counts of the view when nothing is selected.
#pragma once

#include <vector>

#include <wx/stattext.h>

#include "PropertiesUI/PropertyDialog.h"

class wxFlexGridSizer;

// A page of labelled values, one line each, at its own height.
class CPropsFactsPage : public CPropertyDialog {
public:
    // The value shown at `control`; empty for a control the page does not have.
    wxString GetValue(int control) const;

protected:
    CPropsFactsPage(CPropertyBar2* pane, wxWindow* host);
    // A line with a label and a value control of that id.
    void AddLine(int control, const wxString& label);
    // Ends the construction: the page takes its best height.
    void FinishLines();
    void SetValue(int control, const wxString& text);
    void ClearValues();

private:
    wxFlexGridSizer* m_grid;
    std::vector<wxStaticText*> m_values;
};

class CPropsImageDlg : public CPropsFactsPage {
public:
    enum Control { kDimensions = 3332, kColourDepth = 3333, kMemorySize = 3334, kPages = 3335, kProfile = 3660,
                   kResolution = 3661, kPrintSize = 3662 };
    CPropsImageDlg(CPropertyBar2* pane, wxWindow* host);
    bool IsApplicable(const CDirRefTable& selection) override;
    void Refresh() override;
};

// The media audio page (fields 158, 160 to 166) or the media video page (158 to 162).
class CPropsMediaDlg : public CPropsFactsPage {
public:
    CPropsMediaDlg(CPropertyBar2* pane, wxWindow* host, bool video);
    bool IsApplicable(const CDirRefTable& selection) override;
    void Refresh() override;

private:
    struct Line {
        int32_t field;
        int control;
    };
    bool m_video;
    std::vector<Line> m_lines;
};

class CPropsNoSel : public CPropsFactsPage {
public:
    enum Control { kFolders = 3377, kFiles = 3378 };
    CPropsNoSel(CPropertyBar2* pane, wxWindow* host);
    bool IsApplicable(const CDirRefTable& selection) override { return selection.GetCount() == 0; }
    void Refresh() override;
};

// Whether the one item of a selection is an audio or a video file.
bool IsAudioItem(const CDirRefTable& selection);
bool IsVideoItem(const CDirRefTable& selection);
