#include "Foundation/DevelopSettingsText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const wchar_t* kDoc =
    L"<?xml version=\"1.0\"?>\n<parameters>\n\t\t<int id=\"Exposure\">-12</int>\n"
    L"\t\t<string id=\"Name\">Warm &amp; soft</string>\n\t\t<int id=\"Broken\">5</string>\n</parameters>";

TEST(DevelopSettingsText, ReadsIntsAndStringsByTheirOpeningTag) {
    CDevelopSettingsText s(kDoc);
    EXPECT_EQ(s.GetInt(L"<int id=\"Exposure\">"), -12);
    EXPECT_EQ(s.GetInt(L"<int id=\"Missing\">"), 0);
    EXPECT_EQ(s.GetInt(L"<int id=\"Broken\">"), 0);  // no </int> after it
    std::wstring name = L"unchanged";
    EXPECT_EQ(s.GetString(L"<string id=\"Missing\">", name), 0);
    EXPECT_EQ(name, L"unchanged");
    EXPECT_EQ(s.GetString(L"<string id=\"Name\">", name), 1);
    EXPECT_EQ(name, L"Warm &amp; soft");

    // A tag at the very start of the text does not count.
    CDevelopSettingsText atStart(L"<int id=\"A\">7</int>");
    EXPECT_EQ(atStart.GetInt(L"<int id=\"A\">"), 0);
    CDevelopSettingsText afterDecl(L"<?xml?><int id=\"A\">7</int>");
    EXPECT_EQ(afterDecl.GetInt(L"<int id=\"A\">"), 7);
    CDevelopSettingsText tiny(L"x");
    EXPECT_EQ(tiny.GetInt(L"x"), 0);
}

TEST(DevelopSettingsText, ReadsFromAnotherTextWithoutTouchingItsOwn) {
    CDevelopSettingsText s(L"own");
    EXPECT_EQ(s.GetIntFromText(kDoc, L"<int id=\"Exposure\">"), -12);
    wchar_t buffer[32] = L"junk";
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"Name\">", buffer, 32), 1);
    EXPECT_STREQ(buffer, L"Warm &amp; soft");
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"None\">", buffer, 32), 0);
    EXPECT_STREQ(buffer, L"");
    wchar_t small[4] = L"abc";
    EXPECT_EQ(s.GetStringFromText(kDoc, L"<string id=\"Name\">", small, 4), 0);  // does not fit
    EXPECT_STREQ(small, L"");
    EXPECT_EQ(s.GetSettingsText(), L"own");
}

TEST(DevelopSettingsText, CroppedSizeIsInsertedThenReplacedInPlace) {
    const std::wstring doc = L"<?xml?>\n<parameters>\n</parameters>";
    CDevelopSettingsText s(doc.c_str());
    int w = -1, h = -1;
    EXPECT_EQ(s.GetCroppedSize(w, h), 0);
    s.SetCroppedSize(640, 480);
    EXPECT_EQ(s.GetSettingsText(),
              L"<?xml?>\n<parameters>\n\t\t<int id=\"CroppedRotatedWidth\">640</int>\n"
              L"\t\t<int id=\"CroppedRotatedHeight\">480</int>\n</parameters>");
    EXPECT_EQ(s.GetCroppedSize(w, h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    s.SetCroppedSize(10, 0);
    EXPECT_EQ(s.GetCroppedSize(w, h), 0);  // a zero value
    EXPECT_EQ(w, 10);
    EXPECT_EQ(s.GetSettingsText(),
              L"<?xml?>\n<parameters>\n\t\t<int id=\"CroppedRotatedWidth\">10</int>\n"
              L"\t\t<int id=\"CroppedRotatedHeight\">0</int>\n</parameters>");
}

TEST(DevelopSettingsText, ChangesRefusedOnTextsWithoutRoom) {
    const struct {
        const wchar_t* text;
    } cases[] = {{L""}, {L"x"}, {L"<parameters>"}, {L"</parameters>"}, {L"x</parameters>"}};
    for (const auto& c : cases) {
        CDevelopSettingsText s(c.text);
        EXPECT_EQ(s.InsertInt(L"<int id=\"A\">", 1), 0) << c.text;
        EXPECT_EQ(s.ReplaceInt(L"<int id=\"A\">", 1), 0) << c.text;
        EXPECT_EQ(s.GetSettingsText(), c.text);
    }
    CDevelopSettingsText ok(L"ab</parameters>");
    EXPECT_EQ(ok.InsertInt(L"<int id=\"A\">", 1), 1);
}

class DefaultsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("lumvue-dst-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "RAW Defaults");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(DefaultsFile, ReadsUtf16AfterTheByteOrderMark) {
    // BOM, "<p>", an odd trailing byte.
    Write(dir / "RAW Defaults" / "cam.xml", std::string("\xFF\xFE<\0p\0>\0!", 9));
    Write(dir / "nobom.xml", std::string("a\0b\0", 4));
    CDevelopSettingsText s;
    EXPECT_EQ(s.LoadDefaultsFile(L"cam.xml", dir.wstring().c_str()), L"<p>");
    // A whole path is read only inside one of the two folders.
    EXPECT_EQ(s.LoadDefaultsFile((dir / "nobom.xml").wstring().c_str(), L"/ignored"), L"");
    EXPECT_EQ(s.LoadDefaultsFile((dir / "nobom.xml").wstring().c_str(), L"/ignored", dir.wstring().c_str()), L"b");
    EXPECT_EQ(s.LoadDefaultsFile(L"missing.xml", dir.wstring().c_str()), L"");
    EXPECT_EQ(s.LoadDefaultsFile(nullptr, dir.wstring().c_str()), L"");
    std::wstring longName(300, L'n');
    EXPECT_EQ(s.LoadDefaultsFile(longName.c_str(), dir.wstring().c_str()), L"");
    Write(dir / "RAW Defaults" / "empty.xml", "");
    EXPECT_EQ(s.LoadDefaultsFile(L"empty.xml", dir.wstring().c_str()), L"");
}

// The name comes from the picture's own metadata: only files inside the "RAW Defaults" folder or
// the user's profile folder are read, whatever links or ".." the name holds.
TEST_F(DefaultsFile, OnlyFilesInsideTheProfileFoldersAreRead) {
    const std::string profile("\xFF\xFEo\0k\0", 6);
    std::filesystem::create_directories(dir / "RAW Defaults" / "cams");
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "outside");
    Write(dir / "RAW Defaults" / "cams" / "x.xml", profile);
    Write(dir / "user" / "mine.xml", profile);
    Write(dir / "outside" / "secret.xml", profile);
    std::filesystem::create_symlink(dir / "outside" / "secret.xml", dir / "RAW Defaults" / "link.xml");
    std::filesystem::create_symlink(dir / "outside", dir / "RAW Defaults" / "linkdir");
    const std::wstring folder = dir.wstring(), user = (dir / "user").wstring();
    struct Row {
        std::wstring name;
        bool read;
    };
    const Row rows[] = {
        {L"cams/x.xml", true},
        {(dir / "RAW Defaults" / "cams" / "x.xml").wstring(), true},
        {(dir / "user" / "mine.xml").wstring(), true},
        {L"../outside/secret.xml", false},
        {L"../../../../../../../../etc/passwd", false},
        {L"/etc/passwd", false},
        {(dir / "outside" / "secret.xml").wstring(), false},
        {L"link.xml", false},
        {L"linkdir/secret.xml", false},
        {(dir / "user" / ".." / "outside" / "secret.xml").wstring(), false},
        {L"cams", false},  // a folder
        {L"", false},
    };
    CDevelopSettingsText s;
    for (const Row& row : rows)
        EXPECT_EQ(s.LoadDefaultsFile(row.name.c_str(), folder.c_str(), user.c_str()), row.read ? L"ok" : L"")
            << std::string(row.name.begin(), row.name.end());
    // Without a user folder only "RAW Defaults" counts.
    EXPECT_EQ(s.LoadDefaultsFile((dir / "user" / "mine.xml").wstring().c_str(), folder.c_str()), L"");
}

}  // namespace
