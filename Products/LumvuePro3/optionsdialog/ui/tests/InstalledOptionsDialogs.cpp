// The browser frames of these tests open the options dialogs through Tools › Options as the
// program's frames do: the dialogs are installed once for the whole test program, as the program
// installs them at start.
#include <gtest/gtest.h>

#include "OptionsDialogUI/OptionsDlg.h"

namespace {

class InstalledOptionsDialogs : public testing::Environment {
public:
    void SetUp() override { SetOptionsDialogs(&m_dialogs); }
    void TearDown() override { SetOptionsDialogs(nullptr); }

private:
    COptionsDialogs m_dialogs;
};
const auto* const kInstalled = testing::AddGlobalTestEnvironment(new InstalledOptionsDialogs);

}  // namespace
