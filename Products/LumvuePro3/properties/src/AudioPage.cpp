/*
 * Tells whether a selection has a sound to play and exports that sound to a temporary file.
 * PrepareSound first drops the previous file, then checks the selection, creates a new empty file
 * and lets the asset write into it by path. An empty path means there is nothing to play, and a
 * failed export leaves no file behind.
 */
#include "Properties/AudioPage.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Win/TextCodec.h"

namespace props {

namespace {

std::string TempFolder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* value = std::getenv(name); value && *value && access(value, W_OK | X_OK) == 0) return value;
    return "/tmp";
}

}  // namespace

bool IsAudioPageApplicable(const CDirRefTable& selection) {
    if (selection.GetCount() != 1) return false;
    const DirEntryRefCountPtr item = selection.GetAt(0);
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->HasSound(false, true);
}

bool CTempSoundFile::Create() {
    Remove();
    // mkstemps replaces the six X; its argument 4 is the length of ".wav", so the two must change
    // together.
    std::string name = TempFolder() + "/LumvueAudioXXXXXX.wav";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemps makes the file with mode 0600 and a name no one else can have taken.
    const int fd = mkstemps(buffer.data(), 4);
    if (fd < 0) return false;
    // Only the name is needed from here on: the exporter gets the path, not the descriptor.
    close(fd);
    m_path = win::Utf8ToWide(buffer.data());
    return true;
}

void CTempSoundFile::Remove() {
    if (m_path.empty()) return;
    std::remove(win::WideToUtf8(m_path).c_str());
    m_path.clear();
}

std::wstring PrepareSound(const CDirRefTable& selection, CTempSoundFile& file) {
    file.Remove();
    if (!IsAudioPageApplicable(selection)) return {};
    const std::shared_ptr<CAsset> asset = selection.GetAt(0)->GetAsset();
    if (!file.Create()) return {};
    if (!asset->ExportSound(file.GetPath())) {
        file.Remove();
        return {};
    }
    return file.GetPath();
}

}  // namespace props
