// Host keys to WM_CHAR, typed text, and the frame's share of the keyboard
// and of the host's close button.
#include "layer_fixture.h"

namespace {

// Scripts host events on the headless host, lets the layer turn them into messages, and compares
// what a recording client window receives with literal expected values. The fixture builds a main
// frame with such a client and empties the shared log, so a test starts without the messages of
// creation. A round then has a fixed order: script the input, dispatch what is pending, read the
// log and clear it. Chars does the last three steps for WM_CHAR, and a lambda does them for the
// messages that start menu mode. The last test looks at the host's close button instead of keys.
struct CharMessage {
    USHORT flags;
    UCHAR repeat;
    UCHAR scan;
    USHORT ch;
    USHORT vk;
    bool operator==(const CharMessage&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The casts to int matter: a UCHAR
// streamed as it is would come out as a character and not as a number.
std::ostream& operator<<(std::ostream& os, const CharMessage& m) {
    return os << std::hex << "{flags 0x" << m.flags << ", repeat " << (int)m.repeat << ", scan 0x"
              << (int)m.scan << ", char 0x" << m.ch << ", vk 0x" << m.vk << "}";
}

class Keys : public LayerTest {
  protected:
    void SetUp() override {
        // The base goes first because it creates the message queue and registers the class
        // "Logged" that CreateMain names.
        LayerTest::SetUp();
        frame = CreateMain(&client);
        // Creating and activating the frame leaves messages behind; they are dispatched before the
        // log is emptied, or they would show up in the first round of a test.
        DispatchPending();
        messageLog.clear();
    }
    // The WM_CHAR messages that the client got for what is scripted at time 0.
    std::vector<CharMessage> Chars() {
        DispatchPending();
        std::vector<CharMessage> list;
        for (const LoggedMessage& m : messageLog) {
            if (m.hwnd == client && m.msg == WM_CHAR) {
                // mp1 packs three fields: flags in the low 16 bits, then the repeat count, then
                // the scan code in the top byte. For example 0x1E010005 unpacks to flags 5, repeat
                // 1, scan 0x1E.
                ULONG p1 = LONGFROMMP(m.mp1);
                list.push_back(CharMessage{(USHORT)p1, (UCHAR)(p1 >> 16), (UCHAR)(p1 >> 24),
                                           SHORT1FROMMP(m.mp2), SHORT2FROMMP(m.mp2)});
            }
        }
        // Emptying the log here lets a test call Chars several times, with a list that holds just
        // what was scripted since the last call.
        messageLog.clear();
        return list;
    }
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
};

// The three shapes of a key-down in these tests: a key without a character, a key with both, and a
// character without a virtual key. Modifier and transition flags are added per case.
constexpr USHORT Vk = KC_SCANCODE | KC_VIRTUALKEY;
constexpr USHORT VkChar = KC_SCANCODE | KC_VIRTUALKEY | KC_CHAR;
constexpr USHORT Char = KC_SCANCODE | KC_CHAR;

TEST_F(Keys, KeyTable) {
    struct Case {
        PmHostKey key;
        CharMessage expected;
    };
    const Case cases[] = {
        {PmKeyReturn, {VkChar, 1, 0x1C, '\r', VK_NEWLINE}},
        {PmKeyKeypadEnter, {VkChar, 1, 0x5A, '\r', VK_ENTER}},
        {PmKeySpace, {VkChar, 1, 0x39, ' ', VK_SPACE}},
        {PmKeyLeft, {Vk, 1, 0x63, 0, VK_LEFT}},
        {PmKeyRight, {Vk, 1, 0x64, 0, VK_RIGHT}},
        {PmKeyUp, {Vk, 1, 0x61, 0, VK_UP}},
        {PmKeyDown, {Vk, 1, 0x66, 0, VK_DOWN}},
        {PmKeyHome, {Vk, 1, 0x60, 0, VK_HOME}},
        {PmKeyEnd, {Vk, 1, 0x65, 0, VK_END}},
        {PmKeyPageUp, {Vk, 1, 0x62, 0, VK_PAGEUP}},
        {PmKeyPageDown, {Vk, 1, 0x67, 0, VK_PAGEDOWN}},
        {PmKeyTab, {VkChar, 1, 0x0F, '\t', VK_TAB}},
        {PmKeyEscape, {VkChar, 1, 0x01, 0x1B, VK_ESC}},
        {PmKeyBackspace, {VkChar, 1, 0x0E, 0x08, VK_BACKSPACE}},
        {PmKeyDelete, {Vk, 1, 0x69, 0, VK_DELETE}},
        {PmKeyInsert, {Vk, 1, 0x68, 0, VK_INSERT}},
        {PmKeyF1, {Vk, 1, 0x3B, 0, VK_F1}},
        {PmKeyF12, {Vk, 1, 0x58, 0, VK_F12}},
        {PmKeyA, {Char, 1, 0x1E, 'a', 0}},
        {PmKey7, {Char, 1, 0x08, '7', 0}},
        {PmKeySlash, {Char, 1, 0x35, '/', 0}},
    };
    for (const Case& c : cases) {
        // All three events are scripted before the queue is read, so the comparison below also
        // checks their order.
        HeadlessKey(0, c.key, PmEventKeyDown);
        HeadlessKey(0, c.key, PmEventKeyRepeat);
        HeadlessKey(0, c.key, PmEventKeyUp);
        // Repeat and release differ from the first key-down by one flag apiece. For A that gives
        // Char, then Char with KC_PREVDOWN, then Char with KC_KEYUP and no KC_PREVDOWN.
        CharMessage repeat = c.expected, up = c.expected;
        repeat.flags |= KC_PREVDOWN;
        up.flags |= KC_KEYUP;
        EXPECT_EQ(Chars(), (std::vector<CharMessage>{c.expected, repeat, up})) << "key " << c.key;
    }
}

TEST_F(Keys, ModifiersAndLoneAlt) {
    // Either Shift key gives capitals and turns Tab into Backtab; either
    // Ctrl key is Ctrl.
    struct Modifier {
        PmHostKey shift, ctrl;
        UCHAR shiftScan, ctrlScan;
    };
    for (const Modifier& m : {Modifier{PmKeyLeftShift, PmKeyLeftCtrl, 0x2A, 0x1D},
                              Modifier{PmKeyRightShift, PmKeyRightCtrl, 0x36, 0x5B}}) {
        // The flags show the state after the event: Shift's own key-down already has KC_SHIFT, its
        // key-up has lost it. The last A, pressed after the release, must be small again.
        HeadlessKey(0, m.shift, PmEventKeyDown);
        HeadlessPress(0, PmKeyA);
        HeadlessPress(0, PmKeyTab);
        HeadlessKey(0, m.shift, PmEventKeyUp);
        HeadlessPress(0, PmKeyA);
        EXPECT_EQ(Chars(), (std::vector<CharMessage>{
                               {Vk | KC_SHIFT, 1, m.shiftScan, 0, VK_SHIFT},
                               {Char | KC_SHIFT, 1, 0x1E, 'A', 0},
                               {Char | KC_SHIFT | KC_KEYUP, 1, 0x1E, 'A', 0},
                               {Vk | KC_SHIFT, 1, 0x0F, 0, VK_BACKTAB},
                               {Vk | KC_SHIFT | KC_KEYUP, 1, 0x0F, 0, VK_BACKTAB},
                               {Vk | KC_KEYUP, 1, m.shiftScan, 0, VK_SHIFT},
                               {Char, 1, 0x1E, 'a', 0},
                               {Char | KC_KEYUP, 1, 0x1E, 'a', 0},
                           }))
            << "scan " << int{m.shiftScan};
        HeadlessKey(0, m.ctrl, PmEventKeyDown);
        // Ctrl adds its flag but leaves the character alone: C still arrives as 'c', not as a
        // control code.
        HeadlessPress(0, PmKeyC);
        HeadlessKey(0, m.ctrl, PmEventKeyUp);
        EXPECT_EQ(Chars(), (std::vector<CharMessage>{
                               {Vk | KC_CTRL, 1, m.ctrlScan, 0, VK_CTRL},
                               {Char | KC_CTRL, 1, 0x2E, 'c', 0},
                               {Char | KC_CTRL | KC_KEYUP, 1, 0x2E, 'c', 0},
                               {Vk | KC_KEYUP, 1, m.ctrlScan, 0, VK_CTRL},
                           }))
            << "scan " << int{m.ctrlScan};
    }
    // The right Alt key is Alt too; AltGr is not, since it types.
    for (auto [key, alt] : {std::pair{PmKeyRightAlt, true}, std::pair{PmKeyAltGr, false}}) {
        HeadlessKey(0, key, PmEventKeyDown);
        HeadlessPress(0, PmKeyX);
        HeadlessKey(0, key, PmEventKeyUp);
        std::vector<CharMessage> typed = Chars();
        // Modifier down, X down, X up, modifier up. The size is asserted first because the next
        // check reads index 1.
        ASSERT_EQ(typed.size(), 4u) << "key " << key;
        EXPECT_EQ(typed[1], (CharMessage{(USHORT)(Char | (alt ? KC_ALT : 0)), 1, 0x2D, 'x', 0}))
            << "key " << key;
    }
    // Each Shift key is its own: letting go of one leaves the other down.
    HeadlessKey(0, PmKeyLeftShift, PmEventKeyDown);
    HeadlessPress(0, PmKeyRightShift);
    HeadlessPress(0, PmKeyA);
    HeadlessKey(0, PmKeyLeftShift, PmEventKeyUp);
    std::vector<CharMessage> both = Chars();
    // Left down, right down, right up, A down, A up, left up: index 3 is the A typed after the
    // right Shift was released, and it is still a capital.
    ASSERT_EQ(both.size(), 6u);
    EXPECT_EQ(both[3], (CharMessage{Char | KC_SHIFT, 1, 0x1E, 'A', 0}));

    // Alt alone: its key-up is a lone key. Alt with another key: not.
    HeadlessPress(0, PmKeyLeftAlt);
    // The second round holds Alt around X, so its key-up comes without KC_LONEKEY, while the plain
    // press before it ends with that flag.
    HeadlessKey(0, PmKeyLeftAlt, PmEventKeyDown);
    HeadlessPress(0, PmKeyX);
    HeadlessKey(0, PmKeyLeftAlt, PmEventKeyUp);
    EXPECT_EQ(Chars(), (std::vector<CharMessage>{
                           {Vk | KC_ALT, 1, 0x38, 0, VK_ALT},
                           {Vk | KC_KEYUP | KC_LONEKEY, 1, 0x38, 0, VK_ALT},
                           {Vk | KC_ALT, 1, 0x38, 0, VK_ALT},
                           {Char | KC_ALT, 1, 0x2D, 'x', 0},
                           {Char | KC_ALT | KC_KEYUP, 1, 0x2D, 'x', 0},
                           {Vk | KC_KEYUP, 1, 0x38, 0, VK_ALT},
                       }));
}

TEST_F(Keys, TypedTextBecomesCodePage437Characters) {
    // Text has no key behind it: one message per character, with scan code 0, no virtual key and
    // no key-up. The two UTF-8 bytes of é become the single code 0x82.
    HeadlessType(0, "h\xC3\xA9!"); // "hé!"
    EXPECT_EQ(Chars(),
              (std::vector<CharMessage>{
                  {KC_CHAR, 1, 0, 'h', 0}, {KC_CHAR, 1, 0, 0x82, 0}, {KC_CHAR, 1, 0, '!', 0}}));
    HeadlessType(0, "a\xE2\x82\xAC"); // the euro sign has no place in the code page
    // One character that cannot be mapped drops the whole text, so the 'a' before it does not
    // arrive either.
    EXPECT_TRUE(Chars().empty());
}

TEST_F(Keys, UnhandledKeysReachTheFrameWhichStartsMenuMode) {
    // A recording window takes the place of the menu bar. It carries the id FID_MENU, and the
    // frame's request to start menu mode lands in the log under its handle.
    HWND bar = WinCreateWindow(frame, "Logged", "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                               FID_MENU, nullptr, nullptr);
    auto menuModes = [&] {
        DispatchPending();
        int n = 0;
        for (const LoggedMessage& m : messageLog) {
            // The comparison counts as 0 or 1, so n is the number of start requests that reached
            // the bar.
            n += m.hwnd == bar && m.msg == MM_STARTMENUMODE;
        }
        messageLog.clear();
        return n;
    };
    HeadlessPress(0, PmKeyF10);
    EXPECT_EQ(menuModes(), 1); // on the key-down only
    HeadlessPress(0, PmKeyLeftAlt);
    EXPECT_EQ(menuModes(), 1);
    HeadlessKey(0, PmKeyLeftAlt, PmEventKeyDown);
    HeadlessPress(0, PmKeyX);
    HeadlessKey(0, PmKeyLeftAlt, PmEventKeyUp);
    HeadlessPress(0, PmKeyF9);
    // Neither Alt held around X nor F9 may start menu mode; both were scripted before this one
    // count.
    EXPECT_EQ(menuModes(), 0);
}

TEST_F(Keys, CloseButtonReachesTheClientUnlessTheFrameIsDisabled) {
    WinEnableWindow(frame, FALSE);
    // Enabling and disabling can send messages of their own, so they are dispatched and dropped
    // from the log before the input is scripted.
    DispatchPending();
    messageLog.clear();
    HeadlessCloseButton(0, frame);
    HeadlessPress(0, PmKeySpace);
    DispatchPending();
    EXPECT_TRUE(LoggedMessages(client).empty()); // input to a disabled frame is dropped

    WinEnableWindow(frame, TRUE);
    DispatchPending();
    messageLog.clear();
    HeadlessCloseButton(0, frame);
    QMSG q;
    // WM_QUIT ends the loop without being dispatched, so the client's log holds WM_CLOSE alone.
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) { // until the client's default posts WM_QUIT
        WinDispatchMsg(hab, &q);
    }
    EXPECT_EQ(LoggedMessages(client), (std::vector<ULONG>{WM_CLOSE}));
}

} // namespace
