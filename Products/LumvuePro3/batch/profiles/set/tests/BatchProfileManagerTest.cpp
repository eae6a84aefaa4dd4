// The profile manager and its files: names, the document and its byte-exact round trip read by
// xmllint and python3, profiles edited by hand, failed saves, and the current set's ownership.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "BatchProfileSet/BatchProfileManager.h"
#include "EverySetting.h"
#include "ProfileSetFixture.h"
#include "Win/TextCodec.h"

namespace BatchProfileManagerTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace profiletest;

namespace {

class BatchProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { UseProgramResources(); }

    fs::path FileOf(const std::string& fileName) const { return home.ProfileFolder() / fileName; }
    // The default document, with every setting as a new set has it.
    std::string DefaultBytes() {
        CBatchProfile defaults;
        EXPECT_TRUE(manager.SaveProfile(&defaults, L"defaults-for-comparison.xml"));
        const std::string bytes = ReadBytes(FileOf("defaults-for-comparison.xml"));
        fs::remove(FileOf("defaults-for-comparison.xml"));
        return bytes;
    }

    ProfileHome home;
    BatchProfileManager manager;
};

// Saves the set, loads the file into a fresh set and saves that again: both files are the same
// bytes and the loaded set writes what the original writes.
void ExpectRoundTrip(BatchProfileManager& manager, CBatchProfile& set, const fs::path& folder) {
    ASSERT_TRUE(manager.SaveProfile(&set, L"first.xml")) << manager.GetSaveError().message();
    const std::unique_ptr<CBatchProfile> loaded = manager.LoadProfile(manager.GetProfileFolder(), L"first.xml");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(win::WideToUtf8(loaded->GetXML()), win::WideToUtf8(set.GetXML()));
    ASSERT_TRUE(manager.SaveProfile(loaded.get(), L"second.xml"));
    EXPECT_EQ(ReadBytes(folder / "second.xml"), ReadBytes(folder / "first.xml"));
    // The copy a run takes writes the same document too.
    CBatchProfile copy;
    copy.CopyFrom(&set);
    EXPECT_EQ(win::WideToUtf8(copy.GetXML()), win::WideToUtf8(set.GetXML()));
}

TEST(BatchProfileNames, FileNamesAndValidity) {
    const struct {
        const wchar_t* name;
        const wchar_t* fileName;
        bool valid;
    } rows[] = {
        {L"My Set", L"My Set.xml", true},
        {L"My Set.XML", L"My Set.xml", true},
        {L"** Portraits *", L"Portraits.xml", true},
        {L"C:\\x\\y/Web", L"Web.xml", false},
        {L"Web.xml.xml", L"Web.xml.xml", true},
        {L"a*b", L"a*b.xml", true},
        {L"a|b", L"a|b.xml", true},
        {L"", L".xml", false},
        {L"   ", L".xml", false},
        {L"* * *", L".xml", false},
        {L" .XML ", L".xml", false},
        {L"it's", L"it's.xml", false},
        {L"a;b", L"a;b.xml", false},
        {L"a:b", L"a:b.xml", false},
        {L"a?b", L"a?b.xml", false},
        {L"<b>", L"<b>.xml", false},
        {L"say \"hi\"", L"say \"hi\".xml", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(win::WideToUtf8(row.name));
        EXPECT_EQ(BatchProfileManager::MakeProfileFileName(row.name), row.fileName);
        EXPECT_EQ(BatchProfileManager::IsValidProfileName(row.name), row.valid);
    }
    const struct {
        const wchar_t* fileName;
        const wchar_t* name;
    } back[] = {{L"Web.xml", L"Web"}, {L"Web.xml.xml", L"Web.xml"}, {L"Web.XML", L"Web"},
                {L"** Web **.xml", L"Web **"}, {L" * Web.xml", L"* Web"}, {L"Web", L"Web"}};
    for (const auto& row : back)
        EXPECT_EQ(BatchProfileManager::ProfileNameFromFile(row.fileName), row.name) << win::WideToUtf8(row.fileName);
}

TEST_F(BatchProfileManagerTest, TheEmptyNameAndFolderPartsNeverWriteOutsideAProfileFile) {
    manager.ResetToDefault();
    for (const wchar_t* name : {L"", L"  ", L"**", L".xml", L"../escape", L"a/b"})
        EXPECT_FALSE(manager.SaveProfileAs(name)) << win::WideToUtf8(name);
    EXPECT_TRUE(fs::is_empty(home.ProfileFolder()));
    EXPECT_FALSE(fs::exists(home.Root() / "Vyk Systems" / "BatchProcess" / "escape.xml"));
}

TEST_F(BatchProfileManagerTest, TheFolderIsMadeBelowTheDataHome) {
    EXPECT_EQ(manager.GetProfileFolder(), win::Utf8ToWide(home.ProfileFolder().string()));
    EXPECT_TRUE(fs::is_directory(home.ProfileFolder()));
    EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
}

TEST_F(BatchProfileManagerTest, TheDocumentFrameAndItsLineEnds) {
    manager.ResetToDefault();
    ASSERT_TRUE(manager.SaveProfileAs(L"Frame"));
    const std::string bytes = ReadBytes(FileOf("Frame.xml"));
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<VykSystems>\r\n"
                          "    <Lumvue package=\"professional\" version=\"2.0\">\r\n        <BatchProcess>\r\n"
                          "            <Rotate ",
                          0),
              0u);
    EXPECT_TRUE(bytes.ends_with("\r\n            </OutputOption>\r\n        </BatchProcess>\r\n    </Lumvue>\r\n"
                                "</VykSystems>\r\n"));
    // Every line ends in CR LF, and no CR stands alone.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << at;
    // The operation elements, read by python3: fourteen children in file order, each at column 13.
    std::string output;
    ASSERT_EQ(RunTool("python3 -c \"import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); "
                      "b = d.getElementsByTagName('BatchProcess')[0]; "
                      "print(' '.join(n.tagName for n in b.childNodes if n.nodeType == 1))\" " + Quote(FileOf("Frame.xml")),
                      output),
              0)
        << output;
    EXPECT_EQ(output, "Rotate Resize Vignette TextOverlay ImageOverlay Sharpness Color ChannelMixer Sepia Exposure LCE "
                      "NoiseRemoval Crop OutputOption\n");
    for (const char* element : {"Rotate", "Resize", "Vignette", "TextOverlay", "ImageOverlay", "Sharpness", "Color",
                                "ChannelMixer", "Sepia", "Exposure", "LCE", "NoiseRemoval", "Crop", "OutputOption"})
        EXPECT_NE(bytes.find(std::string("\r\n            <") + element + (std::string(element) == "OutputOption" ? ">" : " ")),
                  std::string::npos)
            << element;
}

TEST_F(BatchProfileManagerTest, ADefaultSetComesBackByteForByte) {
    CBatchProfile defaults;
    ExpectRoundTrip(manager, defaults, home.ProfileFolder());
}

// Each setting alone, then all at once: written, read back, and written again the same.
TEST_F(BatchProfileManagerTest, EverySettingChangedComesBackByteForByte) {
    const std::string defaults = DefaultBytes();
    const std::vector<SettingRow> rows = EverySettingRows();
    CBatchProfile all;
    for (const SettingRow& row : rows) {
        SCOPED_TRACE(row.what);
        CBatchProfile set;
        row.change(set);
        ASSERT_TRUE(manager.SaveProfile(&set, L"changed.xml"));
        ASSERT_NE(ReadBytes(FileOf("changed.xml")), defaults) << "the row changes nothing a profile stores";
        ExpectRoundTrip(manager, set, home.ProfileFolder());
        row.change(all);
    }
    SCOPED_TRACE("every row at once");
    ExpectRoundTrip(manager, all, home.ProfileFolder());
    const std::vector<uint8_t> block = ChangedBlock(all.GetOutputOption().GetFormat());
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(all.GetOutputOption().GetEncoderSettings(), block);
    const fs::path file = FileOf("first.xml");

    // xmllint finds the file well-formed, and python3 reads every attribute that was written.
    std::string output;
    EXPECT_EQ(RunTool("xmllint --noout " + Quote(file), output), 0) << output;
    ASSERT_EQ(RunTool("python3 -c \"import sys, xml.dom.minidom as m\n"
                      "d = m.parse(sys.argv[1])\n"
                      "print('attributes', sum(e.attributes.length for e in d.getElementsByTagName('*')))\n"
                      "for e in d.getElementsByTagName('*'):\n"
                      "  p = e; path = []\n"
                      "  while p.nodeType == 1: path.insert(0, p.tagName); p = p.parentNode\n"
                      "  for k, v in e.attributes.items(): print('.'.join(path[3:]) + '@' + k + '=' + v)\n\" " +
                          Quote(file),
                      output),
              0)
        << output;
    // As many attributes as the file's elements spell out (the declaration's pseudo-attributes apart).
    const std::string bytes = ReadBytes(file);
    const std::string elements = bytes.substr(bytes.find("?>"));
    const std::regex attribute("\\s[A-Za-z][-A-Za-z]* ?= ?\"");
    const auto written = std::distance(std::sregex_iterator(elements.begin(), elements.end(), attribute), std::sregex_iterator());
    EXPECT_EQ(output.rfind("attributes " + std::to_string(written) + "\n", 0), 0u) << written;
    const char* expected[] = {
        "Rotate@Activated=true",
        "Crop.ConstrainCroppingProportion.CustomProportion@Num=3",
        "Resize@activated=true",
        // The free text: XML escapes resolved by the reader, then the equals-UTF-8 form.
        "TextOverlay.Text.Text@value=Tom & \"Jerry\" <caf=C3=A9>\r\nline two\tend =3D 50%",
        "OutputOption.DestinationFolder.SpecificFolder@name=/home/ann/Out & <done> =C3=A9=3D",
        "OutputOption.FileNames.Template@start=-40",
        "OutputOption.Metadata@value=5",
        "OutputOption.ImageFileFormat.Format@format=PNG - Portable Network Graphics",
    };
    for (const char* line : expected)
        EXPECT_NE(output.find(std::string(line) + "\n"), std::string::npos) << line << "\nin\n" << output;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : block) hex += {digits[b >> 4], digits[b & 15]};
    EXPECT_NE(output.find("@settings=" + hex + "\n"), std::string::npos);
}

}  // namespace

namespace {

// Profiles edited by hand, written as small strings: what each loads to, and that its re-save is
// the canonical document.
TEST_F(BatchProfileManagerTest, HandEditedProfilesLoadToTheSameSettings) {
    const std::string frame = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VykSystems>\n<Lumvue package=\"professional\" version=\"2.0\">\n<BatchProcess>\n";
    const std::string end = "</BatchProcess>\n</Lumvue>\n</VykSystems>\n";
    CBatchProfile expected;
    expected.GetChannelMixer().SetEnabled(1);
    expected.GetChannelMixer().SetRed(50);
    expected.GetChannelMixer().SetBrightness(-5);
    expected.GetNoiseRemoval().SetOption(CBatchNoiseRemoval::kDespeckle);
    const std::string edited = "<ChannelMixer Brightness=\"-5\" Red=\"50\" Activated=\"true\"/>\n"
                               "<NoiseRemoval Option=\"despeckle\"/>\n";
    const std::string lower = "<channelmixer brightness=\"-5\" red=\"50\" activated=\"true\"/>\n"
                              "<noiseremoval option=\"DESPECKLE\"/>\n";
    auto crlf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
        return text;
    };
    CBatchProfile defaults;
    const struct {
        const char* what;
        std::string bytes;
        CBatchProfile* expected;
    } rows[] = {
        {"line feeds, attributes reordered", frame + edited + end, &expected},
        {"carriage returns and line feeds", crlf(frame + edited + end), &expected},
        {"upper and lower case names", "<?xml version=\"1.0\"?><VYKSYSTEMS><lumvue><BATCHPROCESS>" + lower +
                                           "</BATCHPROCESS></lumvue></VYKSYSTEMS>", &expected},
        {"an unknown element beside them", frame + "<Posterize Levels=\"4\"><Deep/></Posterize>\n" + edited + end, &expected},
        {"a channel mixer right under the root", "<VykSystems><ChannelMixer Red=\"50\" Activated=\"true\"/></VykSystems>",
         &defaults},
        {"a root that is not VykSystems", "<Lumvue><Lumvue><BatchProcess>" + edited + "</BatchProcess></Lumvue></Lumvue>",
         &defaults},
        {"no operation at all", frame + end, &defaults},
    };
    const std::string canonical = [&] {
        EXPECT_TRUE(manager.SaveProfile(&expected, L"canonical.xml"));
        return ReadBytes(FileOf("canonical.xml"));
    }();
    const std::string canonicalDefaults = DefaultBytes();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteBytes(FileOf("edited.xml"), row.bytes);
        CBatchProfile* loaded = manager.SelectProfile(L"edited");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetName(), L"edited.xml");
        EXPECT_EQ(win::WideToUtf8(loaded->GetXML()), win::WideToUtf8(row.expected->GetXML()));
        ASSERT_TRUE(manager.SaveProfileAs(L"resaved"));
        EXPECT_EQ(ReadBytes(FileOf("resaved.xml")), row.expected == &expected ? canonical : canonicalDefaults);
    }
}

// A file that is missing or no profile keeps the current set, whatever it is (also none).
TEST_F(BatchProfileManagerTest, SelectingWhatIsNoProfileKeepsTheCurrentSet) {
    WriteBytes(FileOf("broken.xml"), "<VykSystems><Lumvue><BatchProcess><Crop Activated=\"true\">");
    WriteBytes(FileOf("empty.xml"), "");
    for (const wchar_t* name : {L"missing", L"broken", L"empty"}) {
        SCOPED_TRACE(win::WideToUtf8(name));
        EXPECT_EQ(manager.SelectProfile(name), nullptr);
        EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
    }
    manager.ResetToDefault();
    CBatchProfile* defaults = manager.GetCurrentProfile();
    ASSERT_NE(defaults, nullptr);
    for (const wchar_t* name : {L"missing", L"broken", L"empty"}) EXPECT_EQ(manager.SelectProfile(name), defaults);
    ASSERT_TRUE(manager.SaveProfileAs(L"Web"));
    CBatchProfile* web = manager.SelectProfile(L"Web");
    ASSERT_NE(web, defaults);
    EXPECT_EQ(web->GetName(), L"Web.xml");
    EXPECT_EQ(web->GetFolder(), manager.GetProfileFolder());
    EXPECT_EQ(manager.SelectProfile(L"broken"), web);
    // "Web.xml" names the same file again.
    CBatchProfile* again = manager.SelectProfile(L"Web.xml");
    EXPECT_NE(again, web);
    EXPECT_EQ(again->GetName(), L"Web.xml");
}

TEST_F(BatchProfileManagerTest, ListingProfiles) {
    std::vector<std::wstring> names;
    manager.ListProfiles(&names);
    EXPECT_TRUE(names.empty());
    ASSERT_NE(manager.GetCurrentProfile(), nullptr) << "an empty folder makes the default set current";
    CBatchProfile* defaults = manager.GetCurrentProfile();

    for (const char* file : {"Web.xml", "beach.XML", "** Archive .xml"}) WriteBytes(FileOf(file), "<VykSystems/>");
    // Neither a link (it may lead out of the folder), nor a folder, nor another extension counts.
    fs::create_directory(home.Root() / "elsewhere");
    WriteBytes(home.Root() / "elsewhere" / "outside.xml", "<VykSystems/>");
    fs::create_symlink(home.Root() / "elsewhere" / "outside.xml", FileOf("link.xml"));
    fs::create_directory(FileOf("folder.xml"));
    WriteBytes(FileOf("notes.txt"), "");
    WriteBytes(FileOf("xml"), "");
    ASSERT_EQ(manager.SelectProfile(L"Web") != defaults, true);
    CBatchProfile* current = manager.GetCurrentProfile();
    names = {L"kept"};
    manager.ListProfiles(&names);
    // Asterisks, then blanks, go from the ends before ".xml" does: the blank before it stays.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"Archive ", L"beach", L"Web"}));
    EXPECT_EQ(manager.GetCurrentProfile(), current);
    // An array that held names before keeps the current set even over an empty folder.
    for (const char* file : {"Web.xml", "beach.XML", "** Archive .xml", "link.xml"}) fs::remove(FileOf(file));
    names = {L"kept"};
    manager.ListProfiles(&names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"kept"});
    EXPECT_EQ(manager.GetCurrentProfile(), current);
}

TEST_F(BatchProfileManagerTest, SavingAndDeletingProfiles) {
    EXPECT_FALSE(manager.SaveProfileAs(L"Web")) << "no current set yet";
    EXPECT_FALSE(manager.SaveProfileAsAndSelect(L"Web"));
    EXPECT_FALSE(fs::exists(FileOf("Web.xml")));
    EXPECT_FALSE(manager.SaveProfile(nullptr, L"Web.xml"));

    manager.ResetToDefault();
    CBatchProfile* defaults = manager.GetCurrentProfile();
    defaults->GetSepia().SetEnabled(1);
    ASSERT_TRUE(manager.SaveProfileAsAndSelect(L"Sepia"));
    CBatchProfile* sepia = manager.GetCurrentProfile();
    EXPECT_NE(sepia, defaults);
    EXPECT_EQ(sepia->GetName(), L"Sepia.xml");
    EXPECT_EQ(sepia->GetSepia().IsEnabled(), 1);

    // Without a file there is nothing to delete, and the current set stays.
    EXPECT_FALSE(manager.DeleteProfile(L"Nothing"));
    EXPECT_EQ(manager.GetCurrentProfile(), sepia);
    // A read-only file stays (SelectingAProfileLeavesItsFileMode has the modes).
    ::chmod(FileOf("Sepia.xml").c_str(), 0444);
    EXPECT_FALSE(manager.DeleteProfile(L"Sepia"));
    EXPECT_TRUE(fs::exists(FileOf("Sepia.xml")));
    EXPECT_EQ(manager.GetCurrentProfile(), sepia);
    ::chmod(FileOf("Sepia.xml").c_str(), 0644);
    // Deleting the current set's file makes the default set current.
    EXPECT_TRUE(manager.DeleteProfile(L"Sepia"));
    EXPECT_FALSE(fs::exists(FileOf("Sepia.xml")));
    EXPECT_EQ(manager.GetCurrentProfile(), defaults);
    // A folder under a profile's name cannot be deleted as one: false, and the current set stays.
    ASSERT_TRUE(manager.SaveProfileAsAndSelect(L"Kept"));
    CBatchProfile* kept = manager.GetCurrentProfile();
    fs::create_directory(FileOf("Folder.xml"));
    EXPECT_FALSE(manager.DeleteProfile(L"Folder"));
    EXPECT_EQ(manager.GetCurrentProfile(), kept);
}

// Selecting a preset only reads its file: a write-protected one stays protected, so that it still
// cannot be deleted, and a writable one stays as it was.
TEST_F(BatchProfileManagerTest, SelectingAProfileLeavesItsFileMode) {
    const struct Case {
        mode_t mode;
        bool deletable;
    } cases[] = {{0444, false}, {0400, false}, {0440, false}, {0644, true}, {0600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        manager.ResetToDefault();
        ASSERT_TRUE(manager.SaveProfileAs(L"Preset"));
        ASSERT_EQ(::chmod(FileOf("Preset.xml").c_str(), c.mode), 0);
        ASSERT_NE(manager.SelectProfile(L"Preset"), nullptr);
        EXPECT_EQ(manager.GetCurrentProfile()->GetName(), L"Preset.xml");
        struct stat facts {};
        ASSERT_EQ(::stat(FileOf("Preset.xml").c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 07777, c.mode);
        EXPECT_EQ(manager.DeleteProfile(L"Preset"), c.deletable);
        EXPECT_EQ(fs::exists(FileOf("Preset.xml")), !c.deletable);
        fs::remove(FileOf("Preset.xml"));
    }
}

// A save that cannot complete leaves the old file byte for byte and answers false, with the file
// error for the caller to show.
TEST_F(BatchProfileManagerTest, AFailedSaveKeepsTheOldFile) {
    manager.ResetToDefault();
    ASSERT_TRUE(manager.SaveProfileAs(L"Web"));
    const std::string old = ReadBytes(FileOf("Web.xml"));
    manager.GetCurrentProfile()->GetCrop().SetEnabled(1);

    // The file system fills: the file may grow no larger than 1 KiB (the profile is some 9 KiB).
    // CI runs as root, which may write into any folder: the refused folder is tried as "nobody".
    const struct {
        const char* what;
        std::function<bool()> limit;
        int error;
    } rows[] = {
        {"a full file system",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             const rlimit small{1024, 1024};
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         EFBIG},
        {"a read-only folder",
         [this] {
             ::chmod(home.ProfileFolder().c_str(), 0555);
             if (::geteuid() != 0) return true;
             const passwd* nobody = ::getpwnam("nobody");
             return nobody && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
         },
         EACCES},
    };
    fs::permissions(home.Root(), fs::perms::all, fs::perm_options::add);
    for (const fs::path& level : {home.Root() / "Vyk Systems", home.Root() / "Vyk Systems" / "BatchProcess"})
        fs::permissions(level, fs::perms::all, fs::perm_options::add);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!row.limit()) ::_exit(10);
            if (manager.SaveProfileAs(L"Web")) ::_exit(11);
            ::_exit(manager.GetSaveError().value() == row.error ? 0 : 12);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::chmod(home.ProfileFolder().c_str(), 0755);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadBytes(FileOf("Web.xml")), old);
        // Nothing is left beside it, not even a temporary file.
        EXPECT_EQ(std::distance(fs::directory_iterator(home.ProfileFolder()), fs::directory_iterator()), 1);
    }
    ASSERT_TRUE(manager.SaveProfileAs(L"Web"));
    EXPECT_NE(ReadBytes(FileOf("Web.xml")), old);
}

}  // namespace
}  // namespace
}  // namespace BatchProfileManagerTest_cpp
