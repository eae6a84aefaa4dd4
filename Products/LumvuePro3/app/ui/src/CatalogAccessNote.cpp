/*
 * Shows a read-only notice in the frame's first status pane, with English text when the bundle
 * lacks the string; other access states change nothing.
 */
#include "LumvueAppUI/CatalogAccessNote.h"

#include "BrowserUI/Browser.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Foundation/ResourceModule.h"

void NoteCatalogAccess(CBrowser& frame, CatalogAccess access) {
    if (access != CatalogAccess::kReadOnly || !frame.StatusBar()) return;
    std::wstring text = LoadResourceString(nullptr, kTextCatalogReadOnly);
    if (text.empty()) text = L"The catalog is read-only: changes are not saved";
    frame.StatusBar()->SetStatusText(text, 0);
}
