// Owner-drawn menus without windows: loading templates, records beside positions, shared icons,
// tool-bar icons, finding, editing and keeping records in step.
#include "Controls/menus/BCMenu.h"

#include "MenuFixtures.h"

#include <gtest/gtest.h>

namespace BCMenuTest_cpp {
namespace {

using namespace menufixtures;

namespace {

// Gives each test a clean BCMenu. The icon list, draw style and resource module are static in
// BCMenu, so what one test loads or sets would otherwise show up in the next.
class BCMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        BCMenu::ResetProcessState();
        // BCMenu is given a pointer, not a copy: tests add resources to module_ after this call,
        // and one swaps it for an empty module halfway through.
        BCMenu::SetResourceModule(&module_);
    }
    void TearDown() override {
        // module_ dies with the fixture while BCMenu's static pointer would live on, so the
        // pointer is cleared before the fixture goes away.
        BCMenu::SetResourceModule(nullptr);
        BCMenu::ResetProcessState();
    }
    // A strip of square icons, each one solid colour, on the transparent face colour.
    void AddStrip(UINT id, int size, const std::vector<uint32_t>& colours) {
        module_.SetResource(ResourceModule::Kind::Bitmap, id,
                            Bitmap24(size * int(colours.size()), size, [&](int x, int y) {
                                // Integer division picks the colour and the remainder finds the
                                // edge. With size 16, x = 16 is column 0 of the second icon and
                                // gets the face colour, while x = 17 gets colours[1]. So pixel 0
                                // of a strip icon is transparent, and its centre is solid.
                                return (x % size == 0 || y == 0) ? 0xF0F0F0u : colours[size_t(x / size)];
                            }));
    }
    ResourceModule module_;
};

// The result of GetItemText is dropped: a position that cannot be read shows up as a wrong text in
// the caller's comparison, not as a failure here.
std::wstring Text(BCMenu& menu, int position) {
    std::wstring text;
    menu.GetItemText(UINT(position), text, MF_BYPOSITION);
    return text;
}

// The colour of the icon an item shows, at its centre.
uint32_t IconCentre(BCMenu& owner, BCMenuData* record) {
    // Returns 0 for a null record or an item without an icon. That cannot be mistaken for a solid
    // icon, whose pixels carry alpha 0xFF; even black reads as 0xFF000000.
    const CMenuImageList* list = nullptr;
    int index = -1;
    if (!record || !owner.ItemIcon(*record, &list, &index))
        return 0;
    const MenuPixels& pixels = *list->Image(index);
    // Pixels lie row by row, so a 16 x 16 icon is read at 8 x 16 + 8 = 136 and a 16 x 15 one at 7
    // x 16 + 8 = 120.
    return pixels[size_t(list->Height() / 2) * size_t(list->Width()) + size_t(list->Width() / 2)];
}

}  // namespace

TEST_F(BCMenuTest, LoadedMenuHasPlainTopLevelOverOwnerDrawnPopups) {
    // File (Open, Recent (A, Deep (X))) Help (About), the last popup closing three levels at once.
    module_.SetResource(ResourceModule::Kind::Menu, 500,
                        Template({{MF_POPUP, 0, L"&File"},
                                  {0, 100, L"&Open\tCtrl+O"},
                                  {0, 101, L"Save all\tCtrl+Shift+S"},
                                  {MF_POPUP | MF_END, 0, L"Recent"},
                                  {0, 110, L"A\tF1"},
                                  {MF_POPUP | MF_END, 0, L"Deep"},
                                  {MF_END, 120, L"X\tF2"},
                                  {MF_POPUP | MF_END, 0, L"&Help"},
                                  {MF_END, 130, L"About"}}));
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(500));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_TRUE(menu.IsLoadedFromResource());
    // Top-level items of a loaded menu stay plain: they have records, but the position's data
    // pointer is null and neither side carries MF_OWNERDRAW. The records are therefore reached by
    // index here, not through the item.
    for (int i = 0; i < 2; ++i) {
        const MenuPosition* top = menu.Position(i);
        EXPECT_EQ(top->flags & MF_OWNERDRAW, 0u);
        EXPECT_EQ(top->data, nullptr);
        EXPECT_EQ(menu.Record(i)->nFlags, MF_BYPOSITION | MF_POPUP);
    }
    std::wstring name;
    menu.GetMenuString(0, name, MF_BYPOSITION);
    EXPECT_EQ(name, L"&File");

    auto* file = dynamic_cast<BCMenu*>(menu.GetSubMenu(0));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->RecordCount(), 3);
    EXPECT_NE(file->Position(0)->flags & MF_OWNERDRAW, 0u);
    // Inside a popup the position's data points at the record with the same index. Most tests
    // below check this link, since an owner-drawn item has nothing else to lead from the position
    // to its text and icon.
    EXPECT_EQ(file->Position(0)->data, file->Record(0));
    EXPECT_TRUE(BCMenu::IsOwnedMenu(file));
    // Each level was aligned: the texts before the tab are padded to one width (7 px a character).
    const std::wstring open = Text(*file, 0), save = Text(*file, 1);
    // Both tabs land at index 9: "Save all" takes eight characters and one blank, "&Open" five
    // characters, with the ampersand counted, and four blanks.
    EXPECT_EQ(open.find(L'\t'), save.find(L'\t'));
    EXPECT_EQ(save, L"Save all \tCtrl+Shift+S");
    auto* recent = dynamic_cast<BCMenu*>(file->GetSubMenu(2));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(Text(*recent, 0), L"A    \tF1");  // as wide as "Deep" with a blank
    auto* deep = dynamic_cast<BCMenu*>(recent->GetSubMenu(1));
    ASSERT_NE(deep, nullptr);
    // Padding is worked out per popup. "X" is alone in its level and gets just the one blank
    // before the tab, however wide the texts in the levels above are.
    EXPECT_EQ(Text(*deep, 0), L"X \tF2");
    auto* help = dynamic_cast<BCMenu*>(menu.GetSubMenu(1));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetMenuItemCount(), 1);
}

TEST_F(BCMenuTest, BrokenTemplateLeavesTheMenuAsItWas) {
    BCMenu menu;
    menu.CreateMenu();
    menu.AppendOwnerDrawItem(L"Keep", MF_STRING, 7);
    auto bytes = Template({{MF_POPUP | MF_END, 0, L"A"}, {0, 1, L"B"}});  // the popup never ends
    EXPECT_FALSE(menu.LoadMenuIndirect(bytes));
    // No resource 999 was set, so this load fails for lack of a template, where the one above
    // fails on a template that runs out inside a popup.
    EXPECT_FALSE(menu.LoadMenu(999));
    // Both the item and its record must survive the two failures. A load that emptied the menu
    // before it had read the whole template would break this.
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.RecordCount(), 1);
}

TEST_F(BCMenuTest, MnemonicsExecuteTheFirstMatchingItem) {
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"Open\tCtrl+&F", MF_STRING, 1);  // inside the accelerator text
    menu.AppendOwnerDrawItem(L"&Find", MF_STRING, 2);
    menu.AppendOwnerDrawItem(L"&Go", MF_STRING, 3);
    // The answer has the form WM_MENUCHAR expects: the position in the low word and 2, which is
    // MNC_EXECUTE, in the high word. Position 0 wins over "&Find" because the text after the tab
    // is searched too and the first match ends the search.
    EXPECT_EQ(BCMenu::FindMnemonic(L'F', MF_POPUP, &menu), LRESULT(0) | (LRESULT(2) << 16));
    // A lower-case key finds "&Go", so case is ignored. The hit is at position 2.
    EXPECT_EQ(BCMenu::FindMnemonic(L'g', MF_POPUP, &menu), LRESULT(2) | (LRESULT(2) << 16));
    // Plain 0 means no match. It differs from a hit at position 0, which still has 2 in its high
    // word.
    EXPECT_EQ(BCMenu::FindMnemonic(L'x', MF_POPUP, &menu), 0);
    EXPECT_EQ(BCMenu::FindMnemonic(L'F', 0, &menu), 0);  // not a popup
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, L"&File");
    // "&File" would match, but the menu is a plain CMenu without records, so the search gives up
    // before it looks at any text.
    EXPECT_EQ(BCMenu::FindMnemonic(L'F', MF_POPUP, &plain), 0);
}

TEST_F(BCMenuTest, ToolBarIconsAndTheSharedList) {
    // Buttons: 100, separator, 101, 102 (not in the menu). Icons are 16 x 16.
    module_.SetResource(ResourceModule::Kind::ToolBar, 300, ToolBar(16, 16, {100, 0, 101, 102}));
    // The strip has three pictures for four entries because a separator has none: 100, 101 and 102
    // take images 0, 1 and 2.
    AddStrip(300, 16, {0xFF0000, 0x00FF00, 0x0000FF});
    BCMenu first;
    first.CreateMenu();
    BCMenu* popup = first.AppendOwnerDrawPopup(L"Edit");
    ASSERT_NE(popup, nullptr);
    popup->AppendOwnerDrawItem(L"Cut", MF_STRING, 100);
    popup->AppendOwnerDrawItem(L"Copy", MF_STRING, 101);
    ASSERT_TRUE(first.LoadToolBarIcons(300));
    // The tool bar was loaded through the top-level menu, yet the popup below it reports the new
    // icon size: the load passes the size down along with the icons.
    EXPECT_EQ(popup->IconWidth(), 16);
    EXPECT_EQ(popup->IconHeight(), 16);
    // Button 100 has image 0, so it takes its button index (0); button 101 has image 1.
    EXPECT_EQ(IconCentre(*popup, popup->Record(0)), 0xFFFF0000u);
    EXPECT_EQ(IconCentre(*popup, popup->Record(1)), 0xFF00FF00u);
    // Flat style keeps faded and shadow copies after each icon.
    const int shared = BCMenu::GetSharedIconIndex(100);
    EXPECT_TRUE(BCMenu::HasIconTriple(shared));
    // Six ids are two commands times three pictures (normal, faded, shadow). Button 102 has a
    // picture but no menu item, so it adds nothing to the shared list.
    EXPECT_EQ(BCMenu::SharedImageIds().size(), 6u);
    const MenuPixels& faded = *BCMenu::SharedImages()->Image(shared + 1);
    EXPECT_EQ(faded[8 * 16 + 8], 0xFFFF4C4Cu);  // 0.3 x 255 of the way to white, truncated
    EXPECT_EQ(faded[0], 0u);                    // transparent stays transparent

    // A second menu shows the icons without loading the tool bar again.
    module_ = ResourceModule();
    BCMenu second;
    second.CreatePopupMenu();
    second.AppendOwnerDrawItem(L"Copy", MF_STRING, 101);
    // The module is empty by now, so the green icon can come only from the shared list, looked up
    // by command 101. The first menu's load still serves the second.
    EXPECT_EQ(IconCentre(second, second.Record(0)), 0xFF00FF00u);
}

TEST_F(BCMenuTest, ToolBarButtonWithImageZeroTakesItsButtonIndex) {
    // The separator uses up button index 0 but no picture. So 200 is button 1 with image 0, and
    // 201 is button 2 with image 1.
    module_.SetResource(ResourceModule::Kind::ToolBar, 301, ToolBar(16, 16, {0, 200, 201}));
    AddStrip(301, 16, {0xFF0000, 0x00FF00, 0x0000FF});
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"A", MF_STRING, 200);
    menu.AppendOwnerDrawItem(L"B", MF_STRING, 201);
    ASSERT_TRUE(menu.LoadToolBarIcons(301));
    // Image 0 is replaced by the button index, here 1, and image 1 is used as it is. Both commands
    // end up on the second, green picture of the strip, and the red one is not shown.
    EXPECT_EQ(IconCentre(menu, menu.Record(0)), 0xFF00FF00u);  // image 0, button 1
    EXPECT_EQ(IconCentre(menu, menu.Record(1)), 0xFF00FF00u);  // image 1
}

TEST_F(BCMenuTest, ModifyReachesEveryOccurrenceAndReplacesSharedImagesInPlace) {
    BCMenu menu;
    menu.CreateMenu();
    BCMenu* a = menu.AppendOwnerDrawPopup(L"A");
    BCMenu* b = menu.AppendOwnerDrawPopup(L"B");
    a->AppendOwnerDrawItem(L"Paste", MF_STRING, 42);
    b->AppendOwnerDrawItem(L"Other", MF_STRING, 43);
    b->AppendOwnerDrawItem(L"Paste", MF_STRING, 42);
    CMenuImageList red(16, 15), blue(16, 15);
    red.Add(MenuPixels(16 * 15, 0xFFFF0000u));
    blue.Add(MenuPixels(16 * 15, 0xFF0000FFu));
    // Command 42 sits in both popups. One call on their parent must change the text and icon of
    // each occurrence, without stopping at the first one found.
    ASSERT_TRUE(menu.ModifyOwnerDrawItem(L"Paste!", 42, &red, 0));
    EXPECT_EQ(IconCentre(*a, a->Record(0)), 0xFFFF0000u);
    EXPECT_EQ(IconCentre(*b, b->Record(1)), 0xFFFF0000u);
    EXPECT_EQ(b->Record(1)->GetText(), L"Paste!");
    EXPECT_EQ(b->Position(1)->data, b->Record(1));
    // The place and the size of the shared list are noted here so that the second change can be
    // shown to overwrite the three pictures rather than append new ones.
    const int index = BCMenu::GetSharedIconIndex(42);
    const size_t images = BCMenu::SharedImageIds().size();
    ASSERT_TRUE(menu.ModifyOwnerDrawItem(nullptr, 42, &blue, 0));
    EXPECT_EQ(BCMenu::GetSharedIconIndex(42), index);
    EXPECT_EQ(BCMenu::SharedImageIds().size(), images);
    // The popup's record was not touched directly: it shows blue because its command still leads
    // to the same index, where the picture has been replaced.
    EXPECT_EQ(IconCentre(*a, a->Record(0)), 0xFF0000FFu);
    // Two after the normal picture comes the shadow copy, opaque here even at pixel 0 because the
    // source is solid. COLORREF keeps red in the low byte and the pixels keep it in bits 16 to 23,
    // so red and blue change places: RGB(0xA0, 0x80, 0x60) is 0x006080A0 and becomes 0xFFA08060.
    EXPECT_EQ((*BCMenu::SharedImages()->Image(index + 2))[0], 0xFF000000u | BCMenu::SystemColors().btnShadow >> 16 |
                                                                 (BCMenu::SystemColors().btnShadow & 0xFF00) |
                                                                 (BCMenu::SystemColors().btnShadow & 0xFF) << 16);
    EXPECT_FALSE(menu.ModifyOwnerDrawItem(L"x", 99, &red, 0));  // no such command
}

TEST_F(BCMenuTest, FindingItems) {
    BCMenu menu;
    menu.CreateMenu();
    BCMenu* popup = menu.AppendOwnerDrawPopup(L"View");
    popup->AppendOwnerDrawItem(L"Zoom", MF_STRING, 5);
    // The search starts at the top-level menu and goes down into its popups, so it yields the very
    // record the popup owns, not a copy.
    EXPECT_EQ(menu.FindItemByCommand(5), popup->Record(0));
    EXPECT_EQ(menu.FindItemByCommand(77), nullptr);
    EXPECT_EQ(menu.FindItemByText(L"Zoom"), popup->Record(0));
    EXPECT_EQ(menu.GetSubMenuByText(L"View"), popup);
    int position = 0;
    // FindCommandMenu answers with the menu that holds the command directly. The position counts
    // within that popup, not within the menu the search began in.
    EXPECT_EQ(menu.FindCommandMenu(5, &position), popup);
    EXPECT_EQ(position, 0);
    // The menu holds the command but no record carries it: the search ends.
    popup->CMenu::AppendMenu(MF_STRING, 6, L"Plain");
    // The item went in through CMenu, past the code that makes records. The position exists, but
    // there is no record to return.
    EXPECT_EQ(popup->FindItemByCommand(6), nullptr);
    EXPECT_EQ(menu.FindItemByCommand(6), nullptr);
    EXPECT_EQ(menu.GetMenuStartOffset(), 0);
    // A popup that is not an owner-drawn menu is passed over.
    CMenu foreign;
    foreign.CreatePopupMenu();
    foreign.AppendMenu(MF_STRING, 9, L"Hidden");
    menu.AppendOwnerDrawItem(L"Foreign", MF_POPUP, MenuHandleId(&foreign));
    EXPECT_EQ(menu.FindCommandMenu(9, &position), nullptr);
    // A failed search overwrites the caller's position, which still held 0 from the earlier hit,
    // so a stale value is not taken for a result.
    EXPECT_EQ(position, -1);
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));  // the caller's popup is emptied, not deleted
    // CMenu reports -1 once it has no menu handle, whereas an existing but empty menu would give
    // 0. The C++ object itself is a local of this test, so the menu must not delete it.
    EXPECT_EQ(foreign.GetMenuItemCount(), -1);
}

TEST_F(BCMenuTest, SynchronizeRebuildsRecordsInPositionOrder) {
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"One", MF_STRING, 1);
    menu.AppendOwnerDrawItem(L"Two", MF_STRING, 2);
    menu.AppendOwnerDrawItem(L"Three", MF_STRING, 3);
    // The record's address is kept to show later that synchronizing moves an existing record to
    // its new index instead of building another for the same item.
    BCMenuData* three = menu.Record(2);
    CMenu sub;
    sub.CreatePopupMenu();
    // Changes made by other code through the plain menu.
    CMenu& plain = menu;
    // From One, Two, Three these edits lead to One, Three, then Four, One, Three, then Four,
    // separator, One, Three, and finally Sub at the end. The records lag behind until
    // SynchronizeItems runs.
    plain.RemoveMenu(1, MF_BYPOSITION);
    plain.InsertMenu(0, MF_BYPOSITION | MF_STRING, 4, L"Four");
    plain.InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR, 0);
    plain.AppendMenu(MF_POPUP, MenuHandleId(&sub), L"Sub");
    menu.SynchronizeItems();
    ASSERT_EQ(menu.RecordCount(), 5);
    const UINT_PTR ids[] = {4, 0, 1, 3, MenuHandleId(&sub)};
    const wchar_t* texts[] = {L"Four", L"", L"One", L"Three", L"Sub"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.Record(i)->nID, ids[i]) << i;
        EXPECT_EQ(menu.Record(i)->GetText(), texts[i]) << i;
        // Each position must point at the record of its own index, for old items and for those
        // made by other code, which had no record before.
        EXPECT_EQ(menu.Position(i)->data, menu.Record(i)) << i;
        EXPECT_NE(menu.Record(i)->nFlags & MF_OWNERDRAW, 0u) << i;
    }
    EXPECT_EQ(menu.Record(3), three);  // kept, not remade
    EXPECT_EQ(menu.Record(1)->nFlags, MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW);
    // The low bits are MF_BYPOSITION 0x400, MF_OWNERDRAW 0x100 and MF_POPUP 0x10. The popup came
    // in as a plain item and has been made owner-drawn like its neighbours.
    EXPECT_EQ(menu.Record(4)->nFlags & 0xFFF, 0x510u);
}

TEST_F(BCMenuTest, RemovingKeepsRecordsInStep) {
    BCMenu menu;
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"A", MF_STRING, 1);
    menu.AppendOwnerDrawItem(L"", MF_STRING, 0);  // separator
    menu.AppendOwnerDrawItem(L"B", MF_STRING, 2);
    BCMenu* sub = menu.AppendOwnerDrawPopup(L"Sub");
    sub->AppendOwnerDrawItem(L"C", MF_STRING, 3);
    // B stands at position 2 with the separator before it at 1. Removing the pair leaves A and
    // Sub, and Sub moves from position 3 to 1, which the removal further down relies on.
    EXPECT_EQ(menu.DeleteMenuByText(L"B", 1), 2);  // and the separator before it
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.RecordCount(), 2);
    // Command 3 lives inside the popup, so a deletion by command has to search below this level.
    // The counts of this menu stay at 2.
    EXPECT_TRUE(menu.DeleteMenu(3, MF_BYCOMMAND));
    EXPECT_EQ(menu.RemoveMenuByText(L"missing", 3), -1);
    EXPECT_TRUE(menu.RemoveMenu(1, MF_BYPOSITION));  // the popup, deleted with its items
    // The menu made this popup itself and has deleted it, so sub no longer points to a live
    // object. The question has to be answered from the address alone.
    EXPECT_FALSE(BCMenu::IsOwnedMenu(sub));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.RecordCount(), 1);
    EXPECT_FALSE(menu.RemoveMenu(5, MF_BYPOSITION));
    std::wstring text;
    EXPECT_FALSE(menu.GetItemText(9, text, MF_BYPOSITION));
}

TEST_F(BCMenuTest, SmallRules) {
    BCMenu menu;
    EXPECT_FALSE(menu.LoadCheckBitmaps(0, 5));
    EXPECT_FALSE(menu.LoadCheckBitmaps(5, 0));
    EXPECT_EQ(menu.SelectedCheckId(), -1);
    EXPECT_EQ(menu.CheckImages(), nullptr);
    const COLORREF c = RGB(10, 100, 200);
    EXPECT_EQ(BCMenu::LightenColor(c, 0), c);
    EXPECT_EQ(BCMenu::LightenColor(c, 1.5), c);
    // Each channel goes half of the way to 255, with the fraction cut off: 10 + 122.5 gives 132,
    // 100 + 77.5 gives 177 and 200 + 27.5 gives 227. A factor above 1, as in the line before,
    // leaves the colour alone.
    EXPECT_EQ(BCMenu::LightenColor(c, 0.5), RGB(132, 177, 227));
    EXPECT_EQ(BCMenu::DarkenColor(c, 0.5), RGB(5, 50, 100));
    EXPECT_TRUE(BCMenu::IsFlatStyle());
    BCMenu::SetDrawStyle(BCMenu::BCMENU_DRAWMODE_ORIGINAL);
    // The draw style belongs to the process, not to this menu. The reset in TearDown keeps it from
    // reaching other tests, which count on the flat style's three pictures per icon.
    EXPECT_FALSE(BCMenu::IsFlatStyle());
    EXPECT_TRUE(BCMenu::GetDisabledSelectable());
    // Narrow texts are UTF-8; broken UTF-8 gives no text.
    menu.CreatePopupMenu();
    // The literal is split before the last letter because "e" is a hexadecimal digit and would
    // otherwise be read as part of the \x9F escape.
    menu.AppendOwnerDrawItem("Gr\xC3\xB6\xC3\x9F" "e", MF_STRING, 1);
    EXPECT_EQ(menu.Record(0)->GetText(), L"Gr\u00F6\u00DFe");
    menu.AppendOwnerDrawItem("bad\xC3", MF_STRING, 2);
    // The byte C3 opens a two-byte sequence that never comes. The item is still added and gets its
    // record; just the text is empty.
    EXPECT_EQ(menu.Record(1)->GetText(), L"");
}

TEST_F(BCMenuTest, CheckImagesAreSharedWithPopups) {
    AddStrip(700, 16, {0x000000});
    AddStrip(701, 16, {0xFFFFFF});
    BCMenu menu;
    menu.SetIconSize(16, 16);
    ASSERT_TRUE(menu.LoadCheckBitmaps(700, 701));
    ASSERT_NE(menu.CheckImages(), nullptr);
    // In the flat style each bitmap brings the faded and shadow copy of image 0; a highlighted
    // item still draws the selected picture, not image 1 (the faded unselected one).
    EXPECT_EQ(menu.CheckImages()->Count(), 6);
    // Black goes 0.3 of the way to white: 76.5, cut to 76, is 0x4C in each channel.
    EXPECT_EQ((*menu.CheckImages()->Image(1))[8 * 16 + 8], 0xFF4C4C4Cu);
    EXPECT_EQ(menu.CheckImageIndex(false), 0);
    // The unselected picture and its two copies fill places 0 to 2, so the selected one starts at
    // 3.
    EXPECT_EQ(menu.CheckImageIndex(true), 3);
    EXPECT_EQ((*menu.CheckImages()->Image(3))[8 * 16 + 8], 0xFFFFFFFFu);
    menu.CreateMenu();
    BCMenu* popup = menu.AppendOwnerDrawPopup(L"Sub");
    // The pointers are equal: a popup made after the load refers to the same list as its parent
    // instead of holding a copy.
    EXPECT_EQ(popup->CheckImages(), menu.CheckImages());
    EXPECT_EQ(popup->SelectedCheckId(), 701);
    EXPECT_FALSE(menu.LoadCheckBitmaps(700, 999));  // a missing picture: no check images
    EXPECT_EQ(menu.CheckImages(), nullptr);
    EXPECT_NE(popup->CheckImages(), nullptr);  // the popup keeps its reference
}

TEST_F(BCMenuTest, InsertingIntoALoadedMenuKeepsItsTopLevelPlain) {
    module_.SetResource(ResourceModule::Kind::Menu, 501,
                        Template({{MF_POPUP, 0, L"One"}, {MF_END, 1, L"A"}, {MF_POPUP | MF_END, 0, L"Two"},
                                  {MF_END, 2, L"B"}}));
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(501));
    // Other code put a plain item before the loaded ones (a system item, say).
    menu.CMenu::InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, L"Extra");
    // Three positions stand against two records, so the first record belongs to position 1. The
    // offset of 1 is what turns a position into a record index in this menu.
    EXPECT_EQ(menu.GetMenuStartOffset(), 1);
    BCMenu extra;
    extra.CreatePopupMenu();
    ASSERT_TRUE(menu.InsertOwnerDrawItem(3, L"Three", MF_BYPOSITION | MF_POPUP, MenuHandleId(&extra)));
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    EXPECT_EQ(menu.RecordCount(), 3);
    EXPECT_EQ(menu.Record(2)->GetText(), L"Three");  // at position - offset
    for (int i = 1; i < 4; ++i) {
        // An item inserted at the top level of a loaded menu has to follow its neighbours and stay
        // plain, even though InsertOwnerDrawItem put it there.
        EXPECT_EQ(menu.Position(i)->flags & MF_OWNERDRAW, 0u) << i;
        std::wstring text;
        menu.GetMenuString(UINT(i), text, MF_BYPOSITION);
        EXPECT_EQ(text, menu.Record(i - 1)->GetText()) << i;
    }
    EXPECT_EQ(menu.GetPopupByText(L"Three"), &extra);
    EXPECT_EQ(menu.GetPopupByText(L"Missing"), nullptr);
    // By command: before item 2, inside popup "Two".
    ASSERT_TRUE(menu.InsertOwnerDrawItem(2, L"Before B", MF_STRING, 3));
    // The positions are now Extra, One, Two, Three, so "Two" is found at 2. The insertion by
    // command went into that popup and left the top level as it was.
    auto* two = dynamic_cast<BCMenu*>(menu.GetSubMenu(2));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->RecordAt(0)->nID, 3u);
    // Unlike the top level with its extra item, this popup has a record for each position, and the
    // insertion must add to both sides.
    EXPECT_EQ(two->RecordCount(), two->GetMenuItemCount());
    menu.RemoveMenu(3, MF_BYPOSITION);  // the caller's popup leaves without being deleted
    EXPECT_TRUE(extra.IsCreated());
}

TEST_F(BCMenuTest, IconsByTextBitmapSwatchAndToolBarButtons) {
    AddStrip(800, 16, {0x0000FF, 0x00FF00});
    BCMenu menu;
    menu.SetIconSize(16, 16);
    menu.CreatePopupMenu();
    menu.AppendOwnerDrawItem(L"Red", MF_STRING, 1);
    menu.AppendOwnerDrawItem(L"Swatch", MF_STRING, 2);
    menu.AppendOwnerDrawItem(L"Pic", MF_STRING, 3);
    menu.AppendOwnerDrawItem(L"Tool", MF_STRING, 4);
    // This overload finds the item by its old text, the second argument, and takes a bitmap id.
    // The bitmap holds two 16-pixel pictures; the item gets the first one, which is blue.
    EXPECT_TRUE(menu.ModifyOwnerDrawItem(L"Blue", L"Red", 800));
    EXPECT_EQ(menu.Record(0)->GetText(), L"Blue");
    EXPECT_EQ(IconCentre(menu, menu.Record(0)), 0xFF0000FFu);
    EXPECT_FALSE(menu.ModifyOwnerDrawItem(L"x", L"Nothing", 800));
    EXPECT_TRUE(menu.ModifyOwnerDrawItem(L"", L"Blue", 999));  // missing picture: no icon
    EXPECT_EQ(menu.Record(0)->menuIconNormal, -1);
    EXPECT_EQ(IconCentre(menu, menu.Record(0)), 0u);

    // An 8 x 8 swatch is centred in the 16 x 16 icon and covers rows and columns 4 to 11. The
    // three pixels checked below lie outside it, on its corner and within it.
    const SIZE small{8, 8};
    ASSERT_TRUE(menu.ModifyOwnerDrawItem(nullptr, 2, RGB(255, 0, 0), RGB(0, 0, 0), -1, &small));
    const CMenuImageList* list = nullptr;
    int index = -1;
    ASSERT_TRUE(menu.ItemIcon(*menu.Record(1), &list, &index));
    const MenuPixels& swatch = *list->Image(index);
    EXPECT_EQ(swatch[0], 0xFFF0F0F0u);               // face around the swatch
    EXPECT_EQ(swatch[4 * 16 + 4], 0xFF000000u);      // its border
    EXPECT_EQ(swatch[8 * 16 + 8], 0xFFFF0000u);      // its fill

    // The bitmap is 20 pixels wide, more than the 16 of an icon. It is one solid colour, so the
    // centre reads the same whichever part is used.
    MenuBitmap picture{20, 16, MenuPixels(20 * 16, 0xFF123456u)};
    ASSERT_TRUE(menu.ModifyOwnerDrawItem(nullptr, 3, picture));
    EXPECT_EQ(IconCentre(menu, menu.Record(2)), 0xFF123456u);

    menu.SetIconsFromToolBar({0, 4}, 800);
    EXPECT_EQ(menu.Record(3)->menuIconNormal, 800);
    // Command 4 is at index 1 of the list, but the entry of 0 before it uses up no picture, so it
    // gets picture 0. LoadToolBarIcons would give such a button the picture at its button index.
    EXPECT_EQ(IconCentre(menu, menu.Record(3)), 0xFF0000FFu);  // the first picture of the strip
}

}  // namespace
}  // namespace BCMenuTest_cpp
