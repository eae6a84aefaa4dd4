// The renamer of batch runs: turns an output file-name template into the name of one file.
// Runs of "#" become the sequence number (digits, or letters where "A" is 0 and "BA" 26), "*"
// the source file's name, "\" makes the next character literal, and "<Group:Field>" tokens take
// the file's metadata through the catalog's one token expander. Every naming has a renamer of
// its own; it keeps nothing between calls but its two references.
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"

class CDataManager;
class COptions;

class CBatchProFileRename {
public:
    // The longest letter run: the letters are built in a buffer of 260 characters.
    static constexpr int kMaxLetters = 259;

    CBatchProFileRename() = default;

    // Neither is owned; tokens are expanded only while both are set.
    void SetDataManager(CDataManager* manager) { m_pDataManager = manager; }
    void SetOptions(COptions* options) { m_pOptions = options; }

    // Appends the name that `templ` gives to `result`. `sourceName` is the source file's name
    // without its folder and its extension ("beach.day" for beach.day.jpg); `digits` chooses
    // digits or letters for the "#" runs; `item` fills the tokens when `metadata` is set.
    // The name is always one file-name component and never a hidden file: "/" and control
    // characters become "-", "." or ".." becomes "_", a name with nothing before its extension
    // (an empty one too) takes the source name's stem in front, a leading "." becomes "_", and
    // it is cut to NAME_MAX bytes of UTF-8, keeping its extension. With `metadata` set, the
    // characters a Windows name may not hold become "-" too.
    void ExpandTemplate(const std::wstring& sourceName, const std::wstring& templ, int32_t number, bool digits,
                        DirEntryRefCountPtr item, bool metadata, std::wstring& result) const;

    // The value in letters, filled out on the left with "A" to at least `width`, at most
    // kMaxLetters. A negative value counts as 0.
    static std::wstring LettersFromNumber(int width, int32_t value);
    // Each character's distance from "A" as a base-26 digit, most significant first; "" is 0.
    static int32_t NumberFromLetters(const std::wstring& text);

private:
    void ExpandTokens(std::wstring& name, const DirEntryRefCountPtr& item) const;

    CDataManager* m_pDataManager = nullptr;
    COptions* m_pOptions = nullptr;
};
