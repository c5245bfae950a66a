// The menu and the dialog templates, read back from the module table.
#include "pm/module_resources.h"
#include "pm/text/text.h"
#include "resources/module_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Compares the menu and dialog data field by field with tables written out in the tests. Each
// lookup goes through this function, which installs the resources first, so the tests can run
// alone or in another order. Menu tests flatten the tree of submenus into rows, then compare or
// group them. Dialog tests pass a frame and a list of controls to ExpectDialog. The last tests
// check what such tables cannot show: that texts fit their controls, and that ids next to the used
// ranges give null.
const void* Find(ULONG type, ULONG id) {
    InstallProgramResources();
    return PmFindResource(type, id);
}

// Gives null a visible form, so that a missing text and an empty one compare as different. The
// result is a std::string, so texts compare by content and not by address.
std::string TextOf(PCSZ text) {
    return text == nullptr ? "(none)" : text;
}

// One menu item in the order a reader of the template meets it: each item,
// then the items of its submenu.
struct MenuRow {
    int parent; // id of the item whose submenu holds it, 0 for the bar
    int id;
    // Null for a separator. It points into the template and is not copied.
    const char* text;
    int style;
};

// Walks the tree depth first and appends to rows; parent is only the label written into them. The
// row of 799, for example, is followed by 800 to 809 and then by 112. The menu must not be null,
// so callers assert that first.
void Flatten(const MenuTemplate* menu, int parent, std::vector<MenuRow>& rows) {
    EXPECT_EQ(menu->codePage, 437) << "menu under " << parent;
    for (int i = 0; i < menu->count; ++i) {
        const MenuItemTemplate& item = menu->items[i];
        SCOPED_TRACE(item.id);
        EXPECT_EQ(item.attribute, item.style == MIS_SEPARATOR ? MIA_DISABLED : 0);
        // Flag and pointer must agree in both directions: a submenu without the flag fails, and so
        // does the flag without a submenu.
        EXPECT_EQ(item.submenu != nullptr, (item.style & MIS_SUBMENU) != 0);
        rows.push_back({parent, item.id, item.text, item.style});
        // Follows the pointer and not the flag, so an item whose flag is wrong is reported above
        // without null being followed here.
        if (item.submenu != nullptr) {
            Flatten(item.submenu, item.id, rows);
        }
    }
}

TEST(Menu, HoldsEveryItemInOrder) {
    // Styles are compared whole, so an item that opens a submenu needs both bits here.
    constexpr int Text = MIS_TEXT, Sub = MIS_TEXT | MIS_SUBMENU, Sep = MIS_SEPARATOR;
    const MenuRow expected[] = {
        {0, 110, "~Game", Sub},
        {110, 111, "~New", Text},
        {110, 799, "~Level", Sub},
        {799, 800, "~0", Text},
        {799, 801, "~1", Text},
        {799, 802, "~2", Text},
        {799, 803, "~3", Text},
        {799, 804, "~4", Text},
        {799, 805, "~5", Text},
        {799, 806, "~6", Text},
        {799, 807, "~7", Text},
        {799, 808, "~8", Text},
        {799, 809, "~9", Text},
        {110, 112, "~Pause\tEnter", Text},
        {110, 65535, nullptr, Sep},
        {110, 115, "~Sound", Text},
        {110, 130, "S~ymbols", Text},
        {110, 65535, nullptr, Sep},
        {110, 116, "~Easy", Text},
        {110, 117, "~Normal", Text},
        {110, 118, "~Hard", Text},
        {110, 65535, nullptr, Sep},
        {110, 114, "~High Scores...", Text},
        {110, 65535, nullptr, Sep},
        {110, 119, "~Exit", Text},
        {0, 120, "~Help", Sub},
        {120, 125, "~About...", Text},
    };
    auto menu = static_cast<const MenuTemplate*>(Find(RT_MENU, ID_MAINWND));
    ASSERT_NE(menu, nullptr);
    std::vector<MenuRow> rows;
    Flatten(menu, 0, rows);
    // Has to stop the test on a mismatch, because the loop below indexes expected by the row
    // count.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Traces the position and not the id, since the four separators share the id 65535.
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].parent, expected[i].parent);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(TextOf(rows[i].text), TextOf(expected[i].text));
        EXPECT_EQ(rows[i].style, expected[i].style);
    }
}

// The Game menu's items that share a mnemonic letter: only the three pairs
// that the menu has always had; Symbols has a letter of its own.
TEST(Menu, GameItemsShareOnlyTheirThreeOldMnemonicPairs) {
    auto menu = static_cast<const MenuTemplate*>(Find(RT_MENU, ID_MAINWND));
    ASSERT_NE(menu, nullptr);
    std::vector<MenuRow> rows;
    Flatten(menu, 0, rows);
    std::map<char, std::vector<int>> byLetter;
    for (const MenuRow& row : rows) {
        // Takes the direct children of Game only. The levels 800 to 809 have 799 as their parent
        // and drop out, and separators have no text to search.
        const char* tilde =
            row.parent == IDM_GAME && row.text ? std::strchr(row.text, '~') : nullptr;
        if (tilde != nullptr) {
            // Lower case lets a capital and a small letter meet: "S~ymbols" is filed under 'y',
            // "~Easy" and "~Exit" both under 'e'. The cast is needed because tolower is undefined
            // for negative char values.
            byLetter[char(std::tolower(static_cast<unsigned char>(tilde[1])))].push_back(row.id);
        }
    }
    std::map<char, std::vector<int>> shared;
    for (const auto& [letter, ids] : byLetter) {
        if (ids.size() > 1) {
            shared[letter] = ids;
        }
    }
    const std::map<char, std::vector<int>> expected = {
        {'e', {IDM_EASY, IDM_EXIT}},
        {'h', {IDM_HARD, IDM_HIGHSCORES}},
        {'n', {IDM_NEW, IDM_NORMAL}},
    };
    // Compares the whole map, so an additional pair, a third id in a pair or a changed order
    // fails. The ids stand in menu order, which is why IDM_EASY comes before IDM_EXIT.
    EXPECT_EQ(shared, expected);
    // If no item had the letter, operator[] would insert an empty list, which then fails the
    // comparison.
    EXPECT_EQ(byLetter['y'], (std::vector<int>{IDM_SYMBOLS}));
}

struct Frame {
    // The key for the lookup. The template also stores an id of its own, which can differ:
    // template 2 holds id 100.
    int templateId;
    int id;
    const char* title;
    ULONG style;
    ULONG frameFlags;
    int x, y, cx, cy;
};

struct Control {
    int id;
    // Compared by pointer value and not as text, so it has to be the WC_ constant itself.
    PCSZ windowClass;
    // Must not be null, as it is compared directly with a std::string; an empty text is written
    // "". The font may be null, because both sides of that comparison go through TextOf.
    const char* text;
    ULONG style;
    int x, y, cx, cy;
    const char* font;
    LONG foreground;
};

constexpr ULONG DlgStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG Button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
// The common part of the text labels; each table adds its own alignment flags.
constexpr ULONG Label = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC;
// Stands for a control with no foreground colour of its own. Being negative, it cannot equal a
// colour from 0x000000 to 0xFFFFFF.
constexpr LONG None = -1;
constexpr LONG Red = 0xFF0000;

// Controls are matched by position, so their order is part of what is checked. A failed ASSERT in
// here leaves only this function, and the calling test goes on.
void ExpectDialog(const Frame& frame, const std::vector<Control>& controls) {
    SCOPED_TRACE(frame.templateId);
    auto dialog = static_cast<const DialogTemplate*>(Find(RT_DIALOG, ULONG(frame.templateId)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->codePage, 437);
    EXPECT_EQ(dialog->id, frame.id);
    EXPECT_EQ(TextOf(dialog->title), frame.title);
    EXPECT_EQ(dialog->style, frame.style);
    EXPECT_EQ(dialog->frameFlags, frame.frameFlags);
    EXPECT_EQ(dialog->x, frame.x);
    EXPECT_EQ(dialog->y, frame.y);
    EXPECT_EQ(dialog->cx, frame.cx);
    EXPECT_EQ(dialog->cy, frame.cy);
    // Guards the loop below, which indexes the template's controls by the expected count.
    ASSERT_EQ(dialog->count, int(controls.size()));
    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& got = dialog->controls[i];
        const Control& want = controls[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.windowClass, want.windowClass);
        EXPECT_EQ(TextOf(got.text), want.text);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(TextOf(got.font), TextOf(want.font));
        EXPECT_EQ(got.foreground, want.foreground);
    }
}

TEST(Dialogs, AboutHoldsItsControlsInOrder) {
    // The two credit lines are the program's own wording; the rest is fixed.
    auto about = static_cast<const DialogTemplate*>(Find(RT_DIALOG, IDD_ABOUT));
    ASSERT_NE(about, nullptr);
    // Needed before the table is built, since that already reads controls 4 and 5, ahead of the
    // checks inside ExpectDialog.
    ASSERT_EQ(about->count, 6);
    const ULONG leftTop = Label | DT_LEFT | DT_TOP;
    // The credit lines take their expected text from the template itself, so only their place,
    // size, style, font and colour are really tested by this call.
    ExpectDialog(
        {2, 100, "About", DlgStyle | FS_BORDER, FCF_TITLEBAR | FCF_SYSMENU, 60, 65, 195, 87},
        {
            {1, WC_BUTTON, "OK", Button, 73, 6, 51, 14, "8.Helv", None},
            {101, WC_STATIC, "#1", WS_VISIBLE | WS_GROUP | SS_ICON, 8, 55, 22, 16, nullptr, None},
            {102, WC_STATIC, "Trilith", leftTop, 41, 68, 137, 10, "10.Helv", None},
            {103, WC_STATIC, "Version 1.20", leftTop, 41, 53, 137, 8, "8.Helv", None},
            {104, WC_STATIC, about->controls[4].text, leftTop, 40, 42, 140, 8, "8.Helv", None},
            {105, WC_STATIC, about->controls[5].text, leftTop, 42, 31, 145, 8, "8.Helv", None},
        });
    EXPECT_GT(std::strlen(about->controls[4].text), 0u);
    EXPECT_GT(std::strlen(about->controls[5].text), 0u);
}

TEST(Dialogs, NameEntryHoldsItsControlsInOrder) {
    // Controls 410 and 411 must hold an empty text and not a null one, which TextOf would turn
    // into "(none)".
    ExpectDialog(
        {300, 100, "Congratulations", DlgStyle | FS_DLGBORDER, FCF_TITLEBAR, 94, 62, 224, 88},
        {
            {103, WC_STATIC, "Your Score is", Label | DT_CENTER, 12, 65, 90, 9, "12.Helv", None},
            {410, WC_STATIC, "", Label | DT_LEFT, 125, 65, 87, 8, "10.Courier", Red},
            {102, WC_STATIC, "Enter Your Name", Label | DT_CENTER, 58, 49, 108, 8, "8.Helv", None},
            {411, WC_ENTRYFIELD, "",
             WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN, 48, 34, 128,
             8, "10.Helv", None},
            {1, WC_BUTTON, "Yeah!", Button, 87, 6, 51, 14, "8.Helv", None},
        });
}

TEST(Dialogs, HighScoresHoldsTheGroupBoxTenRanksAndTheButton) {
    // Presentation Manager measures y upwards from the bottom, so the first rank has the largest
    // value. The ranks below it are 13 units apart; the first stands 19 above the second, inside
    // the group box that spans 154 to 171.
    const int rowY[10] = {156, 137, 124, 111, 98, 85, 72, 59, 46, 33};
    std::vector<Control> controls = {
        {102, WC_STATIC, "", WS_VISIBLE | WS_GROUP | SS_GROUPBOX | DT_MNEMONIC, 13, 154, 187, 17,
         nullptr, None},
    };
    for (int r = 0; r < 10; ++r) {
        LONG colour = r == 0 ? Red : None;
        // Each rank has two statics, with ids 110 + r and 120 + r. The last rank uses 119 and 129,
        // so the two ranges do not meet.
        controls.push_back(
            {110 + r, WC_STATIC, "", Label | DT_LEFT, 20, rowY[r], 121, 8, "8.Helv", colour});
        controls.push_back(
            {120 + r, WC_STATIC, "", Label | DT_RIGHT, 145, rowY[r], 49, 8, "8.Courier", colour});
    }
    controls.push_back({1, WC_BUTTON, "OK", Button, 81, 9, 51, 14, "8.Helv", None});
    ExpectDialog({400, 101, "High Scores", DlgStyle | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 41,
                  11, 212, 179},
                 controls);
}

// Every fixed text must show whole in its control, in its own font, and every
// control must lie inside its dialog.
TEST(Dialogs, TextsFitTheirControlsAndControlsFitTheirDialog) {
    for (int id : {IDD_ABOUT, IDD_NAME, IDD_HIGHSCORES}) {
        auto dialog = static_cast<const DialogTemplate*>(Find(RT_DIALOG, ULONG(id)));
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->count; ++i) {
            const ControlTemplate& c = dialog->controls[i];
            SCOPED_TRACE(testing::Message() << "dialog " << id << " control " << c.id);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            // Positions are relative to the dialog, so the far edge is position plus size: the
            // label at 145 with width 49 ends at 194, within 212.
            EXPECT_LE(c.x + c.cx, dialog->cx);
            EXPECT_LE(c.y + c.cy, dialog->cy);
            // A static's kind is the low four bits of its style.
            if (c.windowClass != WC_STATIC || (c.style & 0x0F) != SS_TEXT || c.font == nullptr) {
                continue;
            }
            const PmFont* font = PmOpenFont(c.font);
            ASSERT_NE(font, nullptr);
            // The text is measured in pixels but the control in dialog units, so the width is
            // converted before the two are compared.
            EXPECT_LE(PmTextWidth(font, c.text, int(std::strlen(c.text))),
                      PmDialogUnitsToPixelsX(c.cx))
                << '"' << c.text << '"';
        }
    }
}

TEST(Resources, ModuleTableHoldsEveryResourceAndNothingElse) {
    EXPECT_NE(Find(RT_MENU, 1), nullptr);
    EXPECT_NE(Find(RT_POINTER, 1), nullptr);
    for (ULONG id : {2u, 300u, 400u}) {
        EXPECT_NE(Find(RT_DIALOG, id), nullptr) << id;
    }
    // Both ends of the range are included, which makes 31 bitmaps.
    for (ULONG id = 50; id <= 80; ++id) {
        EXPECT_NE(Find(RT_BITMAP, id), nullptr) << id;
    }
    // Neighbouring ids and other types are absent.
    EXPECT_EQ(Find(RT_BITMAP, 49), nullptr);
    EXPECT_EQ(Find(RT_BITMAP, 81), nullptr);
    // The type is part of the key: id 1 exists as a menu and as a pointer, but must not be found
    // as a bitmap or a dialog.
    EXPECT_EQ(Find(RT_BITMAP, 1), nullptr);
    EXPECT_EQ(Find(RT_DIALOG, 1), nullptr);
    EXPECT_EQ(Find(RT_MENU, 2), nullptr);
    EXPECT_EQ(Find(RT_POINTER, 50), nullptr);
}

} // namespace
