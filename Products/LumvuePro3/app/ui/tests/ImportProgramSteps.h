// The steps of the program tests of the import dialog: File › Acquire › Import from Folder… over
// a folder of the test's own until the dialog lists its files, a destination kept as the last
// one, every listed file marked, the offline pane's values and categories, and Import until the
// background import ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "../../../import/tests/ImportPresetsScript.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportHistories.h"
#include "Import/ImportSettings.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/RegistryStore.h"

class ImportDialogProgramTest : public LumvueProgramTest {
protected:
    using LumvueProgramTest::LumvueProgramTest;

    // `folder`, made, first in the destination box's history at the next start. The settings of
    // an import before, which the next dialog would apply with their own destination, go.
    static bool StoreDestination(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        const bool stored = SaveFolderHistory(
            kAppKey, kDestinationHistoryValue, {CPidl(GetItemIdListFromPath(folder.wstring().c_str()), FALSE)});
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, kAppKey) == ERROR_SUCCESS) key.DeleteValue(CImportSettings::kValueName);
        key.Close();
        registry::CloseHives();
        return stored;
    }

    // The program started (its log in `log`, its process in `pid`) and the dialog over `folder`
    // from the frame's menu, once it lists `count` files: its window, with its "import dialog
    // shown" event in `shown`; empty (the failure added) when it did not come.
    std::string StartAndImportFromFolder(const std::filesystem::path& log, const std::filesystem::path& folder, int count,
                                         pid_t& pid, std::string& shown) {
        Events().Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) {
            ADD_FAILURE() << "no frame\n" << testing_program::ReadFile(log);
            return {};
        }
        PressMenuKey(frame, "alt+f");
        PressSubmenuKey("q");
        Events().Mark();
        testing_program::Output("xdotool key f");
        const std::string chooser = FindWindow(pid, "^Choose the folder to import pictures from$");
        if (chooser.empty() || !testing_program::AnswerFileChooser(chooser, folder)) {
            ADD_FAILURE() << "the folder chooser\n" << Events().Since();
            return {};
        }
        shown = WaitForEvent("import dialog shown");
        const std::string filled = WaitForEvent("import list filled", {"\"count\":" + std::to_string(count)});
        const std::string dialog = FindWindow(pid, "^Import from .*" + folder.filename().string() + "$");
        if (shown.empty() || filled.empty() || dialog.empty()) {
            ADD_FAILURE() << "the import dialog\n" << Events().Since();
            return {};
        }
        testing_program::WaitUntilViewable(dialog);
        return dialog;
    }

    // Where the shown event puts `control` ("list", "destination", "import", "organise").
    static wxPoint ShownAt(const std::string& shown, const std::string& control) {
        return wxPoint(EventNumber(shown, control + "_x"), EventNumber(shown, control + "_y"));
    }

    // Every listed file selected in the list and marked with Space; false when the marks of
    // `count` files did not come.
    bool MarkAll(const std::string& dialog, const std::string& shown, int count) {
        const wxPoint list = ShownAt(shown, "list");
        testing_program::Output("xdotool mousemove --window " + dialog + " " + std::to_string(list.x) + " " +
                                std::to_string(list.y) + " click 1");
        Events().Mark();
        testing_program::Output("xdotool key Home shift+End space");
        return !WaitForEvent("import marks", {"\"count\":" + std::to_string(count)}).empty();
    }

    // The offline pane's row `row` (its place in the shown event) opened by a click on its value
    // and Return, `text` typed and committed; false when the editor of `field` or the change did
    // not come. The dialog has the keyboard before the click, so that no later focus change
    // closes the editor.
    bool EnterOffline(const std::string& dialog, const std::string& shown, const std::string& row, int field,
                      const std::string& text) {
        testing_program::Output("xdotool windowfocus --sync " + dialog);
        Events().Mark();
        ClickAt(dialog, ShownAt(shown, row));
        testing_program::Output("xdotool key Return");
        if (WaitForEvent("offline editor opened", {"\"field\":" + std::to_string(field)}).empty()) return false;
        Events().Mark();
        testing_program::Output("xdotool type --delay 20 '" + text + "'");
        testing_program::Output("xdotool key Return");
        return !WaitForEvent("offline values changed", {"\"tab\":3"}).empty();
    }

    // The offline pane's categories tab brought to the front by a click on its tab: its "offline
    // categories shown" event (rows, boxes and the point below them), and the tabs' event in
    // `tabs` when asked; empty (the failure added) when either did not come.
    std::string ShowOfflineCategories(const std::string& dialog, std::string* tabs = nullptr) {
        const std::string placed = WaitForEvent("offline pane tabs");
        if (tabs) *tabs = placed;
        if (placed.empty()) {
            ADD_FAILURE() << "the offline pane's tabs\n" << Events().Since();
            return {};
        }
        Events().Mark();
        ClickAt(dialog, ShownAt(placed, "categories"));
        const std::string shown = WaitForEvent("offline categories shown");
        if (shown.empty()) ADD_FAILURE() << "the categories tab\n" << Events().Since();
        return shown;
    }
    // A click on a category row's box at `box`; false when the pane did not take the change.
    bool CheckOfflineCategory(const std::string& dialog, const wxPoint& box) {
        Events().Mark();
        ClickAt(dialog, box);
        return !WaitForEvent("offline values changed", {"\"tab\":2"}).empty();
    }

    // The settings presets' value as the second reader prints it (import_presets.py).
    std::string StoredPresets() {
        registry::CloseHives();
        RegistryKey key;
        std::vector<uint8_t> bytes;
        if (key.OpenReadKey(HKEY_CURRENT_USER, kAppKey) == ERROR_SUCCESS) {
            DWORD size = 0;
            std::unique_ptr<BYTE[]> value(key.QueryValueAlloc(CImportSettings::kValueName, &size));
            if (value) bytes.assign(value.get(), value.get() + size);
        }
        key.Close();
        registry::CloseHives();
        const std::filesystem::path file = root_ / "presets.bin";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return import_presets::RunScript("decode '" + file.string() + "'");
    }
    // Import pressed with the import held after its first file (HoldFile("import"), which the
    // caller removes to let it go on); the compact window kept as `shot` once its bar has
    // settled, minimised into the status bar's import pane (its corner the animation's target)
    // and brought back by a click on the pane, still at "of `count`". Answers the window; empty
    // (the failure added) when a step did not come.
    std::string ImportHeldMinimisedAndRestored(pid_t pid, const std::string& dialog, const std::string& shown,
                                               int count, const std::string& shot) {
        const auto failed = [&](const char* step) {
            ADD_FAILURE() << step << "\n" << Events().Since();
            return std::string();
        };
        std::ofstream(HoldFile("import")).put('\n');
        Events().Mark();
        ClickFromOutside(dialog, ShownAt(shown, "import"));
        if (WaitForEvent("held", {"\"at\":\"import\""}).empty()) return failed("the import held");
        const std::string window = FindWindow(pid, "^Importing");
        const std::string progress = WaitForEvent("import window shown", {"\"shown\":true"});
        if (window.empty() || progress.empty()) return failed("the compact window");
        // While it runs the status bar's import pane shows it.
        if (WaitForEvent("engine pane shown", {"\"pane\":1002"}).empty()) return failed("the import pane");
        std::string pane;
        for (const std::string& line : Events().LinesOf("engine pane shown"))
            if (line.find("\"pane\":1002") != std::string::npos) pane = line;
        SettledShot(window);
        Keep(window, shot);

        // Minimize: the window shrinks into the pane's corner (the pane's field; its picture is
        // drawn inside the field's border) and goes.
        Events().Mark();
        ClickFromOutside(window, ShownAt(progress, "minimise"));
        const std::string minimised = WaitForEvent("import window minimised", {"\"shown\":false"});
        if (minimised.empty()) return failed("minimised");
        EXPECT_NEAR(EventNumber(minimised, "target_x"), EventNumber(pane, "x"), 4) << pane;
        EXPECT_NEAR(EventNumber(minimised, "target_y"), EventNumber(pane, "y"), 4) << pane;
        EXPECT_TRUE(WaitForWindowGone(pid, "^Importing")) << Events().Since();

        // A click on the pane brings it back, still running.
        Events().Mark();
        testing_program::Output(
            "xdotool mousemove " + std::to_string(EventNumber(pane, "x") + EventNumber(pane, "width") / 2) + " " +
            std::to_string(EventNumber(pane, "y") + EventNumber(pane, "height") / 2) + " click 1");
        const std::string restored = WaitForEvent("import window restored", {"\"shown\":true"});
        if (restored.empty()) return failed("restored");
        EXPECT_NE(restored.find("of " + std::to_string(count)), std::string::npos) << restored;
        EXPECT_FALSE(FindWindow(pid, "^Importing").empty());
        return window;
    }
    // Import pressed; the progress window takes the import over. False when it did not end
    // without errors.
    bool PressImport(const std::string& dialog, const std::string& shown) {
        Events().Mark();
        ClickFromOutside(dialog, ShownAt(shown, "import"));
        return !WaitForEvent("import finished", {"\"cancelled\":0", "\"errors\":0"}).empty();
    }
};
