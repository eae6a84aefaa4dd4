// The rename-templates editor's rules: the preview of a sample's new name through the import's
// renamer, the check of a new name, and what OK does to built-in templates that were changed,
// left alone or emptied.
#include <gtest/gtest.h>

#include <limits.h>

#include <string>
#include <vector>

#include "Import/RenameTemplates.h"
#include "ImportNameItem.h"
#include "Win/TextCodec.h"

namespace RenameTemplatesTest_cpp {
namespace {

TRenameTemplate Template(const std::wstring& name, const std::wstring& text, int skipVideo = 1) {
    TRenameTemplate t;
    t.name = name;
    t.templ = text;
    t.skipVideo = skipVideo;
    return t;
}

// Keys are the templates' own names, so key and name agree; of two templates with the same name
// the later one wins.
RenameTemplateMap Map(const std::vector<TRenameTemplate>& templates) {
    RenameTemplateMap map;
    for (const TRenameTemplate& t : templates) map[t.name] = t;
    return map;
}

class RenameTemplatePreview : public testing::Test {
protected:
    // The zeroed SYSTEMTIME gives the sample no usable date, so the cases keep to names, captions
    // and counters.
    DirEntryRefCountPtr Sample(const std::wstring& path, const std::wstring& caption = L"") {
        return m_world.Item(path, caption, SYSTEMTIME{});
    }
    ImportNameWorld m_world;
};

// A run of # becomes the counter, padded to the run's length and starting at 1: "IMG####" gives
// IMG0001 and "#" gives 1. The * stands for the source name without its extension, so "*_##" on
// sample.jpg gives sample_01.jpg. The colon and the question mark in "a:b?#" each turn into a
// dash. The source's extension is added with its case kept.
TEST_F(RenameTemplatePreview, TheSampleIsNamedAsTheImportNamesIt) {
    const std::wstring caption = m_world.Token(ImportNameWorld::kCaption);
    const struct {
        const char* what;
        std::wstring path, caption, text;
        int skipVideo;
        std::wstring preview;
    } cases[] = {
        {"letters and four #", L"/card/sample.jpg", L"", L"IMG####", 1, L"IMG0001.jpg"},
        {"the source's name", L"/card/sample.jpg", L"", L"*_##", 1, L"sample_01.jpg"},
        {"a caption token", L"/card/sample.jpg", L"Beach", caption + L"_#", 1, L"Beach_1.jpg"},
        {"what no file name holds", L"/card/sample.jpg", L"", L"a:b?#", 1, L"a-b-1.jpg"},
        {"a film skipped", L"/card/clip.mp4", L"", L"IMG####", 1, L"clip.mp4"},
        {"a sound skipped", L"/card/voice.wav", L"", L"IMG####", 1, L"voice.wav"},
        {"a film not skipped", L"/card/clip.mp4", L"", L"IMG####", 0, L"IMG0001.mp4"},
        {"a picture of a skipping template", L"/card/sample.JPG", L"", L"V#", 1, L"V1.JPG"},
        {"no extension", L"/card/README", L"", L"x#", 1, L"x1"},
    };
    for (const auto& c : cases) {
        // The starting text shows that a skipped film or sound also counts as success and sets the
        // preview, namely to the unchanged source name.
        std::wstring preview = L"before";
        EXPECT_TRUE(PreviewRenameTemplate(Sample(c.path, c.caption), Template(L"t", c.text, c.skipVideo),
                                          ImportRenameTemplateBuilder(nullptr), preview))
            << c.what;
        EXPECT_EQ(preview, c.preview) << c.what;
    }
}

// NAME_MAX counts bytes and not characters. The 200 characters take 600 bytes, and with 0001 and
// .jpg the name would need 608, so the cut has to be made in the stem, ahead of the extension.
TEST_F(RenameTemplatePreview, ALongNameKeepsItsExtensionWithinNameMax) {
    const std::wstring wide(200, L'\u4e2d');  // three bytes each in UTF-8
    std::wstring preview;
    ASSERT_TRUE(PreviewRenameTemplate(Sample(L"/card/sample.jpg"), Template(L"t", wide + L"####"),
                                      ImportRenameTemplateBuilder(nullptr), preview));
    EXPECT_LE(win::WideToUtf8(preview).size(), size_t(NAME_MAX));
    EXPECT_TRUE(preview.ends_with(L".jpg")) << win::WideToUtf8(preview);
}

TEST_F(RenameTemplatePreview, AFailedExpansionLeavesThePreview) {
    // Writes to its output and then reports failure with 0. The caller's preview stays intact only
    // if the builder's text is taken over after success.
    const RenameTemplateBuilder failing = [](const DirEntryRefCountPtr&, const std::wstring&, int, std::wstring& out) {
        out = L"half";
        return 0;
    };
    const struct {
        const char* what;
        DirEntryRefCountPtr sample;
        RenameTemplateBuilder builder;
    } cases[] = {
        {"the renamer fails", Sample(L"/card/sample.jpg"), failing},
        {"no sample", DirEntryRefCountPtr(), ImportRenameTemplateBuilder(nullptr)},
    };
    for (const auto& c : cases) {
        std::wstring preview = L"IMG0001.jpg";
        EXPECT_FALSE(PreviewRenameTemplate(c.sample, Template(L"t", L"X##"), c.builder, preview)) << c.what;
        EXPECT_EQ(preview, L"IMG0001.jpg") << c.what;
    }
}

// The result is the ID of the message to show, or 0 for a name that may be used. Blanks around the
// name are dropped before both checks, so " Trip " clashes with Trip, while case counts and trip
// is free.
TEST(RenameTemplateName, TheValidatorRefusesEmptyAndUsedNames) {
    const std::vector<std::wstring> used = {L"Date", L"Trip"};
    const struct {
        const wchar_t* name;
        unsigned refusal;
    } cases[] = {
        {L"", kRenameTemplateEmptyNameText},
        {L"  \t", kRenameTemplateEmptyNameText},
        {L"Trip", kRenameTemplateNameUsedText},
        {L" Trip ", kRenameTemplateNameUsedText},
        {L"trip", 0},
        {L"TRIP", 0},
        {L"Trips", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckRenameTemplateName(c.name, used), c.refusal) << win::WideToUtf8(c.name);
}

class RenameTemplateSet : public testing::Test {
protected:
    // Merged() reads m_builtIn while the initialiser list is still running, so m_builtIn must be
    // declared before m_set.
    RenameTemplateSet()
        : m_builtIn(Map({Template(L"Date", L"<Catalog:Date>_###"), Template(L"Plain", L"IMG_####")})),
          m_set(Merged(), m_builtIn) {}
    // The built-in templates plus one of the user's own, Trip, which is in the working set but not
    // among the built-ins.
    RenameTemplateMap Merged() {
        RenameTemplateMap current = m_builtIn;
        current[L"Trip"] = Template(L"Trip", L"Trip_##", 0);
        return current;
    }
    RenameTemplateMap m_builtIn;
    CRenameTemplateSet m_set;
};

// A changed built-in is saved under the name the user gives, and the built-in gets its original
// text back. An emptied one is restored without a question, so clearing the text works as a reset.
TEST_F(RenameTemplateSet, OkAsksANameOnlyForAChangedBuiltIn) {
    const struct {
        const char* what;
        std::wstring text;  // the working text of "Plain"
        bool asked;
        std::wstring plainAfter;
    } cases[] = {
        {"changed", L"PIC_##", true, L"IMG_####"},
        {"unchanged", L"IMG_####", false, L"IMG_####"},
        {"emptied", L"", false, L"IMG_####"},
    };
    for (const auto& c : cases) {
        CRenameTemplateSet set(Merged(), m_builtIn);
        ASSERT_TRUE(set.Update(L"Plain", c.text, true));
        std::vector<std::wstring> asked;
        std::wstring selected = L"Plain";
        const bool done = set.Commit(
            [&](const std::wstring& builtIn, const std::vector<std::wstring>& used, std::wstring& name) {
                asked.push_back(builtIn);
                EXPECT_EQ(name, builtIn) << "the built-in name is proposed";
                // The list of used names includes the built-in's own, so accepting the proposal as
                // it stands would be refused.
                EXPECT_EQ(used, (std::vector<std::wstring>{L"Date", L"Plain", L"Trip"}));
                // The blanks are there to be trimmed: the template has to be found as "Mine" and
                // to carry that name itself.
                name = L" Mine ";
                return true;
            },
            selected);
        EXPECT_TRUE(done) << c.what;
        EXPECT_EQ(asked, c.asked ? std::vector<std::wstring>{L"Plain"} : std::vector<std::wstring>{}) << c.what;
        ASSERT_NE(set.Find(L"Plain"), nullptr) << c.what;
        EXPECT_EQ(set.Find(L"Plain")->templ, c.plainAfter) << c.what;
        if (c.asked) {
            const TRenameTemplate* mine = set.Find(L"Mine");
            ASSERT_NE(mine, nullptr) << c.what;
            EXPECT_EQ(mine->name, L"Mine");
            EXPECT_EQ(mine->templ, c.text);
            EXPECT_EQ(selected, L"Mine") << "the saved template is the one to select";
        } else {
            EXPECT_EQ(set.Find(L"Mine"), nullptr) << c.what;
            EXPECT_EQ(selected, L"Plain") << c.what;
        }
        EXPECT_EQ(set.Find(L"Date")->templ, L"<Catalog:Date>_###") << c.what;
    }
}

// Two built-ins are changed, so Commit has two questions to ask. The first gets a good name and
// the second fails, by cancelling or by a name the validator refuses; a refusal ends the commit
// instead of asking again.
TEST_F(RenameTemplateSet, ACancelledOrRefusedNameKeepsEveryChange) {
    const struct {
        const char* what;
        bool answer;
        std::wstring name;
    } cases[] = {
        {"cancelled", false, L"Mine"},
        {"a used name", true, L"Trip"},
        {"an empty name", true, L"  "},
    };
    for (const auto& c : cases) {
        CRenameTemplateSet set(Merged(), m_builtIn);
        set.Update(L"Date", L"D_#", true);
        set.Update(L"Plain", L"P_#", false);
        // A copy taken after the updates: the failed commit has to leave the edited state, not the
        // state before editing.
        const RenameTemplateMap before = set.GetTemplates();
        int questions = 0;
        std::wstring selected = L"Plain";
        EXPECT_FALSE(set.Commit(
            [&](const std::wstring&, const std::vector<std::wstring>&, std::wstring& name) {
                // The first question is answered well, so that a half-done pass would show.
                name = questions++ == 0 ? std::wstring(L"First") : c.name;
                return questions == 1 || c.answer;
            },
            selected))
            << c.what;
        EXPECT_EQ(questions, 2) << c.what;
        EXPECT_EQ(selected, L"Plain") << c.what;
        ASSERT_EQ(set.GetTemplates().size(), before.size()) << c.what;
        EXPECT_EQ(set.Find(L"Date")->templ, L"D_#") << c.what;
        EXPECT_EQ(set.Find(L"Plain")->templ, L"P_#") << c.what;
        // The first answer was valid, so a commit that added templates while still asking would
        // leave "First" behind.
        EXPECT_EQ(set.Find(L"First"), nullptr) << c.what;
    }
}

TEST_F(RenameTemplateSet, NewAndDeleteKeepBuiltInsAndUniqueNames) {
    EXPECT_TRUE(m_set.Add(L"  Holiday "));
    const TRenameTemplate* added = m_set.Find(L"Holiday");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->version, 1);
    EXPECT_EQ(added->name, L"Holiday");
    EXPECT_EQ(added->templ, L"");
    EXPECT_EQ(added->skipVideo, 1);
    EXPECT_FALSE(m_set.Add(L"Holiday"));
    EXPECT_FALSE(m_set.Add(L""));
    // Names differ by case, so holiday can stand beside Holiday, and removing Holiday below must
    // leave it in place.
    EXPECT_TRUE(m_set.Add(L"holiday"));

    EXPECT_FALSE(m_set.Remove(L"Date"));
    EXPECT_FALSE(m_set.Remove(L"Nothing"));
    EXPECT_TRUE(m_set.Remove(L"Holiday"));
    EXPECT_TRUE(m_set.Remove(L"Trip"));
    // Capitals sort before small letters, which puts holiday last although Date and Plain were
    // there first.
    EXPECT_EQ(m_set.GetNames(), (std::vector<std::wstring>{L"Date", L"Plain", L"holiday"}));
    EXPECT_TRUE(m_set.IsBuiltIn(L"Plain"));
    EXPECT_FALSE(m_set.IsBuiltIn(L"holiday"));
}

}  // namespace
}  // namespace RenameTemplatesTest_cpp
