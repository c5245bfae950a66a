// The program's three dialogs as they look on the headless host, written as
// PNG files beside the test, with the checks that keep them tidy: every
// control inside the dialog's visible body, no control over another, and
// the sample texts within their controls.
#include "headless.h"
#include "module_resources.h"
#include "module_table.h"
#include "os2.h"
#include "text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Sample texts: a full High Scores table and a played game's score.
const char* const Names[10] = {
    "Alexandra Konstantinopoulou",
    "Jos\x82 Mar\xa1"
    "a",
    "Wilhelmina",
    "Bartholomew",
    "Chen",
    "Mallory",
    "Ng",
    "Oswaldo",
    "Kim",
    "Zed",
};
// From seven digits down to one, so that the widest and the narrowest score are both laid out.
const char* const Scores[10] = {
    "1234567", "987654", "500000", "123456", "77777", "12345", "5000", "950", "40", "0",
};

// Serves all three dialogs in place of the program's own procedures, so the looks depend on the
// samples alone. FALSE from WM_INITDLG leaves the first focus to the dialog manager.
MRESULT SampleDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinSetDlgItemText(hwnd, IDC_NAME_SCORE, "1234567");
        WinSetDlgItemText(hwnd, IDC_NAME_ENTRY, "Alexandra");
        for (int r = 0; r < 10; ++r) {
            WinSetDlgItemText(hwnd, IDC_SCORES_NAME0 + r, Names[r]);
            WinSetDlgItemText(hwnd, IDC_SCORES_SCORE0 + r, Scores[r]);
        }
        return MRFROMLONG(FALSE);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// What is kept of a dialog once it is closed: the checks run after the windows are gone, so
// everything they need is copied here.
struct Shot {
    bool written = false;
    LONG width = 0, bodyTop = 0, border = 0; // the dialog's visible body
    struct Control {
        USHORT id;
        RECTL rect; // in the dialog
        ULONG style;
        bool isStatic;
        std::string text;
        const PmFont* font;
        int ink; // pixels shown in it that are not the dialog's ground
    };
    std::vector<Control> controls;
};

// WinDlgBox returns only when the dialog is dismissed, so the work is done in a callback that runs
// while the dialog waits for input: it measures the controls, writes the picture and then
// dismisses the dialog.
Shot RenderDialog(HWND owner, ULONG dialogId, const char* png) {
    Shot shot;
    // The program waits once everything is painted.
    HeadlessOnWait([&] {
        // A further wait after the shot was written must not add the controls again.
        if (shot.written) {
            return;
        }
        const HWND dialog = WinQueryActiveWindow(HWND_DESKTOP);
        // The program's dialogs have a title bar and a dialog border.
        RECTL r;
        // A window's own rectangle starts at 0, 0 in its bottom left corner, so xRight and yTop
        // are its width and height. The title bar is at the top and is taken off there.
        WinQueryWindowRect(dialog, &r);
        shot.width = r.xRight;
        shot.bodyTop = r.yTop - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
        shot.border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
        // Walks the children from the lowest in the z-order to the highest.
        for (HWND child = WinQueryWindow(dialog, QW_BOTTOM); child != NULLHANDLE;
             child = WinQueryWindow(child, QW_PREV)) {
            char text[64];
            WinQueryWindowText(child, sizeof text, text);
            char font[32] = "";
            ULONG found = 0;
            // Asks for the control's own font only. The length is 0 when it has none, and then the
            // system font is taken below; one byte is held back for the closing null.
            const ULONG n = WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof font - 1,
                                              font, QPF_NOINHERIT);
            font[n] = '\0';
            RECTL rect;
            WinQueryWindowRect(child, &rect);
            // Counted while the rectangle is still in the control's own coordinates, which
            // HeadlessPixel is given here; the mapping to the dialog comes after.
            int ink = 0;
            for (LONG y = 0; y < rect.yTop; ++y) {
                for (LONG x = 0; x < rect.xRight; ++x) {
                    ink += HeadlessPixel(child, x, y) != 0xCCCCCC;
                }
            }
            // A RECTL is laid out as two points, its corners, so both are mapped in one call.
            WinMapWindowPoints(child, dialog, (PPOINTL)&rect, 2);
            // A system class gives its name as a number sign and its number; #5 is WC_STATIC.
            char className[16];
            WinQueryClassName(child, sizeof className, className);
            shot.controls.push_back({WinQueryWindowUShort(child, QWS_ID), rect,
                                     WinQueryWindowULong(child, QWL_STYLE),
                                     std::strcmp(className, "#5") == 0, text,
                                     n ? PmOpenFont(font) : PmSystemFont(), ink});
        }
        // The picture has to be taken before the dismissal, which ends the dialog.
        shot.written = HeadlessWritePng(dialog, png);
        WinDismissDlg(dialog, DID_OK);
    });
    WinDlgBox(HWND_DESKTOP, owner, SampleDlgProc, NULLHANDLE, dialogId, nullptr);
    // The callback refers to this call's local shot, so it must be gone before the function
    // returns.
    HeadlessOnWait(nullptr);
    return shot;
}

// Right and top edges lie outside a rectangle, so neighbours that only touch do not overlap: one
// ending at x 20 and one starting at x 20 are apart.
bool Overlap(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// Shared edges count as inside.
bool Contains(const RECTL& outer, const RECTL& inner) {
    return outer.xLeft <= inner.xLeft && inner.xRight <= outer.xRight &&
           outer.yBottom <= inner.yBottom && inner.yTop <= outer.yTop;
}

class DialogLook : public ::testing::Test {
  protected:
    // The order matters: the anchor block comes before the queue, the queue before any window, and
    // the class before the frame whose client is made from it.
    void SetUp() override {
        HeadlessReset();
        InstallProgramResources();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "DialogLookOwner", WinDefWindowProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
        HWND client = NULLHANDLE;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DialogLookOwner", "Owner", 0,
                                   NULLHANDLE, 0, &client);
        WinSetWindowPos(frame, HWND_TOP, 200, 300, 400, 500,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    }
    // Takes down in the reverse order of SetUp.
    void TearDown() override {
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        HeadlessReset();
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND frame = NULLHANDLE;
};

TEST_F(DialogLook, TheProgramsDialogsAreTidy) {
    struct Case {
        ULONG id;
        const char* png;
        // The exact number, so that a control lost or added in a template is noticed; the High
        // Scores have ten names, ten scores and two more.
        size_t controls;
    };
    const Case cases[] = {
        {IDD_ABOUT, "dialog-about.png", 6},
        {IDD_NAME, "dialog-name.png", 5},
        {IDD_HIGHSCORES, "dialog-highscores.png", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        const Shot shot = RenderDialog(frame, c.id, c.png);
        EXPECT_TRUE(shot.written);
        ASSERT_EQ(shot.controls.size(), c.controls);
        // The area within the border and below the title bar: with a width of 200 and a border of
        // 4, x runs from 4 to 196.
        const RECTL body{shot.border, shot.border, shot.width - shot.border,
                         shot.bodyTop - shot.border};
        for (const Shot::Control& a : shot.controls) {
            SCOPED_TRACE(a.id);
            EXPECT_TRUE(Contains(body, a.rect));
            for (const Shot::Control& b : shot.controls) {
                // The low five bits of a static's style are its kind. A group box is meant to
                // surround other controls, so pairs with one are left out. The class is checked
                // too, because the same bits mean something else in a button.
                const bool framed = (a.style & 0x1F) == SS_GROUPBOX && a.isStatic;
                if (&a != &b && !framed && !((b.style & 0x1F) == SS_GROUPBOX && b.isStatic)) {
                    EXPECT_FALSE(Overlap(a.rect, b.rect)) << "with " << b.id;
                }
            }
            // Empty texts are passed over, since they have no width to fit and show no ink.
            if (a.isStatic && (a.style & 0x1F) == SS_TEXT && !a.text.empty()) {
                const PmFontMetrics m = PmQueryFontMetrics(a.font);
                EXPECT_LE(PmTextWidth(a.font, a.text.c_str(), (int)a.text.size()),
                          a.rect.xRight - a.rect.xLeft)
                    << a.text;
                EXPECT_LE(m.height, a.rect.yTop - a.rect.yBottom) << a.text;
                // Shown, not painted over by a neighbour such as a group box.
                EXPECT_GT(a.ink, 0) << a.text;
            }
        }
    }
}

} // namespace
