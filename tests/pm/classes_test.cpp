/*
 * Creates a parent of a registered class with a button and a static text in it, and asks PmIsClass
 * about each handle. The answer must be yes for the window's own system class alone, and no for
 * the desktop, the null handle and a window already destroyed.
 */
#include "classes.h"
#include "layer_fixture.h"

namespace {

using ClassTest = LayerTest;

TEST_F(ClassTest, AWindowIsOfItsOwnSystemClassOnly) {
    const HWND parent = WinCreateWindow(HWND_DESKTOP, "Logged", "", WS_VISIBLE, 0, 0, 50, 50,
                                        NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    const HWND button = WinCreateWindow(parent, WC_BUTTON, "OK", WS_VISIBLE, 0, 0, 20, 10, parent,
                                        HWND_TOP, DID_OK, nullptr, nullptr);
    const HWND text = WinCreateWindow(parent, WC_STATIC, "Name", WS_VISIBLE | SS_TEXT, 0, 20, 20,
                                      10, parent, HWND_TOP, 2, nullptr, nullptr);
    EXPECT_TRUE(PmIsClass(button, WC_BUTTON));
    EXPECT_FALSE(PmIsClass(button, WC_STATIC));
    EXPECT_TRUE(PmIsClass(text, WC_STATIC));
    EXPECT_FALSE(PmIsClass(text, WC_BUTTON));
    // A class registered by name is no system class; the desktop and no
    // window are of none.
    EXPECT_FALSE(PmIsClass(parent, WC_BUTTON));
    EXPECT_FALSE(PmIsClass(HWND_DESKTOP, WC_FRAME));
    EXPECT_FALSE(PmIsClass(NULLHANDLE, WC_BUTTON));
    // The handle value is kept after the window is gone, to show that it no longer counts as a
    // button.
    WinDestroyWindow(button);
    EXPECT_FALSE(PmIsClass(button, WC_BUTTON));
    WinDestroyWindow(parent);
}

} // namespace
