// What the catalog page of the options dialog decides without a window: the catalog folder, the
// backup reminder, EXIF import, the two IPTC prompts and the embed prompt, and the catalog's date
// mode with its fixed date. Each value is read and written under its group's lock for that one
// access; the program-wide group (the catalog folder) belongs to the user-interface thread.
#pragma once

#include <string>

#include "Win/WinTypes.h"

class CGlobalOptions;
class COptions;

// The field numbers by which the properties group keeps the IPTC conflict answers.
inline constexpr int kIptcKeywordsField = 358, kIptcSuppCatsField = 356;

struct DatabasePageFields {
    int showBackupReminder = 1;
    int backupInterval = 3;  // the list's position
    int importExif = 1;
    int askIptcKeywords = 1;   // the opposite of the stored don't-ask-again switch
    int askIptcSuppCats = 1;   // likewise
    int showEmbedPrompt = 0;   // the opposite of "DontShowEmbedVykInfo"
    bool operator==(const DatabasePageFields&) const = default;
};

struct DatabasePageSave {
    int written = 0;             // values written that mark the page
    bool folderChanged = false;  // the catalog folder was stored: the page tells the user
    bool exifSwitchedOn = false;
};

class CDatabasePageValues {
public:
    // "Vyk Systems/Catalogs/30ProBeta1/Default" below the user's data folder; empty without one.
    static std::wstring DefaultFolder();

    void Load(COptions& options, const CGlobalOptions* global);

    // The date mode as the page shows it: the box and the radio index.
    bool DateModeOn() const { return m_dateMode > 0; }
    int DateRadio() const { return m_dateMode > 0 ? m_dateMode - 1 : 0; }

    // Stores `folder` when it differs from the stored one (exactly: a folder in another letter
    // case is another folder), then each changed field; then the date mode on every save, with
    // the fixed date `picked` when the radio index is 2, else `now` (both local times as
    // FILETIMEs), or the date left as it was when the box is off. The date never marks the page.
    DatabasePageSave Save(COptions& options, CGlobalOptions* global, const std::wstring& folder,
                          bool dateModeOn, int dateRadio, const FILETIME& picked, const FILETIME& now) const;

    // The restore-defaults column: the fields as a fresh group has them but the date mode off.
    static DatabasePageFields RestoreFields() { return {}; }

    DatabasePageFields m_current, m_loaded;
    std::wstring m_folder;
    int m_dateMode = 1;
    FILETIME m_specificDateTime{};
};
