// The display colour management: source and intent choice, the transforms against Little CMS
// and tificc, profile descriptions against Pillow, and the purge of the profile cache folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "Browser/ColorManager.h"
#include "Data/ICMCache.h"
#include "ImageDocument/Image.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ColorManagerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Registry key the fixture's options object is opened on. SetUp points the registry folder at a
// temporary directory first, so settings changed here belong to one test.
const std::wstring kKey = L"Software\\Lumvue\\ColourTest";

// Takes ownership of the profile and closes it, so callers can pass a freshly made handle and must
// not use it afterwards. The first save, with a null buffer, just reports the size; the second
// fills a buffer of that size.
std::vector<uint8_t> ProfileBytes(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return and can be opened by name at once. An existing file is replaced.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGB matrix-shaper profile of the given white point and primaries with a gamma of 2.2.
cmsHPROFILE MakeRgb(cmsCIExyY white, cmsCIExyYTRIPLE primaries, double exponent = 2.2) {
    // One curve serves all three channels. The profile keeps its own copy, so the curve can be
    // freed as soon as the profile exists.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, exponent);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

// The green primary at (0.21, 0.71) lies well outside the sRGB one at (0.30, 0.60), so converting
// to sRGB really moves colours.
cmsHPROFILE MakeAdobeLike() {
    return MakeRgb({0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}});
}

// A dim, warm media white: absolute colorimetric rendering shows it, the relative one does not.
cmsHPROFILE MakeWarmWhite() {
    // The profile is built on a D50 white and its media white tag is then replaced, so the matrix
    // still maps full RGB to the D50 reference. Relative rendering therefore leaves 255,255,255
    // alone, while absolute rendering brings in the paper white of luminance 0.8.
    cmsHPROFILE profile = MakeRgb({0.3457, 0.3585, 1.0}, {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}});
    const cmsCIExyY paper{0.36, 0.37, 0.8};
    cmsCIEXYZ white;
    cmsxyY2XYZ(&white, &paper);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white);
    return profile;
}

// Keys have the form "en_US": characters 0-1 are the language and 3-4 the country. The version has
// to be set before the tag is written, because Little CMS picks the tag's type by it: the old text
// description below version 4, the multi-language one from 4 on. The profile stays open and the
// caller still owns it.
void Describe(cmsHPROFILE profile, double version, const std::map<std::string, std::wstring>& texts) {
    cmsSetProfileVersion(profile, version);
    cmsMLU* mlu = cmsMLUalloc(nullptr, cmsUInt32Number(texts.size()));
    for (const auto& [locale, text] : texts)
        cmsMLUsetWide(mlu, locale.substr(0, 2).c_str(), locale.substr(3, 2).c_str(), text.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

// A picture description with an optional embedded profile, for the cache's own reader.
class FakeImage : public ICMProfileImage {
public:
    FakeImage(std::wstring path, std::vector<uint8_t> embedded) : m_path(std::move(path)), m_embedded(std::move(embedded)) {}
    std::wstring GetFilePath() const override { return m_path; }
    void Probe() override {}
    std::wstring GetNamedProfile() override { return {}; }
    // An empty profile stands for a picture without one. That case and a profile larger than the
    // cap both answer false and leave the caller's buffer untouched.
    bool ReadEmbeddedProfile(std::vector<uint8_t>& bytes, size_t cap) override {
        if (m_embedded.empty() || m_embedded.size() > cap) return false;
        bytes = m_embedded;
        return true;
    }

private:
    std::wstring m_path;
    std::vector<uint8_t> m_embedded;
};

// Gives each test its own registry, cache and profile folders below one temporary directory, with
// three profiles ready: a wide one, one with a warm media white, and sRGB. Tests change settings
// through Set and hand the same options object to the managers they create.
class ColorManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be a writable copy and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lumvue-colour-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The order matters: the variables name the new folder first, then hives left open by an
        // earlier test are closed, and the options are created last, so that they don't work on
        // the previous test's store.
        setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        registry::CloseHives();
        fs::create_directories(dir_ / "profiles");
        SetColorProfileFolders({(dir_ / "profiles").wstring()});
        WriteBytes(Profile("adobe.icc"), ProfileBytes(MakeAdobeLike()));
        WriteBytes(Profile("warm.icc"), ProfileBytes(MakeWarmWhite()));
        WriteBytes(Profile("srgb.icc"), ProfileBytes(cmsCreate_sRGBProfile()));
        options_ = std::make_unique<COptions>(kKey);
    }
    void TearDown() override {
        // The options go before the hives they were opened on are closed, and the folder is
        // deleted last. The error code overload keeps a failed clean-up from throwing out of
        // TearDown.
        options_.reset();
        registry::CloseHives();
        SetColorProfileFolders({});
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    fs::path Profile(const char* name) const { return dir_ / "profiles" / name; }
    // Where the tests expect cached profiles, given that XDG_CACHE_HOME is the "cache" folder of
    // the temporary directory.
    fs::path CacheFolder() const { return dir_ / "cache" / "lumvue" / "ICMCache"; }

    // Edits one group of settings under its lock, which is held until the function returns. A
    // negative index means the default group, 0 and up the group of that comparison manager. A
    // manager that is already initialised sees the change at its next ApplyToDC, which the
    // transform test relies on.
    template <class F>
    void Set(F change, int index = -1) {
        auto group = index < 0 ? options_->GetColorMgtOptions() : options_->GetColorMgtOptionsAt(index);
        auto lock = group.Lock();
        change(*lock.Get());
    }

    // Root of all that a test writes; TearDown deletes it recursively.
    fs::path dir_;
    std::unique_ptr<COptions> options_;
};

// The source transform applied to one pixel (red, green, blue).
std::array<int, 3> Through(const DisplayTransform& transform, std::array<int, 3> rgb) {
    // Apply works in place on pixels in blue, green, red order, so the channels are swapped on the
    // way in and again on the way out. Red {255, 0, 0} goes in as the bytes 0, 0, 255.
    uint8_t bgr[3] = {uint8_t(rgb[2]), uint8_t(rgb[1]), uint8_t(rgb[0])};
    transform.Apply(bgr, 1);
    return {bgr[2], bgr[1], bgr[0]};
}

// The reference answer: the same conversion done by Little CMS directly from the two files,
// without the manager. Input and output share one buffer, which works because both sides use the
// same three-byte format.
std::array<int, 3> ThroughLcms(const fs::path& from, const fs::path& to, uint32_t intent, std::array<int, 3> rgb) {
    cmsHPROFILE in = cmsOpenProfileFromFile(from.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(to.c_str(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, intent, 0);
    uint8_t pixel[3] = {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
    cmsDoTransform(t, pixel, pixel, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return {pixel[0], pixel[1], pixel[2]};
}

// Returns what the command wrote to standard output. The exit status is dropped and a pipe that
// can't be opened gives an empty string, so callers must judge success by the text. Error messages
// are included just where the command itself redirects them.
std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

}  // namespace

// With proofing on, the proof intent wins even if no proof profile is set; with it off, the basic
// intent counts. So {1, 0, 3} gives absolute colorimetric and {0, 2, 3} gives saturation, the 3
// being ignored.
TEST_F(ColorManagerTest, IntentFollowsProofingAndItsIntent) {
    struct Case {
        int proof, basic, proofIntent;
        uint32_t expected;
    };
    for (const Case& c : {Case{1, 0, 3, INTENT_ABSOLUTE_COLORIMETRIC}, Case{0, 0, 3, INTENT_PERCEPTUAL},
                          Case{0, 2, 3, INTENT_SATURATION}, Case{1, 2, 1, INTENT_RELATIVE_COLORIMETRIC},
                          Case{1, 3, 0, INTENT_PERCEPTUAL}}) {
        Set([&](CColorMgtOptions& o) {
            o.m_enabled = 1, o.m_proof = c.proof, o.m_basicIntent = c.basic, o.m_proofIntent = c.proofIntent;
            o.m_inputProfile = Profile("warm.icc").wstring();
            o.m_proofProfile.clear();  // no proof profile: the plain transform with the intent
        });
        CLumvueColorManager manager;
        manager.Init(options_.get());
        // Init raises the purge flag when it has settings. Purging has its own test, so the flag
        // is lowered here and in the other tests that don't need it.
        manager.SetPurgeFlag(false);
        EXPECT_EQ(manager.GetSourceIntent(), c.expected) << c.proof << c.basic << c.proofIntent;
        // The transform renders with that intent: a D50 white shows its tint only absolutely.
        bool proofed = true;
        // The flag starts as true so that the false expected below proves the call wrote it.
        const auto transform = manager.ApplyToDC(true, false, &proofed);
        ASSERT_TRUE(transform);
        EXPECT_FALSE(proofed);
        const std::array<int, 3> white = Through(*transform, {255, 255, 255});
        const std::array<int, 3> pure{255, 255, 255};
        // No monitor profile was set, which means sRGB, so the reference goes to srgb.icc.
        EXPECT_EQ(white, ThroughLcms(Profile("warm.icc"), Profile("srgb.icc"), c.expected, pure));
        // Checks both directions at once: white must change under the absolute intent and must
        // stay 255,255,255 under the other three.
        EXPECT_EQ(white == pure, c.expected != INTENT_ABSOLUTE_COLORIMETRIC);
    }
}

// The source profile is looked for in a fixed order: the one named by the develop settings, then
// the embedded one if that option is on, then the configured input profile. Each case blocks one
// step and checks which one answers instead.
TEST_F(ColorManagerTest, SourceChoice) {
    const std::vector<uint8_t> embedded = ProfileBytes(MakeAdobeLike());
    const std::wstring input = Profile("srgb.icc").wstring(), warm = Profile("warm.icc").wstring();
    const std::wstring useWarm =
        L"<parameters><int id=\"UseColorProfile\">1</int><string id=\"ColorProfileName\">" + warm + L"</string></parameters>";
    const std::wstring unusedWarm =
        L"<parameters><int id=\"UseColorProfile\">0</int><string id=\"ColorProfileName\">" + warm + L"</string></parameters>";
    const std::wstring outsideFolders = L"<parameters><int id=\"UseColorProfile\">1</int><string id=\"ColorProfileName\">" +
                                        (dir_ / "elsewhere.icc").wstring() + L"</string></parameters>";
    // A valid profile that really exists, but beside the registered folder. Its refusal is thus
    // due to where it lies, not to a missing or damaged file.
    WriteBytes(dir_ / "elsewhere.icc", ProfileBytes(MakeWarmWhite()));
    struct Case {
        const char* name;
        int useEmbedded;
        std::wstring input;
        std::wstring file;
        bool withProfile;
        bool hasDevelop;
        std::wstring develop;
        std::wstring expected;  // "*" the cache file of the embedded profile
    };
    const std::wstring picture = (dir_ / "a.jpg").wstring();
    // In the "no file" case the picture does offer an embedded profile, yet without a path it is
    // not used and the input profile answers. The last case also leaves its settings behind for
    // the check after the loop.
    const std::vector<Case> cases = {
        {"embedded off", 0, input, picture, true, false, {}, input},
        {"embedded on", 1, input, picture, true, false, {}, L"*"},
        {"develop first", 1, input, picture, true, true, useWarm, warm},
        {"develop without profile", 1, input, picture, true, true, unusedWarm, L"*"},
        {"develop profile outside the folders", 1, input, picture, true, true, outsideFolders, L"*"},
        {"no embedded profile", 1, input, (dir_ / "b.jpg").wstring(), false, false, {}, input},
        {"no file", 1, input, L"", true, false, {}, input},
        {"empty input is sRGB", 0, L"", picture, true, false, {}, L""},
    };
    for (const Case& c : cases) {
        Set([&](CColorMgtOptions& o) { o.m_enabled = 1, o.m_useEmbedded = c.useEmbedded, o.m_inputProfile = c.input; });
        CLumvueColorManager manager;
        manager.Init(options_.get());
        manager.SetPurgeFlag(false);
        FakeImage image(c.file, c.withProfile ? embedded : std::vector<uint8_t>());
        manager.SetupSourceColorSpace(&image, c.hasDevelop, c.develop);
        if (c.expected == L"*") {
            // The name of the cache file is left open; just its folder and extension are pinned
            // down.
            const fs::path chosen(manager.GetSourceProfile());
            EXPECT_EQ(chosen.parent_path(), CacheFolder()) << c.name;
            EXPECT_EQ(chosen.extension(), ".icm") << c.name;
        } else {
            EXPECT_EQ(manager.GetSourceProfile(), c.expected) << c.name;
        }
    }
    // sRGB shown on an sRGB monitor (empty monitor profile) needs no transform.
    CLumvueColorManager manager;
    // No source is set up here. The manager works on what the last case stored, an empty input
    // profile, so this block depends on that case staying last in the table.
    manager.Init(options_.get());
    manager.SetPurgeFlag(false);
    EXPECT_FALSE(manager.ApplyToDC(true));
    // The missing transform is decided without building one first.
    EXPECT_EQ(manager.GetTransformBuilds(), 0u);
}

// Develop mode's picture is shown as colour management will show it once developed: through the
// output profile its settings name (by file name, as the develop page keeps it), found in the
// colour-profile folders only; a name that finds no profile there changes nothing.
TEST_F(ColorManagerTest, TheDevelopOutputProfileIsThePicturesSource) {
    const std::wstring input = Profile("srgb.icc").wstring(), warm = Profile("warm.icc").wstring();
    WriteBytes(dir_ / "elsewhere.icc", ProfileBytes(MakeWarmWhite()));
    // Lies inside the profile folder, so it is found by name and must be turned down for its
    // content.
    WriteBytes(Profile("broken.icc"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C'});
    struct Case {
        const char* name;
        int useEmbedded;
        std::wstring profile;
        // The return value tells whether the call settled the source, not whether the named
        // profile is used: an empty name and switched-off embedded profiles both answer true and
        // fall back to the input profile.
        bool taken;
        std::wstring expected;  // the source after the call
    };
    // The source set up before each call (with embedded profiles on).
    const std::wstring before = Profile("adobe.icc").wstring();
    // The four refused cases must keep the source as it was. The name ".." leads to something that
    // exists, but it is a folder and no profile.
    const Case cases[] = {
        {"by its file name", 1, L"warm.icc", true, warm},
        {"by its path", 1, warm, true, warm},
        {"none", 1, L"", true, input},
        {"embedded profiles off", 0, L"warm.icc", true, input},
        {"outside the folders", 1, (dir_ / "elsewhere.icc").wstring(), false, before},
        {"no such file", 1, L"gone.icc", false, before},
        {"no profile", 1, L"broken.icc", false, before},
        {"the folder's parent", 1, L"..", false, before},
    };
    for (const Case& c : cases) {
        Set([&](CColorMgtOptions& o) { o.m_enabled = 1, o.m_useEmbedded = c.useEmbedded, o.m_inputProfile = input; });
        CLumvueColorManager manager;
        manager.Init(options_.get());
        manager.SetPurgeFlag(false);
        // Puts a source in place that differs from both the input and the warm profile, so a
        // refused call can be told from one that fell back to the input.
        ASSERT_TRUE(manager.SetupDevelopOutputSource(before)) << c.name;
        EXPECT_EQ(manager.SetupDevelopOutputSource(c.profile), c.taken) << c.name;
        EXPECT_EQ(manager.GetSourceProfile(), c.expected) << c.name;
    }
    // The warm profile shown on the sRGB screen needs a transform; sRGB itself none.
    Set([&](CColorMgtOptions& o) { o.m_enabled = 1, o.m_useEmbedded = 1, o.m_inputProfile = L""; });
    CLumvueColorManager manager;
    manager.Init(options_.get());
    manager.SetPurgeFlag(false);
    ASSERT_TRUE(manager.SetupDevelopOutputSource(L"warm.icc"));
    EXPECT_TRUE(manager.ApplyToDC(true));
    ASSERT_TRUE(manager.SetupDevelopOutputSource(L""));
    EXPECT_FALSE(manager.ApplyToDC(true));
}

// A transform is kept as long as the profiles and settings behind it stay the same, and
// GetTransformBuilds counts the real constructions. The settings are changed under a living
// manager to show that it notices without a new Init.
TEST_F(ColorManagerTest, TransformsAreMadeOncePerProfileAndDroppedWithTheSettings) {
    Set([&](CColorMgtOptions& o) { o.m_enabled = 1, o.m_inputProfile = Profile("adobe.icc").wstring(); });
    CLumvueColorManager manager;
    manager.Init(options_.get());
    manager.SetPurgeFlag(false);
    EXPECT_FALSE(manager.ApplyToDC(false)) << "matching switched off";
    const auto first = manager.ApplyToDC(true);
    ASSERT_TRUE(first);
    // Setting up the source again, here without an image, must not throw the transform away: the
    // next call returns the very same object and the count stays at 1.
    manager.SetupSourceColorSpace(static_cast<Image*>(nullptr));  // a second image, same profile
    EXPECT_EQ(manager.ApplyToDC(true), first);
    EXPECT_EQ(manager.GetTransformBuilds(), 1u);

    Set([&](CColorMgtOptions& o) { o.m_monitorProfile = Profile("warm.icc").wstring(); });
    const auto second = manager.ApplyToDC(true);
    ASSERT_TRUE(second);
    // Comparing pointers is sound because first still holds the old transform, so the new one
    // can't have been given its address.
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.GetTransformBuilds(), 2u);

    // Proofing through a profile: a soft-proofing transform; a missing one the plain transform.
    Set([&](CColorMgtOptions& o) { o.m_proof = 1, o.m_proofProfile = Profile("adobe.icc").wstring(); });
    manager.SetupSourceColorSpace(static_cast<Image*>(nullptr));
    bool proofed = false;
    EXPECT_TRUE(manager.ApplyToDC(true, false, &proofed));
    EXPECT_TRUE(proofed);
    // The second argument asks for no proof. It overrides the settings, which still have proofing
    // on with a usable profile.
    EXPECT_TRUE(manager.ApplyToDC(true, true, &proofed));
    EXPECT_FALSE(proofed) << "no proof asked";
    // A proof profile that can't be found costs the proof but not the colour matching: there is
    // still a transform, and the flag reports that it is a plain one.
    Set([&](CColorMgtOptions& o) { o.m_proofProfile = (dir_ / "missing.icc").wstring(); });
    EXPECT_TRUE(manager.ApplyToDC(true, false, &proofed));
    EXPECT_FALSE(proofed);

    Set([&](CColorMgtOptions& o) { o.m_enabled = 0; });
    EXPECT_FALSE(manager.ApplyToDC(true));
}

// Init accepts a null options pointer. The getters then answer false, 0 or an empty string, and
// the dialog answers as if cancelled.
TEST_F(ColorManagerTest, GettersWithoutSettingsAnswerNothing) {
    CLumvueColorManager manager;
    manager.Init(nullptr);
    EXPECT_FALSE(manager.HasSettings());
    EXPECT_FALSE(manager.GetPurgeFlag());
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_EQ(manager.GetProofIntent(), 0);
    EXPECT_EQ(manager.GetInputProfile(), L"");
    EXPECT_FALSE(manager.ApplyToDC(true));
    EXPECT_EQ(manager.OpenOptionsDialog(), CLumvueColorManager::kOptionsDialogCancel);

    // Changes just the third comparison group. The proof intent of 3 read back below differs from
    // the default of 1, which shows that the manager reads its own group.
    Set([&](CColorMgtOptions& o) { o.m_proofIntent = 3, o.m_enabled = 1, o.m_enabledPreview = 1; }, 2);
    CLumvueCompareColorManager compare;
    compare.Init(options_.get(), 2);
    EXPECT_EQ(compare.GetIndex(), 2);
    EXPECT_EQ(compare.GetProofIntent(), 3);
    EXPECT_TRUE(compare.IsEnabledAndPreview());
    EXPECT_TRUE(compare.GetPurgeFlag());
}

// The opener runs the registered dialog on the manager's own settings: the default page for the
// plain manager, the comparison page of its index for a comparison manager.
TEST_F(ColorManagerTest, OptionsDialogRunsOnTheManagersSettings) {
    struct Run {
        bool compare;
        int index;
    };
    // Static, so that the lambda can reach both without capturing anything. As runs outlives a
    // single pass of the test, it is emptied first.
    static std::vector<Run> runs;
    static int answer = CLumvueColorManager::kOptionsDialogOK;
    runs.clear();
    SetColorOptionsDialogRunner([](wxWindow*, COptions*, bool compare, int index, bool* modified) {
        runs.push_back({compare, index});
        *modified = true;
        return answer;
    });
    CLumvueColorManager plain;
    plain.Init(options_.get());
    EXPECT_EQ(plain.OpenOptionsDialog(), CLumvueColorManager::kOptionsDialogOK);
    CLumvueCompareColorManager compare;
    compare.Init(options_.get(), 3);
    // The runner reads answer when it is called, so this changes the result of the next dialog
    // without registering it again.
    answer = CLumvueColorManager::kOptionsDialogCancel;
    EXPECT_EQ(compare.OpenOptionsDialog(), CLumvueColorManager::kOptionsDialogCancel);
    CLumvueColorManager none;
    none.Init(nullptr);
    EXPECT_EQ(none.OpenOptionsDialog(), CLumvueColorManager::kOptionsDialogCancel) << "no settings, no dialog";
    // Takes the runner out again, so that later tests don't reach this one's lambda.
    SetColorOptionsDialogRunner(nullptr);
    // Two runs for three managers: the one without settings never got to the runner. Its answer
    // alone wouldn't show that, since the runner would have cancelled too.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].compare);
    // The plain manager has no index and passes -1.
    EXPECT_EQ(runs[0].index, -1);
    EXPECT_TRUE(runs[1].compare);
    EXPECT_EQ(runs[1].index, 3);
}

TEST_F(ColorManagerTest, DescriptionsThroughTheTagTable) {
    // Longer than a description may be: of these 300 characters 260 are expected back.
    const std::wstring longText(300, L'x');
    cmsHPROFILE v2 = MakeAdobeLike();
    Describe(v2, 2.1, {{"en_US", longText}});
    WriteBytes(dir_ / "v2.icc", ProfileBytes(v2));
    cmsHPROFILE v4 = MakeAdobeLike();
    // The map puts "de_DE" before "en_US", so the German text is added first. English is expected
    // all the same, which rules out simply taking the first entry.
    Describe(v4, 4.3, {{"de_DE", L"Breiter Farbraum"}, {"en_US", L"Wide gamut \u00e9t\u00e9"}});
    WriteBytes(dir_ / "v4.icc", ProfileBytes(v4));
    cmsHPROFILE none = MakeAdobeLike();
    // Writing a null value removes the tag, which leaves a valid profile without a description.
    cmsWriteTag(none, cmsSigProfileDescriptionTag, nullptr);
    WriteBytes(dir_ / "none.icc", ProfileBytes(none));
    std::vector<uint8_t> cut = ProfileBytes(MakeAdobeLike());
    // The header survives but still states the full length, so tag data that should follow is
    // gone.
    cut.resize(cut.size() / 2);
    WriteBytes(dir_ / "cut.icc", cut);
    // Text of 404 bytes, longer than the 128-byte header of a profile, with the tag's name at its
    // end. A plain search for "desc" would find something here.
    std::ofstream(dir_ / "text.icc") << std::string(400, 'd') << "desc";
    // A "desc" inside another tag's data: the tag table decides, not the bytes.
    cmsHPROFILE decoy = MakeAdobeLike();
    Describe(decoy, 2.1, {{"en_US", L"Real"}});
    cmsMLU* copyright = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(copyright, "en", "US", "descXXXXdesc fake");
    cmsWriteTag(decoy, cmsSigCopyrightTag, copyright);
    cmsMLUfree(copyright);
    WriteBytes(dir_ / "decoy.icc", ProfileBytes(decoy));

    struct Case {
        const char* file;
        bool found;
        std::wstring text;
    };
    for (const Case& c : {Case{"v2.icc", true, std::wstring(260, L'x')}, Case{"v4.icc", true, L"Wide gamut \u00e9t\u00e9"},
                          Case{"none.icc", false, L""}, Case{"cut.icc", false, L""}, Case{"text.icc", false, L""},
                          Case{"missing.icc", false, L""}, Case{"decoy.icc", true, L"Real"}}) {
        // Starts out filled, because a failed lookup must also clear the text and not leave the
        // old one standing.
        std::wstring text = L"old";
        EXPECT_EQ(CLumvueColorManager::GetProfileDescription((dir_ / c.file).wstring(), text), c.found) << c.file;
        EXPECT_EQ(text, c.text) << c.file;
    }
    std::wstring text;
    EXPECT_FALSE(CLumvueColorManager::GetProfileDescription(dir_.wstring(), text)) << "a folder";
}

TEST_F(ColorManagerTest, DescriptionsEqualPillowsOnTheInstalledProfiles) {
    const fs::path root = "/usr/share/color/icc";
    // A working import prints nothing. As errors are redirected into the output, a text of any
    // length means that Pillow is not usable.
    if (!fs::is_directory(root) || Shell("/usr/bin/python3 -c 'import PIL.ImageCms' 2>&1").size())
        GTEST_SKIP() << "icc-profiles-free or python3-pil missing";
    // Each record is path, tab, description and a zero byte. Zero ends it because a description
    // may contain line breaks. The line break that Pillow adds at the end is stripped, and a
    // profile it can't read gives an empty description.
    const std::string script =
        "import sys, pathlib\n"
        "from PIL import ImageCms\n"
        "for p in sorted(pathlib.Path(sys.argv[1]).rglob('*')):\n"
        "    if p.suffix.lower() in ('.icc', '.icm') and p.is_file():\n"
        "        try: d = ImageCms.getProfileDescription(str(p)).rstrip('\\n')\n"
        "        except Exception: d = ''\n"
        "        sys.stdout.buffer.write((str(p) + '\\t' + d + '\\0').encode())\n";
    std::ofstream(dir_ / "describe.py") << script;
    const std::string output = Shell("/usr/bin/python3 " + (dir_ / "describe.py").string() + " " + root.string());
    size_t compared = 0, start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\0', start);
        const std::string line = output.substr(start, end - start);
        // If the last record lacks its zero byte, the start jumps to the end of the output and the
        // loop stops.
        start = end == std::string::npos ? output.size() : end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::wstring expected = win::Utf8ToWide(line.substr(tab + 1)), ours;
        // Pillow doesn't shorten descriptions, so its text is cut to the manager's limit before
        // comparing.
        if (expected.size() > kMaxProfileDescription) expected.resize(kMaxProfileDescription);
        // The result is not needed: where no description is found, ours is empty and must match
        // the empty text from the script.
        CLumvueColorManager::GetProfileDescription(win::Utf8ToWide(line.substr(0, tab)), ours);
        EXPECT_EQ(ours, expected) << line.substr(0, tab);
        ++compared;
    }
    // Without this the test would pass on empty output, having compared nothing.
    EXPECT_GT(compared, 10u);
}

TEST_F(ColorManagerTest, PatchMatchesTificc) {
    if (Shell("command -v tificc ppm2tiff convert").empty()) GTEST_SKIP() << "tificc, ppm2tiff or convert missing";
    constexpr int kSize = 64;
    std::vector<uint8_t> rgb(size_t(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kSize + x) * 3];
            // The factors keep each channel within a byte: x and y go up to 63, so red and green
            // reach 252 and blue falls from 255 to 3.
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = uint8_t(255 - (x + y) * 2);
        }
    {
        std::ofstream ppm(dir_ / "patch.ppm", std::ios::binary);
        ppm << "P6\n" << kSize << ' ' << kSize << "\n255\n";
        ppm.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    for (int intent : {0, 1}) {
        // One output file per intent, so a failed second run can't be checked against the picture
        // of the first.
        const fs::path out = dir_ / ("out" + std::to_string(intent) + ".ppm");
        // The steps are chained with &&, so a failure in one means no output file. The magic read
        // below is then empty and the assertion stops the test.
        Shell("exec 2>/dev/null; ppm2tiff " + (dir_ / "patch.ppm").string() + " " + (dir_ / "patch.tif").string() + " && tificc -t" +
            std::to_string(intent) + " -i " + Profile("adobe.icc").string() + " -o " + Profile("srgb.icc").string() +
            " " + (dir_ / "patch.tif").string() + " " + (dir_ / "out.tif").string() + " && convert " +
            (dir_ / "out.tif").string() + " -depth 8 " + out.string());
        std::ifstream in(out, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        // Skips the single whitespace byte between the header and the pixels; without it all
        // channels would be shifted by one byte.
        in.get();
        ASSERT_EQ(magic, "P6");
        ASSERT_EQ(w, kSize);
        std::vector<uint8_t> peer(rgb.size());
        in.read(reinterpret_cast<char*>(peer.data()), std::streamsize(peer.size()));

        Set([&](CColorMgtOptions& o) {
            o.m_enabled = 1, o.m_basicIntent = intent, o.m_inputProfile = Profile("adobe.icc").wstring();
            o.m_monitorProfile = Profile("srgb.icc").wstring();
        });
        CLumvueColorManager manager;
        manager.Init(options_.get());
        manager.SetPurgeFlag(false);
        const auto transform = manager.ApplyToDC(true);
        ASSERT_TRUE(transform);
        std::vector<uint8_t> bgr(rgb.size());
        for (size_t i = 0; i < rgb.size(); i += 3) bgr[i] = rgb[i + 2], bgr[i + 1] = rgb[i + 1], bgr[i + 2] = rgb[i];
        transform->Apply(bgr.data(), kSize * kSize);
        // The peer holds red first and ours blue first, so channel c is compared at i + c and i +
        // 2 - c: for red, c = 0, that is byte 2 of our pixel.
        int worst = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(bgr[i + 2 - c]) - int(peer[i + c])));
        // One level is allowed for different rounding in the two calculations.
        EXPECT_LE(worst, 1) << "intent " << intent;
    }
}

// Between matrix-shaper profiles the manager's own tables stand in for Little CMS: equal within a
// level over the whole cube, also on a monitor of a pure gamma, steepest near black.
TEST_F(ColorManagerTest, MatrixShaperTransformEqualsLittleCms) {
    // All three primaries differ from those of the source, and the gamma of 1.8 differs from its
    // 2.2, so neither the matrix nor the curves cancel out.
    WriteBytes(Profile("gamma18.icc"),
               ProfileBytes(MakeRgb({0.3127, 0.3290, 1.0}, {{0.63, 0.34, 1.0}, {0.31, 0.595, 1.0}, {0.155, 0.07, 1.0}}, 1.8)));
    for (const char* monitor : {"srgb.icc", "gamma18.icc"}) {
        Set([&](CColorMgtOptions& o) {
            // Basic intent 1 is relative colorimetric, the intent given to the Little CMS
            // transform below.
            o.m_enabled = 1, o.m_basicIntent = 1, o.m_inputProfile = Profile("adobe.icc").wstring();
            o.m_monitorProfile = Profile(monitor).wstring();
        });
        CLumvueColorManager manager;
        manager.Init(options_.get());
        manager.SetPurgeFlag(false);
        const auto transform = manager.ApplyToDC(true);
        ASSERT_TRUE(transform);
        cmsHPROFILE in = cmsOpenProfileFromFile(Profile("adobe.icc").c_str(), "r");
        cmsHPROFILE out = cmsOpenProfileFromFile(Profile(monitor).c_str(), "r");
        cmsHTRANSFORM peer = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
        std::vector<uint8_t> ours, theirs;
        // A step of 3 hits both ends, 0 and 255, and gives 86 values per channel, or 636,056
        // pixels.
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 3)
                for (int b = 0; b < 256; b += 3) ours.insert(ours.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
        theirs.resize(ours.size());
        // Little CMS has to run first: Apply overwrites ours in place, and after that the input
        // colours are gone.
        cmsDoTransform(peer, ours.data(), theirs.data(), cmsUInt32Number(ours.size() / 3));
        transform->Apply(ours.data(), int(ours.size() / 3));
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
        EXPECT_LE(worst, 1) << monitor;
        cmsDeleteTransform(peer);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
    }
}

// The purge deletes the plain files of the cache folder once there are 1000 of them. Folders,
// links and hidden files neither count towards that number nor get deleted.
TEST_F(ColorManagerTest, PurgeAtAThousandFiles) {
    // The names are the numbers from 0 up, so filling again overwrites. After fill(999),
    // fill(1000) adds one file and gives 1000, not 1999.
    auto fill = [&](int files) {
        fs::create_directories(CacheFolder());
        for (int i = 0; i < files; ++i) std::ofstream(CacheFolder() / (std::to_string(i) + ".icm")) << 'x';
    };
    auto regular = [&] {
        int count = 0;
        // is_regular_file follows links, so link.icm would count as a file without the separate
        // test for links.
        for (const auto& entry : fs::directory_iterator(CacheFolder()))
            if (entry.is_regular_file() && !entry.is_symlink() && entry.path().filename().string()[0] != '.') ++count;
        return count;
    };
    Set([](CColorMgtOptions& o) { o.m_enabled = 1; });
    fill(999);
    // The folder, the hidden file and the link come on top of the 999 files. If the purge counted
    // even one of them, it would reach 1000 and the next check would fail.
    fs::create_directory(CacheFolder() / "sub");
    std::ofstream(CacheFolder() / ".hidden") << 'h';
    std::ofstream(dir_ / "target.icm") << 't';
    fs::create_symlink(dir_ / "target.icm", CacheFolder() / "link.icm");
    { CLumvueColorManager manager; manager.Init(options_.get()); }
    EXPECT_EQ(regular(), 999) << "999 are kept";

    // A comparison manager with an index outside 0..3 never purges.
    fill(1000);
    {
        CLumvueCompareColorManager compare;
        // Index 5 has no group of its own, so the manager runs on default settings with the purge
        // flag down, and the 1000 files stay.
        compare.Init(options_.get(), 5);
        EXPECT_EQ(compare.GetProofIntent(), 1) << "the default settings";
        EXPECT_FALSE(compare.GetPurgeFlag());
    }
    EXPECT_EQ(regular(), 1000);

    { CLumvueColorManager manager; manager.Init(options_.get()); }
    EXPECT_EQ(regular(), 0) << "1000 are deleted";
    EXPECT_TRUE(fs::is_symlink(CacheFolder() / "link.icm"));
    // Shows that the purge didn't reach through the link to a file outside the folder.
    EXPECT_TRUE(fs::exists(dir_ / "target.icm"));
    EXPECT_TRUE(fs::is_directory(CacheFolder() / "sub"));
    EXPECT_TRUE(fs::exists(CacheFolder() / ".hidden"));
}

TEST_F(ColorManagerTest, RemoveCachedProfileStaysInTheCacheFolder) {
    CLumvueColorManager manager;
    manager.Init(options_.get());
    manager.SetPurgeFlag(false);
    FakeImage image((dir_ / "c.jpg").wstring(), ProfileBytes(MakeAdobeLike()));
    // Asking for the path also puts the embedded profile into the cache; the removal below needs
    // that file to be there.
    const std::wstring cached = manager.GetCachedProfilePath(image);
    ASSERT_FALSE(cached.empty());
    std::ofstream(dir_ / "outside.icm") << 'o';
    EXPECT_FALSE(manager.RemoveCachedProfile((dir_ / "outside.icm").wstring()));
    EXPECT_TRUE(fs::exists(dir_ / "outside.icm"));
    // Just the file name of the argument counts and is looked up in the cache folder. A path in
    // another folder therefore removes the cached file of that name, while outside.icm, which has
    // no namesake in the cache, gives false and stays on disk.
    EXPECT_TRUE(manager.RemoveCachedProfile(L"/elsewhere/" + fs::path(cached).filename().wstring()));
    EXPECT_FALSE(fs::exists(cached));
}

}  // namespace
}  // namespace ColorManagerTest_cpp
