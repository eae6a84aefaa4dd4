// What the online page of the options dialog decides without a window: the folder for transfer
// files, the two transfer switches and the rating conversion, each read and written under the
// online group's lock for that one value.
#pragma once

#include <string>

class COptions;

class COnlinePageValues {
public:
    // The four values from the group; the folder becomes the page's.
    void Load(COptions& options);
    // Writes, in this order, the page's folder (compared exactly), the two switches and the rating
    // conversion (0 when the first radio button is checked, 1 otherwise), each only when it
    // differs from the group's value. How many values were written.
    int Save(COptions& options, bool pause, bool resume, bool firstRatingChecked) const;
    // The page's folder becomes the default one; the switches and the conversion are read again
    // from the group.
    void RestoreDefaults(COptions& options);

    std::wstring m_folder;
    int m_pause = 0, m_resume = 0, m_rating = 0;
};
