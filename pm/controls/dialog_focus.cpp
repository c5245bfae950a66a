/*
 * Searches the control array by index arithmetic modulo a length, the whole dialog's for Tab and
 * the group's for arrows, so wrapping needs no case of its own.
 */
#include "dialog_focus.h"

namespace {

bool IsTabStop(const PmDialogItem& item) {
    return item.canFocus && (item.style & WS_TABSTOP);
}

} // namespace

int PmFirstTabStop(const PmDialogItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        if (IsTabStop(items[i])) {
            return i;
        }
    }
    return -1;
}

int PmNextTabStop(const PmDialogItem* items, int count, int current, int forward) {
    if (count <= 0) {
        return -1;
    }
    // Adding count - 1 steps back without going negative: from 0 of 4, (0 + 3) % 4 is 3.
    const int step = forward ? 1 : count - 1;
    int i = current >= 0 ? current : (forward ? count - 1 : 0);
    for (int n = 0; n < count; ++n) {
        i = (i + step) % count;
        if (IsTabStop(items[i])) {
            return i;
        }
    }
    return -1;
}

int PmNextGroupItem(const PmDialogItem* items, int count, int current, int forward) {
    if (current < 0 || current >= count) {
        return -1;
    }
    int first = current;
    while (first > 0 && !(items[first].style & WS_GROUP)) {
        --first;
    }
    int end = current + 1;
    while (end < count && !(items[end].style & WS_GROUP)) {
        ++end;
    }
    const int size = end - first;
    for (int n = 1; n < size; ++n) {
        const int offset = forward ? n : size - n;
        // In a group from 2 to 4, going back from 2 gives offset 2 and index 2 + (0 + 2) % 3 = 4.
        const int i = first + (current - first + offset) % size;
        if (items[i].canFocus) {
            return i;
        }
    }
    return current;
}
