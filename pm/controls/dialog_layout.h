// Where a dialog and its controls go: template dialog units turned into
// pixels, the frame placed from its owner and kept on the screen.
#pragma once

#include "module_resources.h"

// The dialog frame's rectangle in desktop pixels: the template's x, y from
// ownerOrigin (the owner's lower-left corner on the desktop), its size the
// template's with the host's title strip (titleHeight pixels) on top, so that
// the whole template stays visible below it. Moved as little as needed to
// lie on a screen of screenCx by screenCy pixels; a dialog larger than the
// screen keeps its top-left corner, where the title bar is, on it.
RECTL PmDialogFrameRect(const DialogTemplate& dialog, POINTL ownerOrigin, LONG titleHeight,
                        LONG screenCx, LONG screenCy);

// A control's window rectangle in pixels of the dialog window, whose
// lower-left corner is the template's origin. An entry field with ES_MARGIN
// gets its border around the template rectangle, so the text keeps the
// template's room.
RECTL PmDialogControlRect(const ControlTemplate& control);

// Pixels that an ES_MARGIN entry field adds on each side for its border.
constexpr LONG EntryFieldMargin = 3;
