// The acquire flows' name evaluator over items that answer a caption and a catalog date, with the
// browser's formats from a registry of the test's own.
#include <gtest/gtest.h>

#include <limits.h>

#include <memory>
#include <string>

#include "Foundation/ResourceModule.h"
#include "Import/AcquireNaming.h"
#include "ImportNameItem.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace AcquireNamingTest_cpp {
namespace {

class AcquireNamingTest : public ScratchRegistryTest {
protected:
    void SetUp() override {
        ScratchRegistryTest::SetUp();
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\AcquireNaming");
    }
    void TearDown() override {
        m_options.reset();
        ScratchRegistryTest::TearDown();
    }
    DirEntryRefCountPtr Item(const std::wstring& caption) {
        SYSTEMTIME date{};
        date.wYear = 2009, date.wMonth = 5, date.wDay = 17, date.wHour = 10, date.wMinute = 11, date.wSecond = 12;
        return m_world.Item(L"/scan/page.tif", caption, date);
    }

    ImportNameWorld m_world;
    std::unique_ptr<COptions> m_options;
};

TEST_F(AcquireNamingTest, TemplatesGiveNames) {
    const std::wstring caption = m_world.Token(ImportNameWorld::kCaption), date = m_world.Token(ImportNameWorld::kDate);
    const struct {
        const char* what;
        std::wstring caption;
        std::wstring nameTemplate;
        int counter;
        std::wstring name;
    } cases[] = {
        {"a run of four", L"", L"IMG_####", 12, L"IMG_0012"},
        {"a counter longer than its run", L"", L"IMG_####", 12345, L"IMG_12345"},
        {"two runs", L"", L"##-###", 5, L"05-005"},
        {"no run: the same name for every counter", L"", L"scan", 7, L"scan"},
        {"what no long name holds", L"a:b?c", caption, 1, L"a-b-c"},
        {"a \"#\" of the metadata counts", L"no ##", caption, 7, L"no 07"},
        {"\"*\" is no placeholder here", L"", L"a*b", 1, L"a-b"},
        {"a date in the custom formats", L"", date + L"_####", 3, L"2009-05-17 10-11-12_0003"},
        {"dots from a token", L"..", caption, 1, L"-"},
        {"a template of 300 characters", L"", std::wstring(296, L'x') + L"####", 1, std::wstring(255, L'x')},
        {"digits past the end are cut", L"", std::wstring(250, L'x') + L"#", 123456789,
         std::wstring(250, L'x') + L"12345"},
        {"three-byte characters on a boundary", std::wstring(200, L'\u4e2d'), caption, 1,
         std::wstring(255 / 3, L'\u4e2d')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring name;
        EXPECT_TRUE(RenderAcquireName(c.nameTemplate, name, Item(c.caption), c.counter,
                                      m_options->GetBrowserOptions()));
        EXPECT_EQ(name, c.name);
        EXPECT_LE(name.size(), 259u);
        EXPECT_LE(win::WideToUtf8(name).size(), size_t(NAME_MAX));
    }
}

TEST_F(AcquireNamingTest, NoItemGivesTheExplanation) {
    ResourceModule module;
    module.SetString(kAcquireNoExampleText, L"No example");
    SetDefaultResourceModule(&module);
    std::wstring name = L"old";
    EXPECT_FALSE(RenderAcquireName(L"IMG_####", name, DirEntryRefCountPtr(), 1, m_options->GetBrowserOptions()));
    EXPECT_EQ(name, L"No example");
    SetDefaultResourceModule(nullptr);
}

}  // namespace
}  // namespace AcquireNamingTest_cpp
