/*
 * Tests the association check that asks its question on a thread: when Start launches one, when
 * the answer is stored, and that joining waits for it. The fixture gives its tests a temporary
 * folder with an executable script as the viewer and a description of one made-up type. Callbacks
 * run on the check's thread, so what they share with the test is atomic or a promise.
 */
#include "Shell/AssociationCheck.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>

namespace AssociationCheckTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class AssociationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it picks over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/lumvue-assoc-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_viewer = m_folder / "Glimvex";
        std::ofstream(m_viewer) << "#!/bin/sh\n";
        chmod(m_viewer.c_str(), 0755);
        // A type no desktop has a default for, so the check always has something to ask.
        m_description = m_folder / "test.sip";
        std::ofstream(m_description)
            << "<Associations><Type mime='application/x-lumvue-check' desktop='lumvue-none.desktop'/></Associations>";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder, m_viewer, m_description;
};

TEST_F(AssociationCheckTest, AClearFlagStartsNoThread) {
    shell::AssociationCheck check;
    std::atomic<int> asked = 0;
    EXPECT_FALSE(check.Start(0, m_description, m_viewer, [&](const auto&, bool&) {
        ++asked;
        return shell::AssociationAnswer::Yes;
    }, nullptr));
    EXPECT_FALSE(check.Started());
    check.Join();
    EXPECT_EQ(asked, 0);
}

TEST_F(AssociationCheckTest, TheAnswerIsStoredFromTheThreadAndShutDownJoins) {
    // Declared outside the block so that it outlives the check, whose thread sets it.
    std::promise<int> stored;
    {
        shell::AssociationCheck check;
        ASSERT_TRUE(check.Start(1, m_description, m_viewer, [](const auto& types, bool& keepChecking) {
            EXPECT_EQ(types, std::vector<std::string>{"application/x-lumvue-check"});
            keepChecking = false;
            return shell::AssociationAnswer::No;
        }, [&](int flag) { stored.set_value(flag); }));
        EXPECT_FALSE(check.Start(1, m_description, m_viewer, nullptr, nullptr));  // once per start
    }  // the destructor joins
    auto future = stored.get_future();
    // A wait of zero seconds succeeds only if the value is already there, which shows that the
    // destructor waited for the thread.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(future.get(), 0);
}

TEST_F(AssociationCheckTest, AQuestionCancelledByShutDownStoresNothing) {
    std::promise<shell::AssociationAnswer> shutDown;
    std::atomic<bool> storedAnything = false;
    shell::AssociationCheck check;
    std::promise<void> asking;
    ASSERT_TRUE(check.Start(1, m_description, m_viewer, [&](const auto&, bool&) {
        asking.set_value();
        return shutDown.get_future().get();  // waits as the user-interface thread would
    }, [&](int) { storedAnything = true; }));
    // Cancel is sent only once the question is open, so the test covers a cancelled question and
    // not one that was never asked.
    asking.get_future().wait();
    shutDown.set_value(shell::AssociationAnswer::Cancel);
    check.Join();
    EXPECT_FALSE(storedAnything);
}

TEST(AssociationCheckThread, AMissingViewerAsksNothing) {
    shell::AssociationCheck check;
    std::atomic<int> asked = 0;
    // Start returns true although both files are missing, so its result does not mean that a
    // question will be asked.
    ASSERT_TRUE(check.Start(1, "/nonexistent/LumvuePro.sip", "/nonexistent/Glimvex", [&](const auto&, bool&) {
        ++asked;
        return shell::AssociationAnswer::Yes;
    }, nullptr));
    check.Join();
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace
}  // namespace AssociationCheckTest_cpp
