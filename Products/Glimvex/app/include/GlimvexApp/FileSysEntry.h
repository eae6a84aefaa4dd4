// One file of the folder the fast viewer shows: its path, its picture (made on first use), its
// status texts and whether the RAW decoder is its decoder. Entries sort by file name in the
// logical order; two names that differ in case are two files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class Image;
class ResourceModule;

namespace glimvex {

class CFileSysEntry {
public:
    explicit CFileSysEntry(const wchar_t* path);
    virtual ~CFileSysEntry();
    CFileSysEntry(const CFileSysEntry&) = delete;
    CFileSysEntry& operator=(const CFileSysEntry&) = delete;

    const std::wstring& GetPath() const { return path_; }
    // The file name part of the path (the path never changes, so it is found once).
    const wchar_t* GetFileName() const { return path_.c_str() + nameStart_; }
    // The picture over the path, made on first use; made anew when the reload flag is set.
    Image* GetImage();
    // Takes a picture decoded elsewhere; 0 (the caller keeps it) when one exists and the reload
    // flag is set, else 1.
    int SetImage(Image* image);
    void SetReload(bool reload) { reload_ = reload ? 1 : 0; }
    bool NeedsReload() const { return reload_ != 0; }

    // Whether the RAW decoder is the file's decoder, asked once.
    int IsRawFile();
    // ".NEF", ".CR2" or ".DNG" in any case: decoded from the embedded preview when the settings say so.
    bool IsRawExtension() const;

    const std::wstring& GetSizeText();
    const std::wstring& GetDateText();
    const std::wstring& GetDisplayName();
    void FillInfoTexts();

    // Exactly the same file name (names differing only in case are different files).
    bool HasSameName(const CFileSysEntry& other) const;
    bool IsBefore(const CFileSysEntry& other) const;

    // The texts of the status bar come from this bundle (strings 141 and 151).
    static void SetTextModule(const ResourceModule* module);

private:
    DWORD reload_ = 0;
    std::unique_ptr<Image> image_;
    std::wstring path_;
    size_t nameStart_ = 0;
    int raw_ = -1;
    std::wstring sizeText_, dateText_, displayName_;
};

// -1 when a orders before b, 0 for the same name, 1 otherwise.
int CompareEntries(const CFileSysEntry& a, const CFileSysEntry& b);
void SortEntries(std::vector<CFileSysEntry*>& entries);

// The status texts of a file: its size in KB ("%.1f %s"), string 141 with its modification date
// and time in the user's patterns, and the desktop's display name. Size and date stay empty when
// the file's status cannot be read.
void GetFileInfoTexts(const std::wstring& path, std::wstring& dateText, std::wstring& sizeText,
                      std::wstring& displayName, const ResourceModule* module);

// The file name part of a path (after the last '/' or '\').
std::wstring FileNameOf(const std::wstring& path);

}  // namespace glimvex
