/*
 * Gives the test program one temporary home folder for its whole run, and each test its own
 * registry folder and resource texts. The environment sets HOME before the first test, so lookups
 * that follow it land in the temporary tree. The per-test setup then points the registry at a new
 * folder and closes the hives, and the teardown undoes this in an order that matters.
 */
#include "OptionsFixture.h"

#include <glib.h>

namespace fs = std::filesystem;

namespace {

fs::path g_home;

class FakeDesktop : public testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-options-home-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        g_home = tmpl;
        fs::create_directories(g_home / ".config");
        fs::create_directories(g_home / "Dokumente" / "Bilder");
        fs::create_directories(g_home / "Desktop");
        setenv("HOME", tmpl, 1);
        // These variables would win over HOME, so values from the real session must go.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CACHE_HOME");
        std::ofstream(g_home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                                "XDG_PICTURES_DIR=\"$HOME/Dokumente/Bilder\"\n";
    }
    void TearDown() override { fs::remove_all(g_home); }
};
// GoogleTest owns the environment and deletes it, so the pointer must not be deleted here.
const auto* const kDesktop = testing::AddGlobalTestEnvironment(new FakeDesktop);

}  // namespace

fs::path FakeHome() { return g_home; }

void OptionsTest::SetUp() {
    char tmpl[] = "/tmp/lumvue-options-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
    registry::CloseHives();
    for (UINT id : {789u, 17052u, 17063u, 17204u, 17206u, 17194u, 35021u, 35022u, 35025u, 35035u})
        texts_.SetString(id, L"T" + std::to_wstring(id));
    SetDefaultResourceModule(&texts_);
}

void OptionsTest::TearDown() {
    // The texts are a member of the test, so the default pointer must be cleared before the test
    // object dies.
    SetDefaultResourceModule(nullptr);
    registry::CloseHives();
    fs::remove_all(dir_);
    unsetenv("LUMVUE_REGISTRY_DIR");
}
