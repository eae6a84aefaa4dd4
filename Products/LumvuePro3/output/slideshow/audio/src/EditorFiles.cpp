/*
 * Makes uniquely named .wav files in the user's temporary folder and keeps a list of the paths it
 * answers for. Make and Adopt add to that list, and Delete and DeleteAll unlink nothing that is
 * not on it.
 */
#include "SoundEngine/EditorFiles.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

std::wstring CEditorFiles::Make(const std::wstring& stem) {
    const std::filesystem::path folder = win::UserTempFolder();
    if (folder.empty()) return {};
    std::wstring base = stem.empty() ? L"Image" : stem;
    // Keeps what follows the last slash: "a/b" gives "b", and a stem ending in a slash falls back
    // to "Image".
    base = base.substr(base.find_last_of(L'/') == std::wstring::npos ? 0 : base.find_last_of(L'/') + 1);
    if (base.empty() || base == L"." || base == L"..") base = L"Image";
    std::string pattern = (folder / win::PathOfWide(base)).string() + "-XXXXXX.wav";
    // Creates the file and puts its unique name into the pattern; 4 is the length of ".wav". The
    // empty file stays on disk and so holds the name.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    const std::wstring path = win::Utf8ToWide(pattern);
    files_.push_back(path);
    return path;
}

void CEditorFiles::Adopt(const std::wstring& path) {
    if (!path.empty() && !Owns(path)) files_.push_back(path);
}

bool CEditorFiles::Owns(const std::wstring& path) const {
    return std::find(files_.begin(), files_.end(), path) != files_.end();
}

void CEditorFiles::Delete(const std::wstring& path) {
    const auto it = std::find(files_.begin(), files_.end(), path);
    if (it == files_.end()) return;
    ::unlink(win::WideToUtf8(*it).c_str());
    files_.erase(it);
}

void CEditorFiles::DeleteAll() {
    for (const std::wstring& path : files_) ::unlink(win::WideToUtf8(path).c_str());
    files_.clear();
}

std::wstring AnnotationTargetPath(const std::wstring& folder, const std::wstring& imageName) {
    // Only the last extension is replaced: "a.b.jpg" becomes "a.b.wav".
    const size_t dot = imageName.rfind(L'.');
    std::wstring name = dot == std::wstring::npos ? imageName + L".wav" : imageName.substr(0, dot) + L".wav";
    if (folder.empty()) return name;
    return folder.back() == L'/' ? folder + name : folder + L"/" + name;
}
