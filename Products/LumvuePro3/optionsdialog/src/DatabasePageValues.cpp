/*
 * Loads and saves a database page whose values are spread over the global, display, file list,
 * properties and browser groups. Load keeps the switch fields in a current and a loaded copy, and
 * Save writes those that differ. The database folder and the date settings take another path: the
 * caller passes them to Save, which compares the folder with the stored path and writes the date
 * mode each time. The result tells the caller what changed.
 */
#include "OptionsDialog/DatabasePageValues.h"

#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/FileListOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "Shell/Folders.h"

namespace {

// Runs `f` under the group's lock and releases it on return, so each call is a separate hold. If
// there is no object, `f` is not called and whatever it would have filled keeps its value.
template <class Group, class F>
void With(OptionsPtr<Group> group, F&& f) {
    auto lock = group.Lock();
    if (Group* g = lock.Get()) f(*g);
}

}  // namespace

std::wstring CDatabasePageValues::DefaultFolder() {
    const std::wstring data = shell::DataHome();
    // An empty data folder must give an empty result; appending to it would produce a path at the
    // file system root.
    return data.empty() ? std::wstring() : data + L"/Vyk Systems/Catalogs/30ProBeta1/Default";
}

void CDatabasePageValues::Load(COptions& options, const CGlobalOptions* global) {
    m_folder.clear();
    if (global) global->GetDBPath(m_folder);
    DatabasePageFields& f = m_current;
    With(options.GetDisplayOptions(), [&](CDisplayOptions& d) { f.showBackupReminder = d.m_showBackupReminder; });
    With(options.GetDisplayOptions(), [&](CDisplayOptions& d) { f.backupInterval = d.m_backupTimeInterval; });
    With(options.GetFileListOptions(), [&](CFileListOptions& l) { f.importExif = l.m_importExifMetadata; });
    // The group stores "don't ask again" while the page shows "ask", so the flag is inverted here
    // and turned back in Save. The embed prompt below works the same way.
    With(options.GetPropertiesOptions(),
         [&](CPropertiesOptions& p) { f.askIptcKeywords = p.GetConflictDontAskAgain(kIptcKeywordsField) ? 0 : 1; });
    With(options.GetPropertiesOptions(),
         [&](CPropertiesOptions& p) { f.askIptcSuppCats = p.GetConflictDontAskAgain(kIptcSuppCatsField) ? 0 : 1; });
    With(options.GetBrowserOptions(), [&](CBrowserOptions& b) { f.showEmbedPrompt = b.m_dontShowEmbedVykInfo ? 0 : 1; });
    With(options.GetFileListOptions(), [&](CFileListOptions& l) { m_dateMode = l.m_dbDateMode; });
    With(options.GetFileListOptions(), [&](CFileListOptions& l) { m_specificDateTime = l.m_specificDateTime; });
    m_loaded = m_current;
}

DatabasePageSave CDatabasePageValues::Save(COptions& options, CGlobalOptions* global, const std::wstring& folder,
                                           bool dateModeOn, int dateRadio, const FILETIME& picked,
                                           const FILETIME& now) const {
    DatabasePageSave result;
    if (global) {
        std::wstring stored;
        global->GetDBPath(stored);
        // Compared with the path stored now, not with the one read by Load, so a folder changed
        // elsewhere in the meantime is judged by its latest value.
        if (folder != stored) {
            global->SetDBPath(folder);
            result.folderChanged = true;
            ++result.written;
        }
    }
    const DatabasePageFields& c = m_current;
    const DatabasePageFields& l = m_loaded;
    // Counts the change as well as testing it, so it must be called just once per field.
    auto changed = [&](int DatabasePageFields::*field) {
        if (c.*field == l.*field) return false;
        ++result.written;
        return true;
    };
    if (changed(&DatabasePageFields::showBackupReminder))
        With(options.GetDisplayOptions(), [&](CDisplayOptions& d) { d.m_showBackupReminder = c.showBackupReminder; });
    if (changed(&DatabasePageFields::backupInterval))
        With(options.GetDisplayOptions(), [&](CDisplayOptions& d) { d.m_backupTimeInterval = c.backupInterval; });
    if (changed(&DatabasePageFields::importExif)) {
        With(options.GetFileListOptions(), [&](CFileListOptions& f) { f.m_importExifMetadata = c.importExif; });
        // Set only when this save turns the switch from its loaded value to a nonzero one; a
        // switch that was already on and unchanged leaves it unset.
        result.exifSwitchedOn = c.importExif != 0;
    }
    if (changed(&DatabasePageFields::askIptcKeywords))
        With(options.GetPropertiesOptions(), [&](CPropertiesOptions& p) {
            p.SetConflictDontAskAgain(&kIptcKeywordsField, c.askIptcKeywords ? 0 : 1);
        });
    if (changed(&DatabasePageFields::askIptcSuppCats))
        With(options.GetPropertiesOptions(), [&](CPropertiesOptions& p) {
            p.SetConflictDontAskAgain(&kIptcSuppCatsField, c.askIptcSuppCats ? 0 : 1);
        });
    if (changed(&DatabasePageFields::showEmbedPrompt))
        With(options.GetBrowserOptions(), [&](CBrowserOptions& b) { b.m_dontShowEmbedVykInfo = c.showEmbedPrompt ? 0 : 1; });
    // Mode 0 means off, and radio buttons 0, 1 and 2 are stored as 1, 2 and 3. This write is
    // unconditional and is not included in `written`.
    With(options.GetFileListOptions(), [&](CFileListOptions& f) { f.m_dbDateMode = dateModeOn ? 1 + dateRadio : 0; });
    // Only radio 2 uses the picked date; the others store the `now` passed in. With the mode off,
    // the stored date stays untouched.
    if (dateModeOn)
        With(options.GetFileListOptions(),
             [&](CFileListOptions& f) { f.m_specificDateTime = dateRadio == 2 ? picked : now; });
    return result;
}
