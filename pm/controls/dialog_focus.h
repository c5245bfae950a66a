// Which control of a dialog takes the focus: the first tab stop, Tab and
// Backtab over the tab stops, arrows within a group. Controls are given in
// template order; a group starts at a control with WS_GROUP (the first
// control always starts one) and runs up to the next such control.
#pragma once

#include "os2.h"

struct PmDialogItem {
    ULONG style;  // WS_TABSTOP, WS_GROUP
    int canFocus; // visible, enabled and a control that takes the focus
};

// The first control with WS_TABSTOP that can take the focus, else -1.
int PmFirstTabStop(const PmDialogItem* items, int count);
// From `current` to the next (forward 1) or previous (0) tab stop that can
// take the focus, wrapping round; -1 when there is none. A current of -1
// starts before the first control (forward) or after the last.
int PmNextTabStop(const PmDialogItem* items, int count, int current, int forward);
// The next or previous control in the group of `current` that can take the
// focus, wrapping round within the group; current itself when it is alone.
int PmNextGroupItem(const PmDialogItem* items, int count, int current, int forward);
