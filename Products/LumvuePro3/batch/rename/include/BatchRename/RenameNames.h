// The name building of the batch rename: a template where runs of '#' are the counter (digits,
// or letters where 'A' is 0 and "BA" 26), '*' is the old name without its extension, '\' makes
// the next character literal and <Group:Field> tokens take metadata; then an optional search and
// replace and a case rule. Pure functions over names, so that the wizard's list and the run agree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file-name case modes.
enum RenameCaseMode : int32_t {
    kRenameCaseUnchanged = 0,
    kRenameCaseLowerBase = 1,
    kRenameCaseLowerExtension = 2,
    kRenameCaseLowerAll = 3,
    kRenameCaseUpperBase = 4,
    kRenameCaseUpperExtension = 5,
    kRenameCaseUpperAll = 6,
};

// How a new name is made from an old one.
struct RenameRule {
    std::wstring templ = L"########";
    int32_t caseMode = kRenameCaseUnchanged;
    bool digits = true;  // '#' runs as digits; letters otherwise
    bool searchAndReplace = false;
    bool caseSensitive = false;
    std::wstring searchFor, replaceWith;
};

// Expands the <Group:Field> tokens of a text for one item; an empty expander leaves them as written.
using RenameTokenExpander = std::function<std::wstring(const std::wstring& text)>;

// The template and start number a file name suggests: its last run of digits before the
// extension becomes '#'s ("IMG_1234.JPG" gives "IMG_####" and 1234); a name without digits gets
// "###" appended and 0.
int32_t DeriveTemplateFromName(const std::wstring& name, std::wstring& templ);

// The new name of a file called `oldName` with `counter`. Characters a file name may not hold
// that come from the template, the old name or the metadata become '-'; the replacement text is
// applied after that and may bring them back (the run refuses such a name).
std::wstring BuildNewName(const std::wstring& oldName, const RenameRule& rule, int32_t counter,
                          const RenameTokenExpander& expand = {});

// The name with the case mode applied; a name whose extension is empty loses its trailing '.'.
std::wstring ApplyFileNameCase(const std::wstring& name, int32_t mode);

// Every occurrence of `search` replaced by `replacement`, ignoring case; the search goes on after
// each inserted replacement. Case is folded per character, so positions stay aligned.
std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& search, const std::wstring& replacement);

// "_" and `n` (at least `width` digits) inserted before the last '.' of the name, or at its end.
std::wstring InsertSuffix(int32_t n, int width, const std::wstring& name);
// The same with `n` in plain decimal.
std::wstring InsertNumberSuffix(const std::wstring& name, int32_t n);

// Whether the rename changes the extension (the part after the last '.', compared without case).
bool ExtensionChanged(const std::wstring& oldName, const std::wstring& newName);

// The letter counter: 'A' to 'Z' are the digits 0 to 25 of a base-26 number, most significant first.
int32_t LettersToNumber(const std::wstring& text);
// How many letters `value` needs; 0 for a value of 0 or less.
int LetterCount(int32_t value);
// max(width, LetterCount(value)) letters, padded on the left with 'A'.
std::wstring NumberToLetters(int width, int32_t value);

// Why a new name cannot be given: 0 when it can; 3 for an empty name, ".", "..", a character a
// name may not hold (\ / : * ? " < > | or a control character) or more than NAME_MAX bytes of
// UTF-8; 6 when the folder and the name together exceed PATH_MAX.
int32_t CheckNewName(const std::wstring& folder, const std::wstring& name);
