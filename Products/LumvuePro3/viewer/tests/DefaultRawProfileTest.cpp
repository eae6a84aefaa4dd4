// The default RAW processing profile a picture names: the name from its develop defaults, and
// which profile files may be read for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Viewer/DefaultRawProfile.h"

namespace DefaultRawProfileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Checks in two steps how a default RAW profile is found: first the name read out of the defaults
// text, then the file loaded for that name. The helper here splices a name, unescaped, into a
// well-formed settings text. The fixture builds a folder tree with a plug-in folder and a user
// folder, which are handed to the loader, and a third folder outside both. Each file in the tree
// holds the same content, so a wrong read shows up as text where an empty result is expected.
std::wstring Defaults(const std::wstring& name) {
    return L"<?xml version=\"1.0\"?><settings><parameters><int id=\"Exposure\">0</int><string id=\"DefaultRPP\">" + name +
           L"</string></parameters></settings>";
}

class DefaultRawProfile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("lumvue-rpp-" + std::to_string(::getpid()));
        fs::create_directories(dir / "plugins" / "RAW Defaults" / "cams");
        fs::create_directories(dir / "user");
        fs::create_directories(dir / "elsewhere");
        // Every file gets a UTF-16 byte order mark and "prof" in little-endian units. The length
        // of 10 (2 + 4 * 2) is spelled out because the text holds zero bytes, at which a plain C
        // string would end.
        for (const fs::path& file : {dir / "plugins" / "RAW Defaults" / "Vivid.xml",
                                     dir / "plugins" / "RAW Defaults" / "cams" / "D1.xml", dir / "user" / "Mine.xml",
                                     dir / "elsewhere" / "passwd"})
            std::ofstream(file, std::ios::binary) << std::string("\xFF\xFE" "p\0r\0o\0f\0", 10);
        // The link's own path lies inside the profile folder, so only its resolved target shows
        // that it leads out.
        fs::create_symlink(dir / "elsewhere" / "passwd", dir / "plugins" / "RAW Defaults" / "out.xml");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::wstring Load(const std::wstring& defaults) {
        return LoadDefaultRawProfile(defaults, (dir / "plugins").wstring(), (dir / "user").wstring());
    }
    fs::path dir;
};

}  // namespace

TEST_F(DefaultRawProfile, TheNameIsReadFromWellFormedDefaultsOnly) {
    EXPECT_EQ(DefaultRawProfileName(Defaults(L"Vivid.xml")), L"Vivid.xml");
    EXPECT_EQ(DefaultRawProfileName(L"<a><string id=\"Other\">x</string><b><string id=\"DefaultRPP\">y</string></b></a>"), L"y");
    EXPECT_EQ(DefaultRawProfileName(L"<settings><string id=\"DefaultRPP\">Vivid.xml</settings>"), L"") << "unclosed";
    EXPECT_EQ(DefaultRawProfileName(L"<settings><string id=\"DefaultRPP\">x</string>"), L"") << "cut short";
    EXPECT_EQ(DefaultRawProfileName(L"<settings><int id=\"DefaultRPP\">3</int></settings>"), L"");
    EXPECT_EQ(DefaultRawProfileName(L""), L"");
    // Nested past the parser's depth limit: refused, not a deep walk.
    std::wstring open, close;
    // The comma puts both appends in the loop body, so the tags balance and depth is the only
    // thing wrong with this text.
    for (int i = 0; i < 5000; ++i) open += L"<a>", close += L"</a>";
    EXPECT_EQ(DefaultRawProfileName(open + L"<string id=\"DefaultRPP\">x</string>" + close), L"");
}

TEST_F(DefaultRawProfile, OnlyProfilesInsideTheProfileFoldersAreRead) {
    struct Row {
        std::wstring name;
        bool read;
    };
    // The rows need run-time paths. From "RAW Defaults" two steps up is the fixture's root, so
    // "../../elsewhere/passwd" names a file that does exist.
    const Row rows[] = {
        {L"Vivid.xml", true},  // a plain name beside the RAW plug-in
        {(dir / "plugins" / "RAW Defaults" / "cams" / "D1.xml").wstring(), true},  // a path inside the folder
        {L"cams/D1.xml", true},
        {(dir / "user" / "Mine.xml").wstring(), true},
        {L"../../etc/passwd", false},
        {L"../../elsewhere/passwd", false},
        {L"out.xml", false},  // a link out of the folder
        {(dir / "elsewhere" / "passwd").wstring(), false},
        {L"/etc/passwd", false},
        {L"Missing.xml", false},
    };
    // A refused name and a missing file both give an empty text, so the rows do not tell them
    // apart.
    for (const Row& row : rows)
        EXPECT_EQ(Load(Defaults(row.name)), row.read ? L"prof" : L"") << std::string(row.name.begin(), row.name.end());
    EXPECT_EQ(Load(L"<settings><string id=\"DefaultRPP\">Vivid.xml</string>"), L"") << "malformed defaults";
}

}  // namespace
}  // namespace DefaultRawProfileTest_cpp
