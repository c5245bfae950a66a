#include "dialog_layout.h"

#include "text.h"

namespace {

LONG Clamp(LONG value, LONG low, LONG high) {
    if (value > high) {
        value = high;
    }
    return value < low ? low : value;
}

bool IsEntryField(PCSZ windowClass) {
    return windowClass == WC_ENTRYFIELD;
}

} // namespace

RECTL PmDialogFrameRect(const DialogTemplate& dialog, POINTL ownerOrigin, LONG titleHeight,
                        LONG screenCx, LONG screenCy) {
    LONG cx = PmDialogUnitsToPixelsX(dialog.cx);
    LONG cy = PmDialogUnitsToPixelsY(dialog.cy) + titleHeight;
    LONG x = ownerOrigin.x + PmDialogUnitsToPixelsX(dialog.x);
    LONG y = ownerOrigin.y + PmDialogUnitsToPixelsY(dialog.y);
    // A dialog wider than the screen starts at its left edge; one taller
    // than it keeps its top (the title bar) on the screen.
    x = Clamp(x, 0, screenCx - cx);
    y = Clamp(y, 0, screenCy - cy);
    if (y + cy > screenCy) {
        y = screenCy - cy;
    }
    return RECTL{x, y, x + cx, y + cy};
}

RECTL PmDialogControlRect(const ControlTemplate& control) {
    // Edges from their own units, so that controls which meet in units meet
    // in pixels too.
    RECTL rect{PmDialogUnitsToPixelsX(control.x), PmDialogUnitsToPixelsY(control.y),
               PmDialogUnitsToPixelsX(control.x + control.cx),
               PmDialogUnitsToPixelsY(control.y + control.cy)};
    if (IsEntryField(control.windowClass) && (control.style & ES_MARGIN)) {
        rect.xLeft -= EntryFieldMargin;
        rect.yBottom -= EntryFieldMargin;
        rect.xRight += EntryFieldMargin;
        rect.yTop += EntryFieldMargin;
    }
    return rect;
}
