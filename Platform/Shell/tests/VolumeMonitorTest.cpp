// The volume monitor's life: started on GIO's monitor, reports passed on while it runs, nothing
// after Stop, and a mount without a local folder reports nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/VolumeMonitor.h"

namespace VolumeMonitorTest_cpp {
namespace {

TEST(VolumeMonitor, ReportsWhileRunningAndNothingAfterStop) {
    shell::VolumeMonitor monitor;
    std::vector<std::pair<int, std::string>> reports;
    ASSERT_TRUE(monitor.Start([&](int event, const std::string& root) { reports.emplace_back(event, root); }));
    EXPECT_TRUE(monitor.IsRunning());
    monitor.Report(shell::VolumeMonitor::kDriveRemoved, "/media/usb");
    monitor.Report(shell::VolumeMonitor::kMediaRemoved, "");  // no local folder
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::pair(128, std::string("/media/usb")));
    monitor.Stop();
    EXPECT_FALSE(monitor.IsRunning());
    monitor.Report(shell::VolumeMonitor::kDriveRemoved, "/media/usb");
    EXPECT_EQ(reports.size(), 1u);
    monitor.Stop();  // twice is harmless
    // Started again.
    EXPECT_TRUE(monitor.Start([&](int event, const std::string& root) { reports.emplace_back(event, root); }));
    monitor.Report(shell::VolumeMonitor::kMediaRemoved, "/mnt/card");
    EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
}  // namespace VolumeMonitorTest_cpp
