// Dialog templates 2 (About), 300 (name entry), 400 (High Scores), and the
// boxes 500 (a save failed), 510 (the profile could not be read at start) and
// 520 (a damaged profile was set aside), in dialog units; controls in
// template order, which is also the tab order.
#include "data.h"

namespace {

constexpr USHORT CodePage = 437;
// Lies outside the range 0 to 0xFFFFFF, so that black, which is 0, can still be asked for as a
// colour.
constexpr LONG NoColour = -1;
constexpr LONG Red = 0xFF0000;

// Common to all the dialogs here; each template adds its own border style. WS_SAVEBITS has the
// screen under the dialog kept, to be put back when it closes.
constexpr ULONG DialogFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
// Carries BS_DEFAULT, so a template should hold only one such button, as each one here does. A
// second button needs a style without it.
constexpr ULONG PushButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;
// The DT_ flags share the style word with SS_TEXT and have meaning only for text controls. Because
// of DT_MNEMONIC, a "~" in a label's text marks the character after it instead of being shown.
constexpr ULONG Label = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_MNEMONIC;

// The numbers after the style are x, y, width and height, with y counted up from the bottom edge.
// The button at y 6 is therefore the lowest control although it comes first, and the title at 68
// stands above the version at 53.
const ControlTemplate AboutControls[] = {
    {WC_BUTTON, "OK", PushButton, 73, 6, 51, 14, DID_OK, "8.Helv", NoColour},
    {WC_STATIC, "#1", WS_VISIBLE | WS_GROUP | SS_ICON, 8, 55, 22, 16, IDC_ABOUT_ICON, nullptr,
     NoColour},
    {WC_STATIC, "Trilith", Label | DT_LEFT | DT_TOP, 41, 68, 137, 10, IDC_ABOUT_TITLE, "10.Helv",
     NoColour},
    {WC_STATIC, "Version 1.20", Label | DT_LEFT | DT_TOP, 41, 53, 137, 8, IDC_ABOUT_VERSION,
     "8.Helv", NoColour},
    {WC_STATIC, "Made by the Trilith developers", Label | DT_LEFT | DT_TOP, 40, 42, 140, 8,
     IDC_ABOUT_CREDIT1, "8.Helv", NoColour},
    {WC_STATIC, "Free to play, copy and change", Label | DT_LEFT | DT_TOP, 42, 31, 145, 8,
     IDC_ABOUT_CREDIT2, "8.Helv", NoColour},
};

// The entry field comes before the button so that it is the first tab stop. It is centred on 48 +
// 128 / 2 = 112, half the dialog's width of 224, and so is the prompt, at 58 + 108 / 2. Changing
// the width means moving both.
const ControlTemplate NameControls[] = {
    {WC_STATIC, "Your Score is", Label | DT_CENTER, 12, 65, 90, 9, IDC_NAME_SCORE_LABEL, "12.Helv",
     NoColour},
    {WC_STATIC, "", Label | DT_LEFT, 125, 65, 87, 8, IDC_NAME_SCORE, "10.Courier", Red},
    {WC_STATIC, "Enter Your Name", Label | DT_CENTER, 58, 49, 108, 8, IDC_NAME_PROMPT, "8.Helv",
     NoColour},
    {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN,
     48, 34, 128, 8, IDC_NAME_ENTRY, "10.Helv", NoColour},
    {WC_BUTTON, "Yeah!", PushButton, 87, 6, 51, 14, DID_OK, "8.Helv", NoColour},
};

// A rank is its name and its score on one line. Rank 0 is red and framed by
// the group box, so it stands apart from the others.
// clang-format off
#define RANK(r, y, colour)                                                                    \
    {WC_STATIC, "", Label | DT_LEFT, 20, y, 121, 8, IDC_SCORES_NAME0 + r, "8.Helv", colour},   \
    {WC_STATIC, "", Label | DT_RIGHT, 145, y, 49, 8, IDC_SCORES_SCORE0 + r, "8.Courier", colour}
// clang-format on

const ControlTemplate HighScoresControls[] = {
    {WC_STATIC, "", WS_VISIBLE | WS_GROUP | SS_GROUPBOX | DT_MNEMONIC, 13, 154, 187, 17,
     IDC_SCORES_GROUP, nullptr, NoColour},
    RANK(0, 156, Red),
    RANK(1, 137, NoColour),
    RANK(2, 124, NoColour),
    RANK(3, 111, NoColour),
    RANK(4, 98, NoColour),
    RANK(5, 85, NoColour),
    RANK(6, 72, NoColour),
    RANK(7, 59, NoColour),
    RANK(8, 46, NoColour),
    RANK(9, 33, NoColour),
    {WC_BUTTON, "OK", PushButton, 81, 9, 51, 14, DID_OK, "8.Helv", NoColour},
};

#undef RANK

// Each box says what happened, the reason or the file in red (set when the
// box opens), and what follows.
// clang-format off
#define NOTICE(what, after)                                                                   \
    {WC_STATIC, what, Label | DT_LEFT | DT_TOP, 8, 58, 200, 8, IDC_NOTICE_LABEL, "8.Helv",     \
     NoColour},                                                                               \
    {WC_STATIC, "", Label | DT_LEFT | DT_TOP, 16, 46, 192, 8, IDC_NOTICE_TEXT, "8.Helv", Red}, \
    {WC_STATIC, after, Label | DT_LEFT | DT_TOP, 8, 32, 200, 8, IDC_NOTICE_AFTER, "8.Helv",    \
     NoColour},                                                                               \
    {WC_BUTTON, "OK", PushButton, 82, 6, 51, 14, DID_OK, "8.Helv", NoColour}
// clang-format on

const ControlTemplate NotSavedControls[] = {
    NOTICE("Your scores and settings could not be saved:",
           "They are kept, and saved with the next save that works."),
};

// All three boxes use the same control ids, so the same code can fill the red line of whichever
// box is open. Only the frame id tells the boxes apart.
const ControlTemplate NotReadControls[] = {
    NOTICE("Your scores and settings could not be read:",
           "The stored ones are kept; what you change is added."),
};

// The red line is indented by 8 units but ends where the others do, at 16 + 192 = 208. A longer
// text set there has no second line to run on to, as the control is 8 units high.
const ControlTemplate SetAsideControls[] = {
    NOTICE("Trilith.INI could not be read, and was kept as:",
           "The game goes on with new, empty tables."),
};

#undef NOTICE

// Takes the length from the array's type, so a count follows when a control is added or removed. A
// plain pointer doesn't compile here, which rules out a wrong count.
template <int N>
constexpr int CountOf(const ControlTemplate (&)[N]) {
    return N;
}

} // namespace

// A const at namespace scope is local to its source unless declared extern before; the declaration
// in data.h is what lets other sources link to this one. The template points to its controls
// without holding them, so the array must have static storage.
const DialogTemplate AboutDialog = {
    .codePage = CodePage,
    .id = IDC_ABOUT_FRAME,
    .title = "About",
    .style = DialogFrame | FS_BORDER,
    .frameFlags = FCF_TITLEBAR | FCF_SYSMENU,
    .x = 60,
    .y = 65,
    .cx = 195,
    .cy = 87,
    .controls = AboutControls,
    .count = CountOf(AboutControls),
};

// There is no FCF_SYSMENU here, unlike in the About and High Scores dialogs, so the title bar has
// no system menu to close the dialog from. The one button, with DID_OK, is the way out that the
// template offers.
const DialogTemplate NameDialog = {
    .codePage = CodePage,
    .id = IDC_NAME_FRAME,
    .title = "Congratulations",
    .style = DialogFrame | FS_DLGBORDER,
    .frameFlags = FCF_TITLEBAR,
    .x = 94,
    .y = 62,
    .cx = 224,
    .cy = 88,
    .controls = NameControls,
    .count = CountOf(NameControls),
};

// Ranks 1 to 9 are 13 units apart, from 137 down to 33; rank 0 is 19 above rank 1 to leave room
// for its frame, which spans 154 to 171 around the text at 156 to 164. Control ids are formed by
// adding the rank to IDC_SCORES_NAME0 and IDC_SCORES_SCORE0, so each must begin a run of ten free
// ids.
const DialogTemplate HighScoresDialog = {
    .codePage = CodePage,
    .id = IDC_SCORES_FRAME,
    .title = "High Scores",
    .style = DialogFrame | FS_DLGBORDER,
    .frameFlags = FCF_TITLEBAR | FCF_SYSMENU,
    .x = 41,
    .y = 11,
    .cx = 212,
    .cy = 179,
    .controls = HighScoresControls,
    .count = CountOf(HighScoresControls),
};

// The boxes: one size, over the main window.
constexpr DialogTemplate Notice(USHORT id, PCSZ title, const ControlTemplate (&controls)[4]) {
    // The parameter accepts only arrays of exactly four controls, the number that NOTICE expands
    // to; a control added there means changing it too. The width of 216 leaves 8 units on both
    // sides of the 200-unit labels.
    return DialogTemplate{
        .codePage = CodePage,
        .id = id,
        .title = title,
        .style = DialogFrame | FS_DLGBORDER,
        .frameFlags = FCF_TITLEBAR,
        .x = 40,
        .y = 60,
        .cx = 216,
        .cy = 80,
        .controls = controls,
        .count = CountOf(controls),
    };
}

const DialogTemplate NotSavedDialog =
    Notice(IDC_NOT_SAVED_FRAME, "Scores not saved", NotSavedControls);
const DialogTemplate NotReadDialog = Notice(IDC_NOT_READ_FRAME, "Scores not read", NotReadControls);
const DialogTemplate SetAsideDialog =
    Notice(IDC_SET_ASIDE_FRAME, "Scores set aside", SetAsideControls);
