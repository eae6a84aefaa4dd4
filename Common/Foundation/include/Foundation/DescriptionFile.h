// Folder description files ("descript.ion"): one line per file, the file name
// (quoted when it holds a space), a space and the description. Names are in the
// program's 8-bit encoding (UTF-8) and match without regard to ASCII case;
// in OEM mode descriptions are stored in the OEM code page (CP850 here).
// Files are replaced only when the new contents are complete.
#pragma once

#include <string>

#include "Foundation/Table.h"

struct DescriptionFilePair {
    char* name = nullptr;         // new[]
    char* description = nullptr;  // new[], or null
};

class DescriptionFile : public STable<DescriptionFilePair, DescriptionFilePair*> {
public:
    using Pair = DescriptionFilePair;

    DescriptionFile(const wchar_t* path, int hidden, int oem, int load);
    ~DescriptionFile() override;

    // The stored description (owned by the table, in the stored code page) or null.
    const char* GetDescription(const char* name) const;
    // Replaces the entry of that name; returns the new entry's index.
    int SetDescription(const char* name, const char* description);
    void RemoveDescription(const char* name);

    // Writes the file now when it was changed; false when it could not be
    // written (the old file then stays). The destructor calls it.
    bool Save();

    bool IsModified() const { return modified_ != 0; }
    bool IsLoaded() const { return loaded_ != 0; }

    static int CompareNames(Pair* const* a, Pair* const* b);  // descending
    static bool NamesEqual(const Pair* a, const Pair* b);
    static bool NameGreater(const Pair* a, const Pair* b);
    static void ReleasePair(Pair* pair);

private:
    int FindName(const char* name) const;

    int modified_ = 0;
    int hidden_;
    int oem_;
    int loaded_ = 1;
    std::wstring path_;
};

// The description of one file (new[]; the caller frees it), text before a
// 0x04 byte only, converted from OEM when `oem` is set; null when none.
char* GetFileDescription(const wchar_t* path, int oem);
// Sets (or, with a null or empty description, removes) the description of
// one file, keeping the other entries and their order. 1 on success, 0 when
// the file could not be written completely (the old file then stays).
int SetFileDescription(const wchar_t* path, const char* description, int hidden, int oem);

// Case-insensitive comparison of 8-bit names (ASCII letters fold).
int CompareNamesNoCase(const char* a, const char* b);
// Conversions between the program's 8-bit text (UTF-8) and the OEM code page;
// characters the target lacks become '?'.
std::string AnsiToOem(const std::string& text);
std::string OemToAnsi(const std::string& text);
