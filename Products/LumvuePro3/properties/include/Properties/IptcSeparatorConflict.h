// The two IPTC list fields (keywords 358, supplemental categories 356) are edited as one text
// that "," and ";" divide. A value whose name holds one of them would fall apart in such an edit,
// so before the editor opens those names get the separators replaced, or the edit is refused,
// as the user answers (or answered before, when asked not to be asked again).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"
#include "Options/OptionsPtr.h"

class CDataManager;
class CPropertiesOptions;

inline constexpr int32_t kIptcKeywordsField = 358;
inline constexpr int32_t kIptcSuppCatsField = 356;
// Messages of a replacement that is not one character other than a separator.
inline constexpr int32_t kReplaceTooLongString = 71, kReplaceMissingString = 72, kReplaceIsSeparatorString = 73;

// The remembered answers for one field (defaults: replace, ask, underscore, both fields).
struct IptcConflictSettings {
    int32_t action = 0;  // 0 replace, 1 refuse the edit
    int32_t dontAskAgain = 0;
    int32_t applyToAll = 1;
    wchar_t replaceChar = L'_';
};
IptcConflictSettings ReadConflictSettings(const OptionsPtr<CPropertiesOptions>& options, int32_t field);

// The item's values of the field and one flag per value, 1 where its name holds "," or ";";
// true when any does.
bool FindSeparatorConflicts(const DirEntryRefCountPtr& item, int32_t field, MetadataValueArray& records,
                            std::vector<uint32_t>& flags);
// Renames the flagged values (a separator becomes `replacement`) to lookup items of those names,
// added when missing, and writes the list; the old items leave the catalog once no asset holds
// them. A failed write deletes nothing. `manager` null: the item's.
bool ReplaceSeparators(const DirEntryRefCountPtr& item, wchar_t replacement, int32_t field, MetadataValueArray& records,
                       const std::vector<uint32_t>& flags, CDataManager* manager = nullptr);
// The same, then the other field of the pair when it has conflicts too.
bool ReplaceSeparatorsInPair(const DirEntryRefCountPtr& item, wchar_t replacement, int32_t field,
                             MetadataValueArray& records, const std::vector<uint32_t>& flags,
                             CDataManager* manager = nullptr);

// 0 when `text` is one character other than "," and ";", else the message that says why not.
int32_t CheckReplacementText(const std::wstring& text);

// What the user chose in the conflict dialog.
struct IptcConflictAnswer {
    int32_t choice = 0;  // 0 replace, 1 refuse, -1 neither
    wchar_t replaceChar = L'_';
    bool applyToBoth = true;
    bool dontAskAgain = false;
};
// Carries out a valid answer and remembers it (for both fields with apply-to-both); 1 when the
// edit may go on, 0 when refused.
int32_t ApplyConflictAnswer(const IptcConflictAnswer& answer, const DirEntryRefCountPtr& item, int32_t field,
                            MetadataValueArray& records, const std::vector<uint32_t>& flags,
                            const OptionsPtr<CPropertiesOptions>& options, bool& pairChanged,
                            CDataManager* manager = nullptr);

// Asks the user about the conflicts; answers 1 (go on) or 0 (refused) and whether the pair changed.
using IptcConflictAsk =
    std::function<int32_t(MetadataValueArray& records, std::vector<uint32_t>& flags, bool& pairChanged)>;
// 1 when the editor of the field may open, 0 when the edit is refused. `pairChanged` becomes
// true only when the other field was rewritten too.
int32_t CheckIptcSeparatorConflict(int32_t field, const DirEntryRefCountPtr& item,
                                   const OptionsPtr<CPropertiesOptions>& options, const IptcConflictAsk& ask,
                                   bool& pairChanged, CDataManager* manager = nullptr);
