// A memory card's acquire settings block against a second writer and reader written from its
// layout (python3): every field of the script's block read by ours and written back byte for byte,
// ours read by the script; a block of another size; texts cut to their fields on a character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Import/AcquireSyncSettings.h"
#include "ToolOutput.h"

namespace AcquireSyncSettingsTest_cpp {
namespace {

namespace fs = std::filesystem;

// What the script's block holds.
const std::wstring kTemplate = L"Bild-\u00e4<EXIF:Date>_####", kFolder = L"/home/j\u00fcrgen/\u5199\u771f/\U0001d11e",
                   kSubfolder = L"Stra\u00dfe 12";

// The process id in the folder name keeps test processes running side by side apart; SetUp also
// clears what an earlier process with the same id may have left.
class AcquireSyncSettingsFile : public testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("lumvue-acquire-sync-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The result goes through a shell, so the callers put their paths in single quotes; a path
    // must not contain one itself.
    static std::string Command(const std::string& arguments) {
        return std::string(PYTHON3) + " '" + ACQUIRE_SYNC_SCRIPT + "' " + arguments;
    }
    std::vector<uint8_t> ReadBytes(const fs::path& path) {
        // A file that can't be opened gives an empty vector, which the size check in the test then
        // catches.
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path m_root;
};

TEST_F(AcquireSyncSettingsFile, EveryFieldOfTheSecondWritersBlockIsReadAndWrittenBackByteForByte) {
    const fs::path theirs = m_root / "theirs", ours = m_root / "ours";
    ASSERT_EQ(std::system(Command("write '" + theirs.string() + "'").c_str()), 0);
    const std::vector<uint8_t> block = ReadBytes(theirs);
    // Checked first, because a block of another size would be refused and the field checks would
    // then see defaults.
    ASSERT_EQ(block.size(), kCardSettingsSize);

    AcquireSyncSettings settings;
    ASSERT_EQ(ReadAcquireSyncSettings(block.data(), block.size(), settings), ERROR_SUCCESS);
    // Two values probe the number format: -7 fails if the field is read as unsigned, and
    // 2147483647 fails if any of its 32 bits is lost.
    const struct {
        const char* name;
        int32_t read, expected;
    } numbers[] = {{"rename", settings.Rename, 1},           {"auto-rotate", settings.AutoRotate, 0},
                   {"extra", settings.ExtraChoice, 1},       {"choose", settings.ChooseImages, 0},
                   {"destination", settings.DestinationMode, 2}, {"delete mode", settings.DeleteMode, 2},
                   {"delete choice", settings.DeleteChoice, 3}, {"policy", settings.Policy, 2},
                   {"age unit", settings.AgeUnit, 3},        {"subfolder", settings.SubfolderChoice, 1},
                   {"percent", settings.KeepFreePercent, 25}, {"pictures", settings.KeepRoomPictures, -7},
                   {"age", settings.AgeCount, 2147483647}};
    for (const auto& number : numbers) EXPECT_EQ(number.read, number.expected) << number.name;
    EXPECT_EQ(AcquireSyncText(settings.Template), kTemplate);
    EXPECT_EQ(AcquireSyncText(settings.DestinationFolder), kFolder);
    EXPECT_EQ(AcquireSyncText(settings.SubfolderName), kSubfolder);

    // The settings are written without a change, so any byte the reader dropped or altered shows
    // up as a difference.
    WriteBytes(ours, WriteAcquireSyncSettings(settings));
    // The comparison runs twice: here for its text, which names the difference in a failure
    // message, and below for its exit code.
    EXPECT_EQ(ToolOutput(Command("same '" + theirs.string() + "' '" + ours.string() + "'")), "");
    EXPECT_EQ(std::system(Command("same '" + theirs.string() + "' '" + ours.string() + "'").c_str()), 0);
}

TEST_F(AcquireSyncSettingsFile, OurBlockIsReadByTheSecondReaderWithItsTextsCutOnACharacter) {
    AcquireSyncSettings settings;
    settings.Rename = 1;
    settings.DestinationMode = kAcquireDestinationStored;
    settings.DeleteChoice = kAcquireDeleteByPolicy;
    settings.KeepRoomPictures = 321;
    // 254 units and then a pair: the pair's second half would pass the 255 units before the zero.
    SetAcquireSyncText(settings.Template, std::wstring(254, L'a') + L"\U0001F600");
    // Exactly the 299 units the subfolder field holds before its zero.
    SetAcquireSyncText(settings.SubfolderName, std::wstring(299, L'\u00e9'));
    SetAcquireSyncText(settings.DestinationFolder, kFolder);
    const fs::path ours = m_root / "ours";
    WriteBytes(ours, WriteAcquireSyncSettings(settings));

    const std::string out = ToolOutput(Command("read '" + ours.string() + "'"));
    // The line break in the searched text pins the whole value: without it, 1 would also match 10.
    EXPECT_NE(out.find("rename=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("destination=2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("deletechoice=3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pictures=321\n"), std::string::npos) << out;
    // Not set above, so this is the default as it reaches the other reader.
    EXPECT_NE(out.find("autorotate=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("template=" + std::string(254, 'a') + "\n"), std::string::npos) << out;
    std::string subfolder;
    // The script prints UTF-8, where this character takes two bytes: 299 units become 598 bytes.
    for (int i = 0; i < 299; ++i) subfolder += "\xc3\xa9";
    EXPECT_NE(out.find("subfoldername=" + subfolder), std::string::npos) << out;
    EXPECT_NE(out.find("folder=/home/j\xc3\xbcrgen/"), std::string::npos) << out;
}

TEST(AcquireSyncSettings, ABlockOfAnotherSizeGivesTheDefaultsAndAnError) {
    AcquireSyncSettings changed;
    changed.Rename = 1;
    changed.AgeCount = 99;
    SetAcquireSyncText(changed.Template, L"x");
    const std::vector<uint8_t> whole = WriteAcquireSyncSettings(changed);
    const AcquireSyncSettings defaults;
    for (const size_t size : {size_t(0), size_t(kCardSettingsSize - 1), size_t(kCardSettingsSize + 1)}) {
        std::vector<uint8_t> block = whole;
        // The last size is the whole block and one zero byte more: a block that is too long is
        // refused as well, not read up to its known end.
        block.resize(size, 0);
        // Starts from changed values, so the comparison proves that a failed read resets the
        // settings and doesn't leave them as they were.
        AcquireSyncSettings read = changed;
        EXPECT_EQ(ReadAcquireSyncSettings(block.data(), block.size(), read), ERROR_INVALID_DATA) << size;
        // Comparing the written blocks covers all stored fields at once.
        EXPECT_EQ(WriteAcquireSyncSettings(read), WriteAcquireSyncSettings(defaults)) << size;
    }
    AcquireSyncSettings read;
    // The size is right here, so only the null pointer can cause the error.
    EXPECT_EQ(ReadAcquireSyncSettings(nullptr, kCardSettingsSize, read), ERROR_INVALID_DATA);
}

TEST(AcquireSyncSettings, AFieldWithoutItsZeroEndsAtTheFieldsEnd) {
    std::vector<uint8_t> block = WriteAcquireSyncSettings(AcquireSyncSettings());
    // The subfolder field filled to its last unit, the last bytes of the block.
    for (size_t at = 1076; at < kCardSettingsSize; at += 2) block[at] = 'z';
    AcquireSyncSettings read;
    ASSERT_EQ(ReadAcquireSyncSettings(block.data(), block.size(), read), ERROR_SUCCESS);
    // One more than the 299 that SetAcquireSyncText stores: without a zero the reader uses the
    // full field and must stop there, as the block ends with it.
    EXPECT_EQ(AcquireSyncText(read.SubfolderName), std::wstring(300, L'z'));
    // Writing puts no zero into the full field, so a block from elsewhere comes back unchanged.
    EXPECT_EQ(WriteAcquireSyncSettings(read), block);
}

}  // namespace
}  // namespace AcquireSyncSettingsTest_cpp
