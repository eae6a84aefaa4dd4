/*
 * Checks that the AMP records are laid out the way host and plug-ins exchange them. Fixed-layout
 * records are compared with literal byte offsets through a small table helper, while records
 * holding pointers are checked for field order alone, since pointer width and padding follow the
 * platform. The measured values come from offsetof and sizeof, so no plug-in is loaded, no state
 * is shared and the tests can run in any order. The archive header is included directly here,
 * whereas PlugInABI.h takes it only when the compiler can find it.
 */
#include "PlugInABI/ArchivePlugIn.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace ArchiveABITest_cpp {
namespace {
namespace {

// One row of a layout table: offset is what the compiler produced, expected is the literal it has
// to equal, and name only labels a failure.
struct Field {
    const char* name;
    size_t offset;
    size_t expected;
};

// N is deduced from the array, so rows can be added to a table without keeping a separate count.
template <size_t N>
void ExpectOffsets(const Field (&fields)[N]) {
    for (const auto& f : fields) {
        // The trace lasts for one pass of the loop, so a mismatch is reported with the name of its
        // own field. EXPECT rather than ASSERT lets the remaining rows run, which shows whether
        // one field moved or everything after it did.
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.offset, f.expected);
    }
}

// Offsets the host reads in a member record, plus the plug-in's own fields that must not move.
TEST(ArchiveABI, MemberRecordLayout) {
    // Neighbouring rows also bound the size of what lies between them: name starts at 64 and
    // reserved2 at 324, which leaves at most 260 bytes for the name.
    const Field fields[] = {
        {"flags", offsetof(AMP_FileInfo, flags), 0},
        {"index", offsetof(AMP_FileInfo, index), 4},
        {"sizeHigh", offsetof(AMP_FileInfo, sizeHigh), 28},
        {"size", offsetof(AMP_FileInfo, size), 52},
        {"time", offsetof(AMP_FileInfo, time), 56},
        {"name", offsetof(AMP_FileInfo, name), 64},
        {"reserved2", offsetof(AMP_FileInfo, reserved2), 324},
        {"password", offsetof(AMP_FileInfo, password), 328},
    };
    ExpectOffsets(fields);
    // Offsets cannot show growth behind the last listed field. With password at 328, the total of
    // 368 leaves 40 bytes for it and whatever follows.
    EXPECT_EQ(sizeof(AMP_FileInfo), 368u);
    // Records are copied as an array of 368-byte entries.
    AMP_FileInfo two[2];
    EXPECT_EQ(reinterpret_cast<char*>(&two[1]) - reinterpret_cast<char*>(&two[0]), 368);
}

TEST(ArchiveABI, PointerFreeRecordLayouts) {
    // Three records share this table, so the labels carry a prefix and the offsets start again at
    // 0 for each record. In the format record, description may fill 40 bytes (8 to 48) and name 8
    // bytes (48 to 56).
    const Field fields[] = {
        {"format flags", offsetof(AMP_FormatInfo, flags), 0},
        {"format id", offsetof(AMP_FormatInfo, formatId), 4},
        {"format description", offsetof(AMP_FormatInfo, description), 8},
        {"format name", offsetof(AMP_FormatInfo, name), 48},
        {"format extensions", offsetof(AMP_FormatInfo, extensions), 56},
        {"add size", offsetof(AMP_AddParams, size), 0},
        {"add format", offsetof(AMP_AddParams, formatId), 4},
        {"add method", offsetof(AMP_AddParams, method), 8},
        {"add level", offsetof(AMP_AddParams, level), 12},
        {"add encryption", offsetof(AMP_AddParams, encryption), 16},
        {"add password", offsetof(AMP_AddParams, password), 24},
        {"progress total", offsetof(AMP_DecodeProgress, total), 0},
        {"progress done", offsetof(AMP_DecodeProgress, done), 4},
    };
    ExpectOffsets(fields);
    // For this record only the total size is held; its field offsets are not compared here.
    EXPECT_EQ(sizeof(AMP_CloseInfo), 12u);
}

// Records with pointers keep the order of their fields; their sizes follow the platform.
TEST(ArchiveABI, PointerRecordsKeepFieldOrder) {
    // Each inner list holds one record's offsets in the order its fields must be declared.
    // Swapping two fields in the header makes a later entry smaller than the one before it; a
    // change of padding alone does not fail.
    const std::vector<std::vector<size_t>> orders = {
        {offsetof(AMP_OpenInfo, flags), offsetof(AMP_OpenInfo, path),
         offsetof(AMP_OpenInfo, passwordProc), offsetof(AMP_OpenInfo, passwordData)},
        {offsetof(AMP_CreateInfo, flags), offsetof(AMP_CreateInfo, path),
         offsetof(AMP_CreateInfo, formatId), offsetof(AMP_CreateInfo, passwordProc),
         offsetof(AMP_CreateInfo, passwordData)},
        {offsetof(AMP_ArchiveInfo, flags), offsetof(AMP_ArchiveInfo, count),
         offsetof(AMP_ArchiveInfo, members)},
        {offsetof(AMP_DecodeInfo, flags), offsetof(AMP_DecodeInfo, path),
         offsetof(AMP_DecodeInfo, buffer), offsetof(AMP_DecodeInfo, progressProc),
         offsetof(AMP_DecodeInfo, progressData)},
        {offsetof(AMP_DeleteInfo, flags), offsetof(AMP_DeleteInfo, count),
         offsetof(AMP_DeleteInfo, members), offsetof(AMP_DeleteInfo, progressProc),
         offsetof(AMP_DeleteInfo, progressData)},
        {offsetof(AMP_AddInfo, flags), offsetof(AMP_AddInfo, sources),
         offsetof(AMP_AddInfo, names), offsetof(AMP_AddInfo, progressProc),
         offsetof(AMP_AddInfo, progressData)},
        {offsetof(AMP_RenameInfo, flags), offsetof(AMP_RenameInfo, count),
         offsetof(AMP_RenameInfo, members), offsetof(AMP_RenameInfo, newNames),
         offsetof(AMP_RenameInfo, progressProc), offsetof(AMP_RenameInfo, progressData)},
        {offsetof(AMP_PlugInInfo, size), offsetof(AMP_PlugInInfo, version),
         offsetof(AMP_PlugInInfo, flags), offsetof(AMP_PlugInInfo, name),
         offsetof(AMP_PlugInInfo, versionText), offsetof(AMP_PlugInInfo, formatCount),
         offsetof(AMP_PlugInInfo, formats)},
    };
    for (size_t r = 0; r < orders.size(); ++r) {
        // The trace prints the list's index, counted from 0 in the order above: 0 is AMP_OpenInfo
        // and 7 is AMP_PlugInInfo.
        SCOPED_TRACE(r);
        // Comparing neighbours is enough to prove the whole order. Starting at 1 keeps i - 1 from
        // wrapping below zero, and the strict comparison also rejects two fields at the same
        // offset.
        for (size_t i = 1; i < orders[r].size(); ++i) EXPECT_LT(orders[r][i - 1], orders[r][i]);
    }
}

TEST(ArchiveABI, ZipFormatIdPacksItsLetters) {
    const char name[4] = {'Z', 'I', 'P', 0};
    uint32_t packed = 0;
    std::memcpy(&packed, name, 4);  // little-endian: the first letter is the lowest byte
    EXPECT_EQ(packed, AMP_FORMAT_ZIP);
}

}  // namespace
}  // namespace
}  // namespace ArchiveABITest_cpp
