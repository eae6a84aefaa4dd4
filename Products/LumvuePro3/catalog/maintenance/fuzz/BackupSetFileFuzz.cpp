// libFuzzer target of the set file reader: any bytes are a unit or a refusal, never a crash;
// a unit that is read is written again and reads back to the same members.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupSetFile.h"
#include "Win/WinTime.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "BackupSetFile_fuzz: %s\n", what);
    std::abort();
}

// Line feeds and NULs in a member would part its line: a unit that holds one is not one a
// writer is given.
bool Writable(const std::wstring& text) { return text.find_first_of(std::wstring(L"\n\0", 2)) == std::wstring::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBackupInfo unit;
    if (ParseBackupSetFile(std::span(data, size), unit) != kSetFileOK) return 0;
    for (const std::wstring* text : {&unit.RootName, &unit.RootFolder, &unit.Location, &unit.Label})
        if (!Writable(*text)) return 0;
    CBackupFolders folders;
    folders.Desktop = unit.Text5;
    folders.Documents = unit.Text1;
    const std::vector<uint8_t> bytes = EncodeBackupSetFile(unit, folders);
    CBackupInfo again;
    Check(ParseBackupSetFile(bytes, again) == kSetFileOK, "a written unit does not read");
    Check(again.RootName == unit.RootName && again.Location == unit.Location && again.Label == unit.Label &&
              again.RootFolder == unit.RootFolder,
          "texts differ");
    Check(again.RootID == unit.RootID && again.UnitID == unit.UnitID && again.SpanID == unit.SpanID &&
              again.Reserved == unit.Reserved && again.Value1 == unit.Value1 && again.Serial == unit.Serial &&
              again.UpdateNumber == unit.UpdateNumber && again.Master == unit.Master && again.Default == unit.Default &&
              FileTimeToU64(again.Date) == FileTimeToU64(unit.Date),
          "numbers differ");
    return 0;
}
