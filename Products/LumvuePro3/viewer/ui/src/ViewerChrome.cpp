// The viewer frame's title and the panes' closing and visibility (the status bar is
// ViewerStatus's) ; full screen, the bars and the background are ViewerChromeGroup's.
#include <algorithm>
#include <array>
#include <filesystem>

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/IconRef.h"
#include "Data/ItemQueries.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerUI/Viewer.h"
#include "ImageLib/DIB.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

// Clears the viewer's image cache and sets the frame's title from the status object. The two
// methods work independently: one empties the filmstrip before it clears the cache pointer, the
// other hands m_status->Title() straight to SetTitle, so m_status must exist before the title is
// first updated.
void Viewer::ReleaseImageCache() {
    // The filmstrip is optional, so a viewer without one just loses the cache pointer. The strip
    // is deleted while m_pImageCache is still set; in the reverse order, code run by DeleteStrip
    // could no longer reach the cache through that member.
    if (m_wndFilmstrip) m_wndFilmstrip->DeleteStrip();
    m_pImageCache = nullptr;
}

// ---- Title --------------------------------------------------------------------

void Viewer::UpdateTitle() { SetTitle(m_status->Title()); }

