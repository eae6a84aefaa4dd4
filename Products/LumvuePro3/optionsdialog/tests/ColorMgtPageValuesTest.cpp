// The colour management page's rules without a window: profiles made by Little CMS described line
// by line and checked against exiftool, the sort, the profile search over two folders, which
// entry each box selects and which path it gives back, and which values a save writes, with the
// display flag and the application's colour-management call recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "Foundation/ResourceModule.h"
#include "OptionsDialog/ColorMgtPageValues.h"
#include "Options/AppHooks.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ColorMgtPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// The labels the descriptions use, in a string table of the test's own.
const ResourceModule& Labels() {
    static const std::unique_ptr<ResourceModule> module = [] {
        auto m = std::make_unique<ResourceModule>();
        const std::map<UINT, std::wstring> texts = {
            {892, L"Perceptual"}, {893, L"Relative"},  {894, L"Saturation"}, {895, L"Absolute"}, {896, L"Scanner"},
            {897, L"Monitor"},    {898, L"Printer"},   {899, L"Link"},       {900, L"Abstract"}, {901, L"Space"},
            {902, L"Named"},      {903, L"Unknown"},   {904, L"Path"},       {905, L"Device"},   {906, L"Description:"},
            {907, L"Intent"},     {908, L"Class"}};
        for (const auto& [id, text] : texts) m->SetString(id, text);
        return m;
    }();
    return *module;
}

cmsMLU* Text(const char* text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    return mlu;
}

void SetText(cmsHPROFILE profile, cmsTagSignature tag, const char* text) {
    cmsMLU* mlu = Text(text);
    cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
}

// A built-in sRGB profile with its texts as asked: a null text removes the tag.
void MakeProfile(const fs::path& path, double version, const char* description, const char* maker,
                 const char* model, cmsUInt32Number intent = 0, cmsProfileClassSignature kind = cmsSigDisplayClass) {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_NE(profile, nullptr);
    cmsSetProfileVersion(profile, version);
    cmsSetHeaderRenderingIntent(profile, intent);
    cmsSetDeviceClass(profile, kind);
    const std::pair<cmsTagSignature, const char*> tags[] = {
        {cmsSigProfileDescriptionTag, description}, {cmsSigDeviceMfgDescTag, maker}, {cmsSigDeviceModelDescTag, model}};
    for (const auto& [tag, text] : tags) {
        if (text) SetText(profile, tag, text);
        else cmsWriteTag(profile, tag, nullptr);
    }
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
}

// exiftool's reading of the profile's tags (numbers and signatures as stored, with -n); a tag the
// file lacks is absent.
std::map<std::string, std::string> Exif(const fs::path& file) {
    const std::string command = "exiftool -S -n -ProfileDescription -DeviceMfgDesc -DeviceModelDesc "
                                "-RenderingIntent -ProfileClass -ColorSpaceData '" + file.string() + "' 2>/dev/null";
    std::map<std::string, std::string> tags;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (const size_t colon = line.find(": "); colon != std::string::npos)
                tags[line.substr(0, colon)] = line.substr(colon + 2);
        }
        ::pclose(pipe);
    }
    return tags;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t at; (at = text.find(L"\r\n", start)) != std::wstring::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The hook the page calls after a display change.
struct HookCall {
    std::wstring input, monitor;
    int intent, on, embedded;
};
std::vector<HookCall> g_calls;
void Record(const std::wstring& input, const std::wstring& monitor, int intent, int on, int embedded) {
    g_calls.push_back({input, monitor, intent, on, embedded});
}

class ColorMgtPageValuesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-color-page-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", (m_root / "hives").c_str(), 1);
        registry::CloseHives();
        SetDefaultResourceModule(&Labels());
        SetColorManagementHook(Record);
        g_calls.clear();
    }
    void TearDown() override {
        SetColorManagementHook(nullptr);
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    fs::path Folder(const char* name) {
        const fs::path folder = m_root / name;
        fs::create_directories(folder);
        return folder;
    }
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    fs::path m_root;
};

}  // namespace

// Every line of the description against exiftool: the v4 built-in sRGB, a v2 profile with only a
// description, v4 texts of all three tags, a manufacturer without a model, no description at all.
TEST_F(ColorMgtPageValuesTest, DescriptionsMatchExiftool) {
    const fs::path folder = Folder("icc");
    struct Case {
        const char* file;
        double version;
        const char *description, *maker, *model;
        cmsUInt32Number intent;
        cmsProfileClassSignature kind;
        const char* device;  // the device line's text
    } cases[] = {
        {"v2-desc.icc", 2.1, "Plain two", nullptr, nullptr, 0, cmsSigDisplayClass, "Plain two"},
        {"v4-all.icc", 4.3, "Four texts", "Maker Co", "Model X", 2, cmsSigOutputClass, "Maker Co - Model X"},
        {"v4-maker.icc", 4.3, "Maker only", "Maker Co", nullptr, 1, cmsSigInputClass, "Maker Co"},
        {"v2-maker.icc", 2.1, "Old maker", "Old Co", nullptr, 3, cmsSigColorSpaceClass, "Old Co"},
        {"v4-none.icc", 4.3, nullptr, nullptr, nullptr, 0, cmsSigAbstractClass, "Unknown"},
    };
    const std::map<std::string, std::wstring> classes = {{"scnr", L"Scanner"}, {"mntr", L"Monitor"},
                                                         {"prtr", L"Printer"}, {"spac", L"Space"},
                                                         {"abst", L"Abstract"}};
    const std::wstring intents[] = {L"Perceptual", L"Relative", L"Saturation", L"Absolute"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = folder / c.file;
        MakeProfile(file, c.version, c.description, c.maker, c.model, c.intent, c.kind);
        std::wstring text;
        DescribeColorProfile(W(file), text);
        const std::vector<std::wstring> lines = Lines(text);
        ASSERT_EQ(lines.size(), 6u) << win::WideToUtf8(text);
        EXPECT_EQ(lines[0], L"Path:\t\t" + W(file));
        std::map<std::string, std::string> exif = Exif(file);
        ASSERT_TRUE(exif.count("ProfileClass")) << "exiftool reads the profile";
        const std::string description = exif["ProfileDescription"];
        EXPECT_EQ(description, c.description ? c.description : "");
        EXPECT_EQ(exif["DeviceMfgDesc"], c.maker ? c.maker : "");
        EXPECT_EQ(exif["DeviceModelDesc"], c.model ? c.model : "");
        EXPECT_EQ(lines[1], L"Device:\t\t" + win::Utf8ToWide(c.device));
        EXPECT_EQ(lines[2], L"Description:\t" + (description.empty() ? L"Unknown" : win::Utf8ToWide(description)));
        const int intent = std::atoi(exif["RenderingIntent"].c_str());
        ASSERT_GE(intent, 0);
        ASSERT_LE(intent, 3);
        EXPECT_EQ(lines[3], L"Intent:\t\t" + intents[intent]);
        EXPECT_EQ(lines[4], L"Class:\t\t" + classes.at(exif["ProfileClass"]));
        EXPECT_EQ(exif["ColorSpaceData"], "RGB");
        EXPECT_EQ(lines[5], L"Space:\tRGB");
        EXPECT_EQ(ProfileTipText(text).find(L'\t'), std::wstring::npos);
    }
}

// A truncated profile and a missing file describe as nothing; in the list of all profiles their
// sections are empty but keep their blank line.
TEST_F(ColorMgtPageValuesTest, UnreadableProfilesDescribeAsNothing) {
    const fs::path folder = Folder("icc");
    MakeProfile(folder / "sRGB.icc", 4.3, "sRGB test", nullptr, nullptr);
    std::string bytes;
    {
        std::ifstream in(folder / "sRGB.icc", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 400u);
    std::ofstream(folder / "cut.icc", std::ios::binary) << bytes.substr(0, 300);
    std::ofstream(folder / "junk.icc", std::ios::binary) << std::string(512, 'j');
    for (const char* name : {"cut.icc", "junk.icc", "missing.icc"}) {
        std::wstring text = L"old";
        DescribeColorProfile(W(folder / name), text);
        EXPECT_EQ(text, L"") << name;
    }
    std::wstring good;
    DescribeColorProfile(W(folder / "sRGB.icc"), good);
    ASSERT_FALSE(good.empty());
    const std::wstring list = ProfileListText(W(folder), {W(folder / "cut.icc"), W(folder / "sRGB.icc")});
    EXPECT_EQ(list, L"Windows Color Directory:\r\n" + W(folder) + L"\r\n\r\n" + L"\r\n\r\n" + good + L"\r\n\r\n");
}

TEST_F(ColorMgtPageValuesTest, SortIgnoresCaseAndKeepsEqualNamesInOrder) {
    CSortStringArray list;
    list.assign({L"b.icc", L"A.icc", L"sRGB.icc", L"a.icc", L"Adobe.icm", L"_x.icc", L"srgb2.icc", L"B.icc"});
    list.Sort();
    EXPECT_EQ(list, (std::vector<std::wstring>{L"_x.icc", L"A.icc", L"a.icc", L"Adobe.icm", L"b.icc", L"B.icc",
                                               L"sRGB.icc", L"srgb2.icc"}));
    CSortStringArray pair;
    pair.assign({L"b", L"A"});
    EXPECT_TRUE(pair.CompareAndSwap(0));
    EXPECT_FALSE(pair.CompareAndSwap(0));
    EXPECT_FALSE(pair.CompareAndSwap(1)) << "the last position has no neighbour";
}

// The top-level .icc and .icm files of each folder in any case, nothing else; two folders with
// the same file name keep both.
TEST_F(ColorMgtPageValuesTest, FindProfilesOverTwoFolders) {
    const fs::path user = Folder("user"), system = Folder("system");
    for (const char* name : {"sRGB.icc", "Wide.ICM", "notes.txt", "Print.ICC", "icc"}) Touch(user / name);
    fs::create_directories(user / "sub");
    Touch(user / "sub" / "Deep.icc");
    for (const char* name : {"sRGB.icc", "Gray.icm"}) Touch(system / name);
    CSortStringArray list;
    ASSERT_TRUE(FindProfiles({W(user), W(m_root / "absent"), W(system)}, list));
    // The full paths sort: one folder's files by name, folders by their paths.
    EXPECT_EQ(list, (std::vector<std::wstring>{W(system / "Gray.icm"), W(system / "sRGB.icc"), W(user / "Print.ICC"),
                                               W(user / "sRGB.icc"), W(user / "Wide.ICM")}));
    EXPECT_EQ(FirstExistingFolder({W(m_root / "absent"), W(system), W(user)}), W(system));
    EXPECT_FALSE(FindProfiles({W(m_root / "absent"), W(Folder("empty"))}, list));
    EXPECT_TRUE(list.empty());
}

// Which entry each box selects, and what the selections give back: the sRGB start, a stored path
// by its exact path (the second of two equal names), by its file name, and a stored profile that
// is gone (sRGB, or the first profile without one).
TEST_F(ColorMgtPageValuesTest, SelectionsAndWhatTheBoxesGiveBack) {
    const std::vector<std::wstring> list = {L"/s/Gray.icm", L"/u/Print.icc", L"/u/sRGB.icc", L"/s/sRGB.icc",
                                            L"/u/Wide.icm"};
    using Stored = std::array<std::wstring, kProfileBoxes>;
    using Selected = std::array<int, kProfileBoxes>;
    struct Case {
        std::vector<std::wstring> list;
        Stored stored;
        Selected selected;
    } cases[] = {
        {list, {L"", L"", L"", L""}, {2, 2, 2, 2}},
        {list, {L"/s/sRGB.icc", L"/elsewhere/wide.ICM", L"/gone/Lost.icc", L"/u/Print.icc"}, {3, 4, 2, 1}},
        {{L"/a/Adobe.icc", L"/a/Gray.icc"}, {L"/gone/Lost.icc", L"", L"/a/Gray.icc", L""}, {0, 0, 1, 0}},
        {{}, {L"/a/x.icc", L"", L"", L""}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileSelections(c.list, c.stored), c.selected);

    ColorMgtValues values;
    values.profiles = {L"/gone/Lost.icc", L"/u/Print.icc", L"/kept.icc", L"/u/sRGB.icc"};
    values.basicIntent = 2;
    values.proofIntent = 3;
    ColorMgtControls controls;
    controls.selections = {3, 2, -1, 7};
    controls.basicIntent = -1;
    controls.proofIntent = 0;
    controls.enabled = true;
    controls.useEmbedded = false;
    controls.proofOff = false;
    ReadColorMgtControls(list, controls, values);
    EXPECT_EQ(values.profiles, (Stored{L"/s/sRGB.icc", L"/u/sRGB.icc", L"/kept.icc", L"/u/sRGB.icc"}))
        << "position names the path; no or a wrong position keeps the value";
    EXPECT_EQ(values.basicIntent, 2) << "an empty intent list keeps the loaded intent";
    EXPECT_EQ(values.proofIntent, 0);
    EXPECT_EQ(values.enabled, 1);
    EXPECT_EQ(values.useEmbedded, 0);
    EXPECT_EQ(values.proof, 1);
}

// Each value changed alone: whether it is written, whether the display changes, and the one call
// of the application's colour management with "on and preview".
TEST_F(ColorMgtPageValuesTest, SaveWritesChangesAndCallsTheHookForDisplayValues) {
    struct Case {
        const char* name;
        void (*change)(ColorMgtValues&);
        bool display;
    } cases[] = {
        {"input", [](ColorMgtValues& v) { v.profiles[kInputProfileBox] = L"/p/in.icc"; }, true},
        {"monitor", [](ColorMgtValues& v) { v.profiles[kMonitorProfileBox] = L"/p/mon.icc"; }, true},
        {"printer", [](ColorMgtValues& v) { v.profiles[kPrinterProfileBox] = L"/p/print.icc"; }, false},
        {"proof profile", [](ColorMgtValues& v) { v.profiles[kProofProfileBox] = L"/p/proof.icc"; }, false},
        {"basic intent", [](ColorMgtValues& v) { v.basicIntent = 3; }, true},
        {"proof intent", [](ColorMgtValues& v) { v.proofIntent = 2; }, false},
        {"on", [](ColorMgtValues& v) { v.enabled = 0; }, true},
        {"proof", [](ColorMgtValues& v) { v.proof = 1; }, false},
        {"embedded", [](ColorMgtValues& v) { v.useEmbedded = 1; }, true},
        {"preview", [](ColorMgtValues& v) { v.enabledPreview = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptions options(L"Software\\Vyk Systems\\ColorPageSave");
        {
            auto lock = options.GetColorMgtOptions().Lock();
            lock->m_enabled = 1;
            lock->m_enabledPreview = 1;
        }
        CColorMgtPageValues page;
        page.Load(options);
        EXPECT_FALSE(page.Save(options)) << "nothing changed writes nothing";
        g_calls.clear();
        c.change(page.current);
        const ColorMgtValues wanted = page.current;
        EXPECT_TRUE(page.Save(options));
        EXPECT_EQ(page.displayChanged, c.display);
        ASSERT_EQ(g_calls.size(), c.display ? 1u : 0u);
        if (c.display) {
            EXPECT_EQ(g_calls[0].input, wanted.profiles[kInputProfileBox]);
            EXPECT_EQ(g_calls[0].on, wanted.enabled && wanted.enabledPreview);
            EXPECT_EQ(g_calls[0].intent, wanted.basicIntent);
            EXPECT_EQ(g_calls[0].embedded, wanted.useEmbedded);
        }
        CColorMgtPageValues reread;
        reread.Load(options);
        EXPECT_EQ(reread.current.profiles, wanted.profiles);
        EXPECT_EQ(reread.current.basicIntent, wanted.basicIntent);
        EXPECT_EQ(reread.current.proofIntent, wanted.proofIntent);
        EXPECT_EQ(reread.current.enabled, wanted.enabled);
        EXPECT_EQ(reread.current.proof, wanted.proof);
        EXPECT_EQ(reread.current.useEmbedded, wanted.useEmbedded);
        EXPECT_EQ(reread.current.enabledPreview, wanted.enabledPreview);
    }
}

// A comparison instance writes only itself, sets no display flag and calls nothing; an index
// outside 0 to 3 reads and writes nothing.
TEST_F(ColorMgtPageValuesTest, ComparisonInstanceWritesOnlyItself) {
    COptions options(L"Software\\Vyk Systems\\ColorPageCompare");
    CColorMgtPageValues compare(2);
    compare.Load(options);
    g_calls.clear();
    compare.current.profiles[kInputProfileBox] = L"/p/in.icc";
    compare.current.enabled = 1;
    EXPECT_TRUE(compare.Save(options));
    EXPECT_FALSE(compare.displayChanged);
    EXPECT_TRUE(g_calls.empty());
    for (int index = -1; index < COptions::kColorMgtInstances; ++index) {
        auto group = index < 0 ? options.GetColorMgtOptions() : options.GetColorMgtOptionsAt(index);
        auto lock = group.Lock();
        EXPECT_EQ(lock->m_inputProfile, index == 2 ? L"/p/in.icc" : L"") << index;
        EXPECT_EQ(lock->m_enabled, index == 2 ? 1 : 0) << index;
    }
    CColorMgtPageValues outside(4);
    outside.Load(options);
    outside.current.enabled = 1;
    EXPECT_FALSE(outside.Save(options));
}

}  // namespace
}  // namespace ColorMgtPageValuesTest_cpp
