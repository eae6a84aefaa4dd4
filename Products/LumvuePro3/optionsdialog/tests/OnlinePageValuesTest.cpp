// The online page's values over a fresh options container holding the online client's group, in a
// registry of the test's own: each value changed alone writes only itself, the rating rule, and
// restore resetting only the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Online/OnlineOptions.h"
#include "OptionsDialog/OnlinePageValues.h"
#include "Options/AppHooks.h"
#include "Options/Options.h"
#include "TempHive.h"

namespace OnlinePageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct Stored {
    std::wstring folder;
    int pause, resume, rating;
    bool operator==(const Stored&) const = default;
};

Stored Read(COptions& options) {
    auto lock = options.GetOnlineOptions().Lock();
    return {lock->GetTempFolder(), lock->GetPauseTransfersOnShutdown(), lock->GetResumeTransfersOnStartup(),
            lock->GetRatingConversion()};
}

class OnlinePageValuesTest : public TempHiveTest {
protected:
    void SetUp() override {
        TempHiveTest::SetUp();
        RegisterOnlineOptions<COnlineOptions>();
    }
};

}  // namespace

TEST_F(OnlinePageValuesTest, EachValueAloneWritesOnlyItself) {
    const std::wstring folder = (m_root / "data/Vyk Systems/VykOnline").wstring();
    struct Case {
        const wchar_t* folder;  // null: as loaded
        bool pause, resume, firstRating;
        int written;
        Stored after;
    };
    const Case cases[] = {
        {nullptr, false, false, true, 0, {folder, 0, 0, 0}},
        {L"/tmp/Elsewhere", false, false, true, 1, {L"/tmp/Elsewhere", 0, 0, 0}},
        {nullptr, true, false, true, 1, {folder, 1, 0, 0}},
        {nullptr, false, true, true, 1, {folder, 0, 1, 0}},
        {nullptr, false, false, false, 1, {folder, 0, 0, 1}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        COptions options(L"Software\\Vyk Systems\\OnlineAlone" + std::to_wstring(n++));
        COnlinePageValues values;
        values.Load(options);
        EXPECT_EQ(values.m_folder, folder);
        if (c.folder) values.m_folder = c.folder;
        EXPECT_EQ(values.Save(options, c.pause, c.resume, c.firstRating), c.written);
        EXPECT_EQ(Read(options), c.after);
    }
}

// A stored 2 checks neither radio button; OK then writes 1. A folder picked equal to the stored
// one writes nothing.
TEST_F(OnlinePageValuesTest, RatingTwoBecomesOne) {
    COptions options(L"Software\\Vyk Systems\\OnlineRating");
    options.GetOnlineOptions().Lock()->SetRatingConversion(2);
    COnlinePageValues values;
    values.Load(options);
    EXPECT_EQ(values.m_rating, 2);
    values.m_folder = Read(options).folder;
    EXPECT_EQ(values.Save(options, false, false, false), 1);
    EXPECT_EQ(Read(options).rating, 1);
}

TEST_F(OnlinePageValuesTest, RestoreResetsOnlyTheFolder) {
    COptions options(L"Software\\Vyk Systems\\OnlineRestore");
    {
        auto lock = options.GetOnlineOptions().Lock();
        lock->SetTempFolder(L"/tmp/Mine");
        lock->SetPauseTransfersOnShutdown(1);
        lock->SetRatingConversion(1);
    }
    COnlinePageValues values;
    values.Load(options);
    values.m_pause = 0;
    values.RestoreDefaults(options);
    EXPECT_EQ(values.m_folder, (m_root / "data/Vyk Systems/VykOnline").wstring());
    EXPECT_EQ(values.m_pause, 1) << "read again from the group";
    EXPECT_EQ(values.m_rating, 1);
    EXPECT_EQ(Read(options).folder, L"/tmp/Mine") << "restore writes nothing";
}

}  // namespace
}  // namespace OnlinePageValuesTest_cpp
