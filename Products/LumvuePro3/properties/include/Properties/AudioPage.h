// The audio annotation page without its window: whether it applies, and the private temporary
// wave file the player is given, made anew for each item and deleted when it is done with.
#pragma once

#include <string>

#include "Data/DirRefTable.h"

namespace props {

// Exactly one item, and it has a sound (a recording inside the picture or a ".wav" beside it).
bool IsAudioPageApplicable(const CDirRefTable& selection);

// A temporary wave file of this user: made with an unpredictable name in $XDG_RUNTIME_DIR (else
// $TMPDIR, else /tmp), mode 0600, and removed by Remove and the destructor.
class CTempSoundFile {
public:
    CTempSoundFile() = default;
    ~CTempSoundFile() { Remove(); }
    CTempSoundFile(const CTempSoundFile&) = delete;
    CTempSoundFile& operator=(const CTempSoundFile&) = delete;

    // Removes the previous file first; false (and no path) when none could be made.
    bool Create();
    void Remove();
    const std::wstring& GetPath() const { return m_path; }

private:
    std::wstring m_path;
};

// The page's refresh: the previous file goes, and for an item with sound the sound is exported
// into a new one. The path to give the player, empty when there is nothing to play.
std::wstring PrepareSound(const CDirRefTable& selection, CTempSoundFile& file);

}  // namespace props
