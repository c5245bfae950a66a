// Modal dialogs on the headless host: focus, keys, results, the loop that
// keeps the owner's timer going, control texts and how they are drawn.
#include "dialog_layout.h"
#include "headless.h"
#include "layer_fixture.h"
#include "module_resources.h"
#include "os2.h"
#include "text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The same number stands as a literal in the template below and as the key in TestResources.
// RunDialog asks for the dialog by this constant, so a change has to be made in all three places.
constexpr ULONG TestDialogId = 900;
constexpr USHORT IdLabel = 10;
constexpr USHORT IdEntry = 11;
constexpr USHORT IdShown = 12; // shows a text set by the test
constexpr USHORT IdBlue = 13;  // blue text, alone in its corner
// The pale grey that shows wherever a control draws nothing, as 0xRRGGBB. DrawnAs fills its own
// buffer with it before drawing, and the colour test takes any other pixel inside the control for
// ink.
constexpr LONG Ground = 0xCCCCCC;

// The order matters: Tab goes through the tab stops as they stand here, so the entry field comes
// first, then OK, then Cancel. The tests count their Tab presses on that order. The last value of
// a row is the text colour, with -1 where none of its own is given, and the numbers before the id
// are place and size in dialog units.
const ControlTemplate TestControls[] = {
    {WC_STATIC, "Name:", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER, 8, 70, 36, 10,
     IdLabel, "8.Helv", -1},
    {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN,
     50, 71, 100, 8, IdEntry, "10.Helv", -1},
    {WC_STATIC, "", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP, 8, 50, 150, 10, IdShown,
     "10.Helv", -1},
    {WC_STATIC, "Blue", WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP, 170, 70, 24, 10, IdBlue,
     "8.Helv", 0x0000FF},
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 40, 8, 50, 14, DID_OK,
     "8.Helv", -1},
    {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 110, 8, 50, 14, DID_CANCEL,
     "8.Helv", -1},
};

// The placement test repeats the offset 10, 10 and the height 100 as plain numbers, so changing
// them here means changing them there. The 437 is the code page of the texts, which is why the
// tests expect é back as the single byte 0x82.
const DialogTemplate TestDialog = {
    437,
    900,
    "Test",
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
    FCF_TITLEBAR | FCF_SYSMENU,
    10,
    10,
    200,
    100,
    TestControls,
    sizeof TestControls / sizeof TestControls[0],
};

// Disabled controls among enabled ones, and push buttons of the program's own.
constexpr ULONG ChoiceDialogId = 901;
constexpr USHORT IdOffField = 30;
constexpr USHORT IdRetry = 31;
constexpr USHORT IdSkip = 32; // disabled
constexpr USHORT IdIgnore = 33;
constexpr USHORT IdOnField = 34;
constexpr ULONG Button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG Field = WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_MARGIN;

// Each group mixes controls that can take the focus with one that can't: Skip stands between Retry
// and Ignore, the disabled field comes before the enabled one, and the disabled OK carries
// BS_DEFAULT. Moving from one enabled control to the next therefore has to step over a disabled
// one. The focus test depends on this order.
const ControlTemplate ChoiceControls[] = {
    {WC_BUTTON, "Retry", Button | WS_GROUP, 8, 50, 50, 14, IdRetry, nullptr, -1},
    {WC_BUTTON, "Skip", Button | WS_DISABLED, 70, 50, 50, 14, IdSkip, nullptr, -1},
    {WC_BUTTON, "Ignore", Button, 130, 50, 50, 14, IdIgnore, nullptr, -1},
    {WC_ENTRYFIELD, "", Field | WS_DISABLED, 8, 80, 80, 8, IdOffField, nullptr, -1},
    {WC_ENTRYFIELD, "", Field, 100, 80, 80, 8, IdOnField, nullptr, -1},
    {WC_BUTTON, "OK", Button | WS_GROUP | BS_DEFAULT | WS_DISABLED, 40, 8, 50, 14, DID_OK, nullptr,
     -1},
    {WC_BUTTON, "Cancel", Button, 110, 8, 50, 14, DID_CANCEL, nullptr, -1},
};

const DialogTemplate ChoiceDialog = {
    437,
    901,
    "Choices",
    WS_VISIBLE | FS_DLGBORDER,
    FCF_TITLEBAR | FCF_SYSMENU,
    10,
    10,
    200,
    100,
    ChoiceControls,
    sizeof ChoiceControls / sizeof ChoiceControls[0],
};

// SetUp passes the number of entries as a literal 2, so a further dialog needs that number raised
// as well.
const ResourceEntry TestResources[] = {{RT_DIALOG, TestDialogId, &TestDialog},
                                       {RT_DIALOG, ChoiceDialogId, &ChoiceDialog}};

// What the owner and the test dialog's procedure saw.
struct Seen {
    int ownerTicks = 0;
    int ownerChars = 0;
    // Set at WM_INITDLG and not cleared when the dialog ends, so after RunDialog it still holds
    // the handle of a window that is gone. Tests use that to check with WinIsWindow that the
    // dialog was really destroyed.
    HWND dialog = NULLHANDLE;
    std::vector<USHORT> commands;
    // The entry field's text as it was at the latest WM_COMMAND, in code page 437. A dialog closed
    // by WinDismissDlg sends no command and leaves this as it was.
    std::string entryAtCommand;
};
// Global because window procedures are plain functions and can't reach the fixture. SetUp clears
// it before each test. Tests that run several dialogs clear the command list themselves between
// rounds.
Seen seen;

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Ticks are counted and go no further, while characters are counted and then passed on. The
    // timer count shows that the dialog's own message loop still serves the owner, the character
    // count that no key slipped through to it.
    if (msg == WM_TIMER) {
        ++seen.ownerTicks;
        return 0;
    }
    if (msg == WM_CHAR) {
        ++seen.ownerChars;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        seen.dialog = hwnd;
        // FALSE tells the dialog manager that the procedure has not set the focus itself, so the
        // default choice stands: the first control that can take it. Returning TRUE would take
        // away the starting point that the Tab tests count from.
        return MRFROMLONG(FALSE);
    }
    if (msg == WM_COMMAND) {
        seen.commands.push_back(SHORT1FROMMP(mp1));
        char text[64];
        // The text has to be read here, while the dialog still exists, because the tests compare
        // it after WinDlgBox has returned. In the Choices dialog there is no IdEntry, and the
        // query then gives an empty text, as the query test further down checks.
        WinQueryDlgItemText(hwnd, IdEntry, sizeof text, text);
        seen.entryAtCommand = text;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public LayerTest {
  public:
    void SetUp() override {
        // Cleared before any window exists, so that messages sent while the owner is being created
        // are counted from zero.
        seen = Seen{};
        LayerTest::SetUp();
        PmSetModuleResources(TestResources, 2);
        WinRegisterClass(hab, "DialogTestOwner", OwnerProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DialogTestOwner", "Owner", 0,
                                   NULLHANDLE, 0, &client);
        // The owner is shown, activated and given the focus before a dialog opens. The timer test
        // relies on that when it checks that the focus comes back to this client window.
        WinSetWindowPos(frame, HWND_TOP, 100, 300, 500, 300,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        WinSetFocus(HWND_DESKTOP, client);
        // Timer 1 fires every 50 ms for as long as the owner lives. The tick count of the owner
        // test comes from this interval, and the blinking test stops this timer by its id.
        WinStartTimer(hab, client, 1, 50);
        // Taken after the windows are up, so that T(100) means 100 ms after the set-up and not
        // after its beginning.
        start = HeadlessNow();
        HeadlessOnWait([this] { OnWait(); });
    }

    void TearDown() override {
        // The hook holds a pointer to this fixture, so it is taken away first. A wait during the
        // destruction of the windows could otherwise run observers of a test that is already over.
        HeadlessOnWait(nullptr);
        WinDestroyWindow(frame);
        LayerTest::TearDown();
    }

    // Runs fn once, at the first wait at least `ms` after the start. A lone
    // Shift release wakes the program then, which nothing acts on.
    void At(uint32_t ms, std::function<void()> fn) {
        // The time is fixed now, from the present value of start. A test that runs several dialogs
        // must therefore move start forward before its script calls At, or the observer would be
        // due at once.
        observers.push_back({T(ms), fn, false});
        HeadlessKey(T(ms), PmKeyLeftShift, PmEventKeyUp);
    }
    uint32_t T(uint32_t ms) const { return start + ms; }

    ULONG RunDialog(ULONG id = TestDialogId) {
        // This doesn't return until the dialog has ended, so keys and observers have to be queued
        // before the call. Whatever needs the open dialog, such as a control's handle, belongs in
        // a function given to At.
        return WinDlgBox(HWND_DESKTOP, client, TestDlgProc, NULLHANDLE, id, nullptr);
    }

    HWND Item(USHORT id) const { return WinWindowFromID(seen.dialog, id); }

    using LayerTest::hab;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    uint32_t start = 0;

  private:
    void OnWait() {
        // Observers stay in the list after they have run, and their mark keeps them quiet in later
        // rounds. The mark is set before the call, so a further wait inside fn can't start the
        // same observer again.
        for (size_t i = 0; i < observers.size(); ++i) {
            if (!observers[i].done && HeadlessNow() >= observers[i].at) {
                observers[i].done = true;
                observers[i].fn();
            }
        }
        // A dialog that a fault leaves open would keep the owner's timer
        // (and the test) going for ever.
        if (HeadlessNow() > T(60000) && seen.dialog && WinIsWindow(hab, seen.dialog)) {
            ADD_FAILURE() << "the dialog did not close";
            // The value 999 is none of the results the tests expect, so the comparison in the test
            // fails as well and names the case that hung.
            WinDismissDlg(seen.dialog, 999);
        }
    }

    struct Observer {
        // On the host's clock, start already added, so moving start later doesn't shift an
        // observer that is waiting.
        uint32_t at;
        std::function<void()> fn;
        bool done;
    };
    std::vector<Observer> observers;
};

void ShiftTab(uint32_t at) {
    // The three steps carry the same time and rely on being queued in this order: Shift has to be
    // down when Tab arrives and up again before the next key.
    HeadlessKey(at, PmKeyLeftShift, PmEventKeyDown);
    HeadlessPress(at, PmKeyTab);
    HeadlessKey(at, PmKeyLeftShift, PmEventKeyUp);
}

// Clicks window point (x, y), y up, of any window through the host.
void ClickWindow(uint32_t at, HWND hwnd, LONG x, LONG y) {
    // A failed ASSERT leaves only the function it stands in, so the test itself runs on after a
    // click that could not be made. ASSERT also needs a function that returns void, which is why
    // the click helpers return nothing.
    ASSERT_TRUE(HeadlessClickAt(at, hwnd, x, y));
}

void ClickMiddle(uint32_t at, HWND hwnd) {
    RECTL r;
    // The rectangle is in the window's own coordinates, with the origin at its lower left corner,
    // so its middle can be passed on as a window point without mapping.
    WinQueryWindowRect(hwnd, &r);
    ClickWindow(at, hwnd, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

// The middle pixel of a button's left edge: black while it is the default.
uint32_t ButtonEdge(HWND button) {
    RECTL r;
    WinQueryWindowRect(button, &r);
    return HeadlessPixel(button, 0, r.yTop / 2);
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopAndTabsRoundTheTabStops) {
    std::vector<USHORT> focus;
    std::vector<uint32_t> okEdge, cancelEdge;
    // One call adds one entry to all three lists, so index n means the same moment in each. Index
    // 0 is the state on opening, 1 to 3 follow the three Tabs, and 4 follows Shift+Tab.
    auto look = [&] {
        focus.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
        okEdge.push_back(ButtonEdge(Item(DID_OK)));
        cancelEdge.push_back(ButtonEdge(Item(DID_CANCEL)));
    };
    At(50, look);
    HeadlessPress(T(100), PmKeyTab);
    At(150, look);
    HeadlessPress(T(200), PmKeyTab);
    At(250, look);
    HeadlessPress(T(300), PmKeyTab);
    At(350, look);
    ShiftTab(T(400));
    At(450, look);
    HeadlessPress(T(500), PmKeyEscape);
    EXPECT_EQ(RunDialog(), (ULONG)DID_CANCEL);

    // The third Tab wraps from Cancel back to the field, and Shift+Tab wraps the other way, from
    // the field to Cancel. The label and the other static texts never appear, as they are no tab
    // stops.
    EXPECT_EQ(focus, (std::vector<USHORT>{IdEntry, DID_OK, DID_CANCEL, IdEntry, DID_CANCEL}));
    // The default look stays on OK until another push button has the focus.
    const uint32_t black = 0x000000;
    EXPECT_EQ(okEdge[0], black);
    EXPECT_EQ(okEdge[1], black);
    EXPECT_NE(okEdge[2], black);
    EXPECT_EQ(cancelEdge[2], black);
    EXPECT_NE(cancelEdge[3], black);
    EXPECT_EQ(okEdge[3], black);
}

// Focus only ever lands on what can take it, and Enter never presses a
// disabled default button.
TEST_F(DialogTest, DisabledControlsAreSkippedAndADisabledDefaultIsNeverPressed) {
    std::vector<USHORT> focus;
    auto look = [&] { focus.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID)); };
    bool openAfterEnter = false;
    At(50, look);
    HeadlessPress(T(100), PmKeyTab);
    HeadlessPress(T(110), PmKeyTab);
    At(150, look);
    // The press must neither close the dialog nor send a command, and the observer at 250 checks
    // both while the dialog is still open. Looking only at the final result could not tell which
    // Enter had ended it.
    HeadlessPress(T(200), PmKeyReturn); // in the field, with the default button disabled
    At(250, [&] { openAfterEnter = WinIsWindow(hab, seen.dialog) && seen.commands.empty(); });
    // By now the focus is on the enabled field. The first Tab skips the disabled OK and reaches
    // Cancel, the second wraps to Retry. Right goes over Skip to Ignore, the next Right wraps to
    // Retry within the group, Left wraps back to Ignore, Down moves to Retry and Up to Ignore. The
    // Shift+Tab after the loop then gives Retry.
    const PmHostKey keys[] = {PmKeyTab,  PmKeyTab,  PmKeyRight, PmKeyRight,
                              PmKeyLeft, PmKeyDown, PmKeyUp};
    uint32_t at = 300;
    for (PmHostKey key : keys) {
        HeadlessPress(T(at), key);
        At(at + 50, look);
        at += 100;
    }
    // The loop has left at on 1000, after seven keys 100 ms apart from 300. The Shift+Tab comes
    // then, the last look at 1050 and Enter at 1100, so each look falls between two keys.
    ShiftTab(T(at));
    At(at + 50, look);
    HeadlessPress(T(at + 100), PmKeyReturn); // presses the focused button
    EXPECT_EQ(RunDialog(ChoiceDialogId), (ULONG)IdRetry);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(seen.commands, (std::vector<USHORT>{IdRetry}));
    EXPECT_EQ(focus, (std::vector<USHORT>{IdRetry, IdOnField, DID_CANCEL, IdRetry, IdIgnore,
                                          IdRetry, IdIgnore, IdRetry, IdIgnore, IdRetry}));
}

TEST_F(DialogTest, APushButtonOfTheProgramsOwnEndsTheDialogWithItsId) {
    struct Case {
        const char* what;
        std::function<void(DialogTest&)> script;
        ULONG result;
    };
    const Case cases[] = {
        {"Enter on the first one", [](DialogTest& t) { HeadlessPress(t.T(100), PmKeyReturn); },
         IdRetry},
        {"Space on it", [](DialogTest& t) { HeadlessPress(t.T(100), PmKeySpace); }, IdRetry},
        {"Enter on another",
         [](DialogTest& t) {
             HeadlessPress(t.T(100), PmKeyRight);
             HeadlessPress(t.T(110), PmKeyReturn);
         },
         IdIgnore},
        {"a click on it",
         [](DialogTest& t) { t.At(100, [&t] { ClickMiddle(HeadlessNow(), t.Item(IdIgnore)); }); },
         IdIgnore},
        {"a click on a disabled one does nothing",
         [](DialogTest& t) {
             // The click is worked out inside At because the button's window doesn't exist until
             // the dialog has opened. The same holds for the other cases that click on a control.
             t.At(100, [&t] { ClickMiddle(HeadlessNow(), t.Item(IdSkip)); });
             // The disabled button leaves the dialog open, so the case needs Esc to end it. The
             // list of commands must then hold DID_CANCEL alone, which shows that the click sent
             // nothing.
             HeadlessPress(t.T(200), PmKeyEscape);
         },
         DID_CANCEL},
    };
    for (const Case& c : cases) {
        seen.commands.clear();
        // T() counts from start, so start is moved before the script queues its keys. Otherwise,
        // from the second round on, the times would already lie in the past.
        start = HeadlessNow();
        c.script(*this);
        EXPECT_EQ(RunDialog(ChoiceDialogId), c.result) << c.what;
        EXPECT_EQ(seen.commands, std::vector<USHORT>{(USHORT)c.result}) << c.what;
    }
}

TEST_F(DialogTest, TypingAndEditingKeysReachTheEntryField) {
    HeadlessType(T(100), "hello");
    HeadlessPress(T(200), PmKeyLeft);
    HeadlessPress(T(210), PmKeyLeft);
    HeadlessPress(T(220), PmKeyBackspace); // hel|lo -> he|lo
    HeadlessPress(T(230), PmKeyHome);
    HeadlessPress(T(240), PmKeyDelete); // |elo
    HeadlessPress(T(250), PmKeyRight);
    HeadlessType(T(260), "x"); // exlo
    HeadlessPress(T(270), PmKeyEnd);
    // The cursor is at the end already, and Right must leave it there. The text stays exlo, and
    // the exclamation mark goes straight after the o.
    HeadlessPress(T(280), PmKeyRight);
    HeadlessType(T(290), "!");
    HeadlessPress(T(300), PmKeySpace); // a key's own character types too
    HeadlessPress(T(310), PmKeyZ);
    HeadlessPress(T(400), PmKeyReturn);
    EXPECT_EQ(RunDialog(), (ULONG)DID_OK);
    EXPECT_EQ(seen.entryAtCommand, "exlo! z");
    EXPECT_EQ(seen.ownerChars, 0);
}

// The program may set the field's text while the player types: the cursor
// goes to the end of the shorter text, and typing goes on from there.
TEST_F(DialogTest, TypingAfterTheProgramSetsAShorterTextGoesOnAtItsEnd) {
    // These twenty characters leave the cursor at 20. After the text becomes Ann it has to stand
    // at 3, so e gives Anne, Backspace gives Ann again, Left moves to An|n and the exclamation
    // mark makes An!n.
    HeadlessType(T(100), "a long name typed in");
    At(200, [] { WinSetDlgItemText(seen.dialog, IdEntry, "Ann"); });
    HeadlessType(T(300), "e");
    HeadlessPress(T(310), PmKeyBackspace);
    HeadlessPress(T(320), PmKeyLeft);
    HeadlessType(T(330), "!");
    HeadlessPress(T(400), PmKeyReturn);
    EXPECT_EQ(RunDialog(), (ULONG)DID_OK);
    EXPECT_EQ(seen.entryAtCommand, "An!n");
}

// A key pressed with a modifier held, as a keyboard sends it.
void Chord(uint32_t at, PmHostKey modifier, PmHostKey key) {
    // The modifier goes down before the key and up after it, at one and the same time, so it can't
    // affect keys queued later.
    HeadlessKey(at, modifier, PmEventKeyDown);
    HeadlessPress(at, key);
    HeadlessKey(at, modifier, PmEventKeyUp);
}

// The clipboard keys of entry fields. The field has no selection: copy and
// cut take the whole text. The clipboard is UTF-8, the field code page 437.
TEST_F(DialogTest, ClipboardKeysCopyCutAndPasteTheFieldsText) {
    struct Case {
        const char* what;
        const char* clipboard; // before
        std::function<void(DialogTest&)> script;
        const char* text;         // the field's at the end, code page 437
        const char* clipboardEnd; // UTF-8
    };
    // Thirty characters leave room for two under the field's limit of 32, so of the six on the
    // clipboard only ab gets in. The string stands before the table because a script holds a
    // reference to it and reads it when the round runs.
    const std::string full(30, 'n');
    // In the case with foreign characters é becomes the one byte 0x82, while the euro sign, the
    // line break and the stray byte 0xFF are dropped. The space before the euro sign stays, which
    // gives Jos, 0x82, a space and the exclamation mark. Pasting leaves the clipboard itself as it
    // was, dropped characters included.
    const Case cases[] = {
        {"Shift+Insert pastes at the cursor", "XY",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "ab");
             HeadlessPress(t.T(110), PmKeyLeft);
             Chord(t.T(120), PmKeyLeftShift, PmKeyInsert);
         },
         "aXYb", "XY"},
        {"Ctrl+V pastes, twice", "XY",
         [](DialogTest& t) {
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyV);
             Chord(t.T(130), PmKeyRightCtrl, PmKeyV);
         },
         "XYXY", "XY"},
        {"pasted text keeps the code page's characters only", "Jos\xC3\xA9 \xE2\x82\xAC\n!\xFF",
         [](DialogTest& t) { Chord(t.T(120), PmKeyLeftShift, PmKeyInsert); }, "Jos\x82 !",
         "Jos\xC3\xA9 \xE2\x82\xAC\n!\xFF"},
        {"a paste stops at the limit", "abcdef",
         [&full](DialogTest& t) {
             HeadlessType(t.T(100), full.c_str());
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyV);
         },
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnab", "abcdef"},
        {"Ctrl+Insert copies the whole text", "old",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "Ren\xC3\xA9");
             // With the cursor at the start, a copy that took only the text before it would come
             // out empty. The expected result is the whole name, turned from code page 437 back
             // into UTF-8.
             HeadlessPress(t.T(110), PmKeyHome);
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyInsert);
         },
         "Ren\x82", "Ren\xC3\xA9"},
        {"Ctrl+C copies too", "old",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "Ann");
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyC);
         },
         "Ann", "Ann"},
        {"characters of three UTF-8 bytes copy whole", "old",
         [](DialogTest& t) {
             // Nine bytes make three characters here, which the field holds as the three bytes B0,
             // B1 and B2. Copying has to turn each one back into its three bytes, so the clipboard
             // text is three times as long as the field's.
             HeadlessType(t.T(100), "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93"); // light to dark shade
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyC);
         },
         "\xB0\xB1\xB2", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93"},
        {"an empty field copies nothing", "old",
         [](DialogTest& t) { Chord(t.T(120), PmKeyLeftCtrl, PmKeyInsert); }, "", "old"},
        {"Shift+Delete cuts, and typing starts again", "old",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "Ann");
             HeadlessPress(t.T(110), PmKeyLeft);
             // The cursor stands at An|n, where Delete alone would take one letter. With Shift the
             // whole text goes to the clipboard, the field is left empty and the B typed next is
             // all it holds.
             Chord(t.T(120), PmKeyLeftShift, PmKeyDelete);
             HeadlessType(t.T(130), "B");
         },
         "B", "Ann"},
        {"Ctrl+X cuts", "old",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "Ann");
             Chord(t.T(120), PmKeyLeftCtrl, PmKeyX);
         },
         "", "Ann"},
        {"Delete and Insert alone leave the clipboard", "old",
         [](DialogTest& t) {
             HeadlessType(t.T(100), "Ann");
             HeadlessPress(t.T(110), PmKeyHome);
             HeadlessPress(t.T(120), PmKeyDelete);
             HeadlessPress(t.T(130), PmKeyInsert);
         },
         "nn", "old"},
    };
    for (const Case& c : cases) {
        seen.commands.clear();
        start = HeadlessNow();
        // Each round sets the clipboard afresh, since the round before may have left its own text
        // there. In the copying cases the text old makes it visible whether anything was written
        // at all.
        HeadlessSetClipboard(c.clipboard);
        c.script(*this);
        // Enter presses OK, and its WM_COMMAND is the moment at which the procedure records the
        // text compared below.
        HeadlessPress(T(400), PmKeyReturn);
        EXPECT_EQ(RunDialog(), (ULONG)DID_OK) << c.what;
        EXPECT_EQ(seen.entryAtCommand, c.text) << c.what;
        EXPECT_EQ(HeadlessClipboard(), c.clipboardEnd) << c.what;
    }
}

// Alt and Ctrl with a letter are commands, not text (Ctrl+Q: X, C and V are
// the clipboard's).
TEST_F(DialogTest, AltOrCtrlWithALetterIsNotTyped) {
    HeadlessType(T(100), "ab");
    for (PmHostKey modifier : {PmKeyLeftAlt, PmKeyLeftCtrl, PmKeyRightCtrl}) {
        HeadlessKey(T(200), modifier, PmEventKeyDown);
        HeadlessPress(T(200), PmKeyQ);
        HeadlessKey(T(200), modifier, PmEventKeyUp);
    }
    // This letter shows that the modifiers leave nothing behind: the field still takes plain
    // typing after all three, and c follows directly on ab.
    HeadlessType(T(300), "c");
    HeadlessPress(T(400), PmKeyReturn);
    EXPECT_EQ(RunDialog(), (ULONG)DID_OK);
    EXPECT_EQ(seen.entryAtCommand, "abc");
}

TEST_F(DialogTest, TheEntryFieldHoldsThirtyTwoCharactersUnlessToldOtherwise) {
    std::string atLimit, afterRaise;
    HeadlessType(T(100), "abcdefghijklmnopqrstuvwxyz");
    // The field already holds 26 letters, so the digits 0 to 5 fill it up to 32 and the last four
    // are dropped. With the limit raised to 34, A and B of the later three letters fit and C
    // doesn't.
    HeadlessType(T(110), "0123456789");
    At(200, [&] {
        char text[64];
        WinQueryDlgItemText(seen.dialog, IdEntry, sizeof text, text);
        atLimit = text;
        WinSendDlgItemMsg(seen.dialog, IdEntry, EM_SETTEXTLIMIT, MPFROMSHORT(34), MPVOID);
    });
    HeadlessType(T(300), "ABC");
    HeadlessPress(T(400), PmKeyReturn);
    RunDialog();
    EXPECT_EQ(atLimit, "abcdefghijklmnopqrstuvwxyz012345");
    EXPECT_EQ(seen.entryAtCommand, "abcdefghijklmnopqrstuvwxyz012345AB");
}

TEST_F(DialogTest, KeysAndClicksEndTheDialogWithTheirResult) {
    struct Case {
        const char* what;
        std::function<void(DialogTest&)> script;
        ULONG result;
    };
    const Case cases[] = {
        {"Enter presses the default button",
         [](DialogTest& t) { HeadlessPress(t.T(100), PmKeyReturn); }, DID_OK},
        {"keypad Enter too", [](DialogTest& t) { HeadlessPress(t.T(100), PmKeyKeypadEnter); },
         DID_OK},
        {"Esc cancels", [](DialogTest& t) { HeadlessPress(t.T(100), PmKeyEscape); }, DID_CANCEL},
        {"Enter presses the focused button",
         [](DialogTest& t) {
             HeadlessPress(t.T(100), PmKeyTab);
             HeadlessPress(t.T(110), PmKeyTab);
             HeadlessPress(t.T(120), PmKeyReturn);
         },
         DID_CANCEL},
        {"Space presses the focused button",
         [](DialogTest& t) {
             HeadlessPress(t.T(100), PmKeyTab);
             HeadlessPress(t.T(110), PmKeySpace);
         },
         DID_OK},
        {"the host's close button acts as Esc",
         [](DialogTest& t) { t.At(100, [] { HeadlessCloseButton(HeadlessNow(), seen.dialog); }); },
         DID_CANCEL},
        {"Close of the system menu too",
         [](DialogTest& t) {
             t.At(100, [] {
                 WinPostMsg(seen.dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                            MPFROM2SHORT(CMDSRC_MENU, FALSE));
             });
         },
         DID_CANCEL},
        {"a command from elsewhere leaves it open",
         [](DialogTest& t) {
             t.At(100, [] {
                 // The id 77 belongs to no button and the source is not a push button, so the
                 // dialog stays open and Esc has to end it. The procedure still records 77, and
                 // this is why the loop below compares the last command and not the whole list.
                 WinPostMsg(seen.dialog, WM_COMMAND, MPFROMSHORT(77),
                            MPFROM2SHORT(CMDSRC_OTHER, FALSE));
             });
             HeadlessPress(t.T(200), PmKeyEscape);
         },
         DID_CANCEL},
        {"a click on Cancel",
         [](DialogTest& t) { t.At(100, [&t] { ClickMiddle(HeadlessNow(), t.Item(DID_CANCEL)); }); },
         DID_CANCEL},
    };
    for (const Case& c : cases) {
        seen.commands.clear();
        start = HeadlessNow();
        c.script(*this);
        EXPECT_EQ(RunDialog(), c.result) << c.what;
        ASSERT_FALSE(seen.commands.empty()) << c.what;
        EXPECT_EQ(seen.commands.back(), c.result) << c.what;
        // The result alone would not show that the window is gone. The handle from WM_INITDLG must
        // no longer name a window when WinDlgBox has returned.
        EXPECT_FALSE(WinIsWindow(hab, seen.dialog)) << c.what;
    }
}

TEST_F(DialogTest, TheMouseMovesTheCursorAndAPressDraggedOffAButtonDoesNothing) {
    uint32_t pressedEdge = 0;
    At(50, [] { WinSetDlgItemText(seen.dialog, IdEntry, "hello"); });
    At(100, [&] {
        // Just right of the entry field's margin: before the first letter.
        const HWND entry = Item(IdEntry);
        RECTL r;
        WinQueryWindowRect(entry, &r);
        ClickWindow(HeadlessNow(), entry, 4, r.yTop / 2);
    });
    HeadlessType(T(150), "x");
    At(200, [&] {
        const HWND ok = Item(DID_OK);
        RECTL r;
        WinQueryWindowRect(ok, &r);
        const LONG x = r.xRight / 2, outX = r.xRight + 20, y = r.yTop / 2;
        HeadlessMouseAt(HeadlessNow(), ok, PmEventMouseMove, x, y);
        HeadlessMouseAt(HeadlessNow(), ok, PmEventButtonDown, x, y);
        // The move off the button comes 50 ms after the press, which keeps it held inside its edge
        // from 200 to 250. The pixel read at 230 falls in that time. The release then happens 20
        // pixels to the right of the button and must not send DID_OK.
        HeadlessMouseAt(HeadlessNow() + 50, ok, PmEventMouseMove, outX, y);
        HeadlessMouseAt(HeadlessNow() + 60, ok, PmEventButtonUp, outX, y);
    });
    // While held down the button looks pressed in: its lit edge is shaded.
    At(230, [&] { pressedEdge = HeadlessPixel(Item(DID_OK), 1, 10); });
    HeadlessPress(T(400), PmKeyEscape);
    EXPECT_EQ(RunDialog(), (ULONG)DID_CANCEL);
    EXPECT_EQ(seen.commands, (std::vector<USHORT>{DID_CANCEL}));
    // Cancel sends a WM_COMMAND as OK does, so the text is recorded here too. The x in front of
    // hello proves that the click put the cursor before the first letter.
    EXPECT_EQ(seen.entryAtCommand, "xhello");
    EXPECT_EQ(pressedEdge, 0x808080u);
}

TEST_F(DialogTest, TheOwnerKeepsItsTimerButNotTheKeyboardWhileTheDialogIsOpen) {
    bool ownerEnabled = true;
    At(500, [&] { ownerEnabled = WinIsWindowEnabled(client); });
    HeadlessType(T(200), "abc");
    HeadlessPress(T(300), PmKeyF5);
    HeadlessPress(T(1000), PmKeyEscape);
    // The timer has been running since SetUp, so ticks from before the dialog are taken off.
    const int ticksBefore = seen.ownerTicks;
    RunDialog();
    // The dialog is open for about 1000 ms, which at 50 ms a tick makes some 20 ticks. The limit
    // of 18 leaves room for one lost at either end.
    EXPECT_GE(seen.ownerTicks - ticksBefore, 18);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(seen.ownerChars, 0);
    // Afterwards the owner is enabled again, has the focus back and gets keys.
    EXPECT_TRUE(WinIsWindowEnabled(client));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
}

TEST_F(DialogTest, AQuitEndsTheDialogAndStillReachesTheOuterLoop) {
    // Posted to the queue and not to a window. The dialog's loop has to stop for it and return
    // DID_ERROR, yet leave the message to be found by the loop around it.
    At(100, [] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
    EXPECT_EQ(RunDialog(), (ULONG)DID_ERROR);
    EXPECT_FALSE(WinIsWindow(hab, seen.dialog));
    EXPECT_TRUE(WinIsWindowEnabled(client));
    QMSG qmsg;
    // WinGetMsg returns FALSE just for WM_QUIT, so this both fetches the message and shows that
    // the dialog did not swallow it. If it had, a program would close its dialog and then go on
    // running.
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, (ULONG)WM_QUIT);
}

TEST_F(DialogTest, TheCursorBlinksWhileTheFieldHasTheFocusAndRestsWhenIdle) {
    // The deadline read below covers whatever timer comes next, so the owner's 50 ms timer would
    // hide whether the field's has stopped.
    WinStopTimer(hab, client, 1); // only the field's own timer is left
    std::vector<uint32_t> cursor;
    std::vector<bool> timerDue;
    auto look = [&] {
        const HWND entry = Item(IdEntry);
        RECTL r;
        WinQueryWindowRect(entry, &r);
        char text[8];
        const LONG length = WinQueryWindowText(entry, sizeof text, text);
        // The cursor stands after the text, inside the 3-pixel margin.
        const LONG x = 3 + PmTextWidth(PmOpenFont("10.Helv"), text, length);
        cursor.push_back(HeadlessPixel(entry, x, r.yTop / 2));
        // UINT32_MAX means that the host waits without a time limit, which is to say that no timer
        // is running.
        timerDue.push_back(HeadlessWaitDeadline() != UINT32_MAX);
    };
    // The looks at 250, 750 and 1250 are half a second apart and catch the cursor on, off and on
    // again. By 15000 it rests, visible and without a timer, and the letter typed at 15100 starts
    // the blinking anew.
    At(250, look);
    At(750, look);
    At(1250, look);
    At(15000, look);
    HeadlessType(T(15100), "a");
    At(15200, look);
    HeadlessPress(T(15300), PmKeyEscape);
    RunDialog();
    const uint32_t black = 0x000000, white = 0xFFFFFF;
    EXPECT_EQ(cursor, (std::vector<uint32_t>{black, white, black, black, black}));
    // Idle for seconds: no timer left at all, until the next key.
    EXPECT_EQ(timerDue, (std::vector<bool>{true, true, true, false, true}));
}

// The edges that give the dialog, its buttons and its field their shape
// are whole on every side: the frame's dark outer and light inner line, the
// default button's black edge and the dotted focus frame, the field's
// sunken border.
TEST_F(DialogTest, EdgesOfTheFrameTheButtonAndTheFieldAreWholeOnEverySide) {
    struct Probe {
        const char* what;
        HWND hwnd;
        LONG x, y;
        uint32_t rgb;
    };
    std::vector<Probe> probes;
    std::vector<uint32_t> shown;
    int focusDots[4] = {};
    HeadlessPress(T(100), PmKeyTab); // the focus to OK
    At(200, [&] {
        const HWND dialog = seen.dialog, ok = Item(DID_OK), entry = Item(IdEntry);
        RECTL d, b, e;
        WinQueryWindowRect(dialog, &d);
        WinQueryWindowRect(ok, &b);
        WinQueryWindowRect(entry, &e);
        // The window's height includes the host's title strip, but the frame lines run below it.
        // The strip is taken off here, or the probes for the top line would land in the title.
        const LONG top = d.yTop - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
        const LONG dx = d.xRight / 2, dy = top / 2, bx = b.xRight / 2, by = b.yTop / 2;
        const LONG ex = e.xRight / 2, ey = e.yTop / 2;
        // Row and column 0 are the outer line and 1 the inner one, counted inwards from each side.
        // At the far sides the last pixel is the size minus 1, hence the further minus 1 there.
        for (LONG i = 0; i < 2; ++i) {
            const uint32_t line = i == 0 ? 0x808080 : 0xFFFFFF;
            probes.push_back({"frame bottom", dialog, dx, i, line});
            probes.push_back({"frame top", dialog, dx, top - 1 - i, line});
            probes.push_back({"frame left", dialog, i, dy, line});
            probes.push_back({"frame right", dialog, d.xRight - 1 - i, dy, line});
        }
        probes.push_back({"button bottom", ok, bx, 0, 0x000000});
        probes.push_back({"button top", ok, bx, b.yTop - 1, 0x000000});
        probes.push_back({"button left", ok, 0, by, 0x000000});
        probes.push_back({"button right", ok, b.xRight - 1, by, 0x000000});
        // Cancel has the same size in the template as OK, so bx and b.yTop are used for it too.
        // Having no default look and no focus, it shows its grey edge at row 0 and its bevel
        // directly inside that, at row 1 and at the second row from the top.
        const HWND cancel = Item(DID_CANCEL);
        probes.push_back({"plain button bottom", cancel, bx, 0, 0x808080});
        probes.push_back({"plain button lit bevel", cancel, bx, b.yTop - 2, 0xFFFFFF});
        probes.push_back({"plain button dark bevel", cancel, bx, 1, 0x000000});
        probes.push_back({"field outer top", entry, ex, e.yTop - 1, 0x808080});
        probes.push_back({"field outer left", entry, 0, ey, 0x808080});
        probes.push_back({"field outer bottom", entry, ex, 0, 0xFFFFFF});
        probes.push_back({"field outer right", entry, e.xRight - 1, ey, 0xFFFFFF});
        probes.push_back({"field inner top", entry, ex, e.yTop - 2, 0x000000});
        probes.push_back({"field inner left", entry, 1, ey, 0x000000});
        probes.push_back({"field inner bottom", entry, ex, 1, 0xCCCCCC});
        probes.push_back({"field inner right", entry, e.xRight - 2, ey, 0xCCCCCC});
        for (const Probe& p : probes) {
            shown.push_back(HeadlessPixel(p.hwnd, p.x, p.y));
        }
        // The focus frame, four pixels in: every other pixel of each side.
        for (LONG k = 5; k < b.xRight - 5; ++k) {
            // Each comparison adds 1 for a black pixel, so the four sums count the dots of the
            // bottom, top, left and right side. Four pixels in from the top is b.yTop - 5, as the
            // topmost row is b.yTop - 1.
            focusDots[0] += HeadlessPixel(ok, k, 4) == 0x000000;
            focusDots[1] += HeadlessPixel(ok, k, b.yTop - 5) == 0x000000;
        }
        for (LONG k = 5; k < b.yTop - 5; ++k) {
            focusDots[2] += HeadlessPixel(ok, 4, k) == 0x000000;
            focusDots[3] += HeadlessPixel(ok, b.xRight - 5, k) == 0x000000;
        }
        WinDismissDlg(seen.dialog, DID_OK);
    });
    RunDialog();
    ASSERT_EQ(shown.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(shown[i], probes[i].rgb) << probes[i].what;
    }
    for (int side = 0; side < 4; ++side) {
        EXPECT_GE(focusDots[side], 3) << "side " << side << " of the focus frame";
    }
}

TEST_F(DialogTest, TheDialogStandsAtItsTemplatePlaceFromTheOwner) {
    POINTL dialogAt{-1, -1}, clientAt{0, 0};
    LONG height = 0;
    At(50, [&] {
        RECTL r;
        WinQueryWindowRect(seen.dialog, &r);
        height = r.yTop;
        // The dialog's own lower left corner. Mapping it to the desktop gives the place of the
        // dialog on the screen, and the same is done with the client area, which clientAt starts
        // as.
        dialogAt = POINTL{0, 0};
        WinMapWindowPoints(seen.dialog, HWND_DESKTOP, &dialogAt, 1);
        WinMapWindowPoints(client, HWND_DESKTOP, &clientAt, 1);
        WinDismissDlg(seen.dialog, DID_OK);
    });
    RunDialog();
    EXPECT_EQ(dialogAt.x, clientAt.x + PmDialogUnitsToPixelsX(10));
    EXPECT_EQ(dialogAt.y, clientAt.y + PmDialogUnitsToPixelsY(10));
    // The host's title strip comes on top of the template's height.
    EXPECT_EQ(height, PmDialogUnitsToPixelsY(100) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
}

TEST(DialogPlacement, TheFrameIsKeptOnTheScreen) {
    const DialogTemplate dialog{437, 1, "", 0, 0, 10, 10, 100, 50, nullptr, 0};
    const LONG cx = PmDialogUnitsToPixelsX(100);
    // The 22 is the height of the title strip, the same number that is given to PmDialogFrameRect
    // below. It adds to the height and not to the width.
    const LONG cy = PmDialogUnitsToPixelsY(50) + 22;
    const LONG dx = PmDialogUnitsToPixelsX(10), dy = PmDialogUnitsToPixelsY(10);
    struct Case {
        const char* what;
        POINTL owner;
        LONG screenCx, screenCy;
        POINTL expected;
    };
    // The y axis points up. Past an edge the frame is pushed back just far enough: at the right
    // its left side ends up at 1280 - cx, at the top its bottom at 1024 - cy. On a screen 10
    // pixels too small both ways, the left side stays at 0 and the bottom goes to -10, so the top,
    // with the title, still meets the screen's top.
    const Case cases[] = {
        {"on the screen", {100, 100}, 1280, 1024, {100 + dx, 100 + dy}},
        {"past the right edge", {1250, 100}, 1280, 1024, {1280 - cx, 100 + dy}},
        {"past the top", {100, 1000}, 1280, 1024, {100 + dx, 1024 - cy}},
        {"below and left of it", {-500, -500}, 1280, 1024, {0, 0}},
        {"larger than the screen keeps its top left", {50, 50}, cx - 10, cy - 10, {0, -10}},
    };
    for (const Case& c : cases) {
        const RECTL r = PmDialogFrameRect(dialog, c.owner, 22, c.screenCx, c.screenCy);
        EXPECT_EQ(r.xLeft, c.expected.x) << c.what;
        EXPECT_EQ(r.yBottom, c.expected.y) << c.what;
        // The frame is moved and never made smaller, even when the screen can't hold it.
        EXPECT_EQ(r.xRight - r.xLeft, cx) << c.what;
        EXPECT_EQ(r.yTop - r.yBottom, cy) << c.what;
    }
}

TEST_F(DialogTest, QueryDlgItemTextCopiesAtMostSizeMinusOneAndTerminates) {
    struct Case {
        LONG size;
        const char* expected; // nullptr: the buffer is left alone
        ULONG copied;
    };
    // The size counts the ending zero: 3 leaves room for he, and 6 is the smallest that takes all
    // of hello. A size of 1 still writes an empty string, whereas 0 and -1 must not touch the
    // buffer.
    const Case cases[] = {
        {-1, nullptr, 0}, {0, nullptr, 0}, {1, "", 0},
        {3, "he", 2},     {6, "hello", 5}, {64, "hello", 5},
    };
    std::vector<std::string> got;
    std::vector<ULONG> copied;
    ULONG missing = 99;
    char missingText[8] = "x";
    At(50, [&] {
        WinSetDlgItemText(seen.dialog, IdEntry, "hello");
        for (const Case& c : cases) {
            char buffer[64];
            // The fill makes an untouched buffer recognisable. The zero in the last byte keeps it
            // a proper string, so in that case 63 number signs are read back.
            std::memset(buffer, '#', sizeof buffer);
            buffer[sizeof buffer - 1] = '\0';
            copied.push_back(WinQueryDlgItemText(seen.dialog, IdEntry, c.size, buffer));
            got.push_back(buffer);
        }
        // No control has this id. The call must return 0 and still empty the buffer, which is why
        // the buffer starts with a letter in it.
        missing = WinQueryDlgItemText(seen.dialog, 4242, sizeof missingText, missingText);
        WinDismissDlg(seen.dialog, 7);
    });
    EXPECT_EQ(RunDialog(), 7u);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        const std::string expected = cases[i].expected ? cases[i].expected : std::string(63, '#');
        EXPECT_EQ(got[i], expected) << "size " << cases[i].size;
        EXPECT_EQ(copied[i], cases[i].copied) << "size " << cases[i].size;
    }
    EXPECT_EQ(missing, 0u);
    EXPECT_STREQ(missingText, "");
}

// The pixels of a window as shown, top row first.
std::vector<uint32_t> Pixels(HWND hwnd, LONG* width, LONG* height) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    *width = r.xRight;
    *height = r.yTop;
    std::vector<uint32_t> pixels;
    // Window rows count from the bottom, those of a PixelBuffer from the top. Reading downwards
    // puts the pixels in the buffer's order, so DrawnAs can compare the two directly.
    for (LONG y = r.yTop - 1; y >= 0; --y) {
        for (LONG x = 0; x < r.xRight; ++x) {
            pixels.push_back(HeadlessPixel(hwnd, x, y));
        }
    }
    return pixels;
}

// True when PmDrawText of text in black on the dialog ground, from some
// left offset and baseline, gives exactly these pixels.
bool DrawnAs(const std::vector<uint32_t>& shown, LONG width, LONG height, const char* font,
             const char* text) {
    // The exact place of the text inside its control is not laid down here, so every baseline from
    // 0 to the height is tried with four left offsets. All pixels must match, so ink from anything
    // else in the control also makes it fail.
    for (int x = 0; x <= 3; ++x) {
        for (int baseline = 0; baseline <= height; ++baseline) {
            // A new buffer for each try, as text from the one before would otherwise remain in it.
            std::vector<uint32_t> pixels(width * height, Ground);
            const PixelBuffer target{pixels.data(), (int)width, (int)height, (int)width};
            PmDrawText(target, PixelRect{0, 0, (int)width, (int)height}, PmOpenFont(font), x,
                       baseline, text, (int)std::strlen(text), 0x000000);
            if (pixels == shown) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(DialogTest, AnAccentedNameSurvivesTypingQuerySetAndDrawing) {
    std::string queried, queriedBack;
    std::vector<uint32_t> shown;
    LONG width = 0, height = 0;
    HeadlessType(T(100), "Jos\xC3\xA9");  // José in UTF-8
    HeadlessType(T(150), "\xE2\x82\xAC"); // the euro sign has no place in code page 437
    At(200, [&] {
        char text[64];
        WinQueryDlgItemText(seen.dialog, IdEntry, sizeof text, text);
        queried = text;
        // The bytes go from one control to the other as they were read, in code page 437, with no
        // turn through UTF-8.
        WinSetDlgItemText(seen.dialog, IdShown, text);
        WinQueryDlgItemText(seen.dialog, IdShown, sizeof text, text);
        queriedBack = text;
    });
    At(300, [&] {
        shown = Pixels(Item(IdShown), &width, &height);
        WinDismissDlg(seen.dialog, DID_OK);
    });
    RunDialog();
    EXPECT_EQ(queried, "Jos\x82"); // é is 0x82 in code page 437
    EXPECT_EQ(queriedBack, "Jos\x82");
    EXPECT_TRUE(DrawnAs(shown, width, height, "10.Helv", "Jos\x82"));
    // The counterpart to the line above: it shows that the accent is really drawn, and that the
    // search over places doesn't accept a name that is merely similar.
    EXPECT_FALSE(DrawnAs(shown, width, height, "10.Helv", "Jose"));
}

TEST_F(DialogTest, TextIsDrawnInsideItsControlInItsColour) {
    std::vector<uint32_t> inside;
    std::vector<uint32_t> around;
    At(300, [&] {
        const HWND blue = Item(IdBlue);
        RECTL r;
        WinQueryWindowRect(blue, &r);
        // Three pixels more on every side than the control itself, so that text running over an
        // edge is caught in the ring around it. The template keeps other controls well away from
        // this one, and the ring should show bare ground.
        for (LONG y = -3; y < r.yTop + 3; ++y) {
            for (LONG x = -3; x < r.xRight + 3; ++x) {
                const bool in = x >= 0 && y >= 0 && x < r.xRight && y < r.yTop;
                (in ? inside : around).push_back(HeadlessPixel(blue, x, y));
            }
        }
        WinDismissDlg(seen.dialog, DID_OK);
    });
    RunDialog();
    int ink = 0, solid = 0;
    for (uint32_t p : inside) {
        const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (p == (uint32_t)Ground) {
            continue;
        }
        // Blue over the pale grey ground: red and green fall together, blue stays.
        ++ink;
        EXPECT_EQ(r, g) << std::hex << p;
        // Edge pixels mix the two colours. Halfway between the ground CCCCCC and 0000FF lies about
        // 6666E5: red and green equal, blue above them. Any other tint would mean a wrong colour
        // or channels in the wrong order.
        EXPECT_GE(b, r) << std::hex << p;
        // Counts pixels of the full colour. Without them the text could be too pale everywhere and
        // still pass the checks on the mixture.
        solid += p == 0x0000FF;
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(solid, 0);
    for (uint32_t p : around) {
        EXPECT_EQ(p, (uint32_t)Ground) << std::hex << p;
    }
}

} // namespace
