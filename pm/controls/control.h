// Shared by the dialog controls and the dialog manager inside the layer.
#pragma once

#include "os2.h"
#include "text.h"

#include <cstdint>
#include <string>

// The look of dialogs: a pale grey ground, raised and sunken edges.
constexpr LONG DialogGround = 0xCCCCCC;
constexpr LONG DialogText = 0x000000;
constexpr LONG DialogLight = 0xFFFFFF;
constexpr LONG DialogShadow = 0x808080;
constexpr LONG DialogDark = 0x000000;
constexpr LONG EntryFieldGround = 0xFFFFFF;

// The window style a control was created with.
ULONG PmControlStyle(HWND hwnd);

// The font of a control's PP_FONTNAMESIZE (or its owner's), else the system font.
const PmFont* PmControlFont(HWND hwnd);
// The control's PP_FOREGROUNDCOLOR as 0xRRGGBB, else fallback.
LONG PmControlForeground(HWND hwnd, LONG fallback);
// The window's text.
std::string PmControlText(HWND hwnd);

// Drawing in RGB on a presentation space (LCOLF_RGB already set).
void PmFillBox(HPS hps, LONG left, LONG bottom, LONG right, LONG top, LONG rgb);
// A frame one pixel wide: topLeft colour on the top and left edges,
// bottomRight on the bottom and right edges.
void PmDrawEdge(HPS hps, const RECTL& rect, LONG topLeft, LONG bottomRight);
// A presentation space for painting, in RGB colours.
HPS PmBeginControlPaint(HWND hwnd);

// Forwards an input message that a control does not use to its owner.
MRESULT PmPassToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The window procedures of the three classes.
MRESULT PmStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PmButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PmEntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// WC_MENU (menu.cpp).
void PmRegisterMenuClass(HAB hab);
