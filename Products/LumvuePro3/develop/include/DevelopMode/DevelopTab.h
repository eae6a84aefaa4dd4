// A develop tab as the develop page sees it: the Tune, Detail and Geometry tabs fill a container
// of control groups and report through IDevelopCallback. The page works only through this
// class, so that a tab is a window of its own and the page's logic runs without one.
#pragma once

#include <string>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DevelopParams.h"
#include "ImageLib/HistogramSet.h"
#include "Win/WinTypes.h"

class IDevelopCallback;

// The tab places; place 3 stays empty.
enum DevelopTabPlace : int { kTuneTab = 0, kDetailTab = 1, kGeometryTab = 2, kEmptyTabPlace = 3, kTabPlaces = 4 };

class CDevelopTab {
public:
    virtual ~CDevelopTab() = default;

    virtual void SetCallback(IDevelopCallback* callback) { m_callback = callback; }
    virtual std::wstring GetTitle() = 0;
    // Writes the tab's controls into `out`.
    virtual void GetParams(CDevelopParams& out) = 0;
    // Loads the settings into the controls (the selected groups only, with a selection).
    virtual void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) = 0;
    // Marks the groups the tab holds.
    virtual void GetSelection(DevelopGroupSelection& out) = 0;

    virtual void OnNewImage() {}
    virtual void OnImageReady() {}
    virtual void Activate(int /*on*/) {}
    // The page's refresh after a render (histograms, detail preview).
    virtual void Refresh() {}
    virtual void OnRefresh() {}
    virtual void OnViewToolChanged(void* /*tool*/) {}
    virtual void SetUndoRedo(bool /*canUndo*/, const std::wstring& /*undo*/, bool /*canRedo*/,
                             const std::wstring& /*redo*/) {}
    virtual void OnKey(int /*key*/, int /*pressed*/) {}
    // The group container's auto-collapse, and its expand and collapse of every group.
    virtual void SetAutoCollapse(int /*value*/, int /*collapseNow*/) {}
    // Whether the tab shows collapsible groups (expand and collapse all do nothing otherwise).
    virtual bool HasGroups() { return false; }
    virtual void ExpandAllGroups() {}
    virtual void CollapseAllGroups() {}

    // The Tune tab's.
    virtual bool IsClippingShown() { return false; }
    virtual void SetHistograms(const CHistogramSet& /*curves*/, const CHistogramSet& /*histogram*/) {}
    virtual void SetHistogramValues(double /*black*/, double /*white*/) {}
    virtual void OnCameraCurvesChanged() {}
    virtual bool GetAsShotTemperature(int& temperature, int& tint) { return temperature = tint = 0, false; }
    // The Detail tab's: the region its 1:1 preview shows (false: none), the preview image.
    virtual bool GetPreviewRect(RECT& /*rect*/) { return false; }
    virtual int SetDetailPreview(const CDIBPtr& /*image*/) { return 0; }
    virtual void ClearDetailPreview() {}

protected:
    IDevelopCallback* m_callback = nullptr;
};
