/*
 * Edits a line of text owned by the caller, along with the cursor, limit and scroll in the state
 * passed beside it. Each edit brings the cursor inside the text before using it as an index, and
 * the int results tell the caller whether there is anything to store or repaint. Scrolling is a
 * separate step that reads the cursor without moving it, so it has to run after an edit, with the
 * current text, before the view is drawn.
 */
#include "control_entry_text.h"

#include <algorithm>

int PmEntryFieldCursor(const std::string& text, const PmEntryFieldState& field) {
    return std::clamp(field.cursor, 0, static_cast<int>(text.size()));
}

int PmEntryFieldInsert(std::string& text, PmEntryFieldState& field, char c) {
    return PmEntryFieldInsertText(text, field, std::string(1, c));
}

int PmEntryFieldInsertText(std::string& text, PmEntryFieldState& field, const std::string& insert) {
    field.cursor = PmEntryFieldCursor(text, field);
    // With a limit of 8 and 6 characters present, room is 2, so a paste of 5 inserts its first 2.
    // Text already over the limit gives 0, not a negative count.
    const int room = std::max(0, field.limit - static_cast<int>(text.size()));
    const int count = std::min(room, static_cast<int>(insert.size()));
    text.insert(static_cast<size_t>(field.cursor), insert, 0, static_cast<size_t>(count));
    field.cursor += count;
    return count;
}

int PmEntryFieldApply(std::string& text, PmEntryFieldState& field, PmEntryFieldEdit edit) {
    const int length = static_cast<int>(text.size());
    field.cursor = PmEntryFieldCursor(text, field);
    const int before = field.cursor;
    switch (edit) {
        case PmEditLeft:
            field.cursor = std::max(0, field.cursor - 1);
            break;
        case PmEditRight:
            field.cursor = std::min(length, field.cursor + 1);
            break;
        case PmEditHome:
            field.cursor = 0;
            break;
        case PmEditEnd:
            field.cursor = length;
            break;
        case PmEditBackspace:
            if (field.cursor == 0) {
                return 0;
            }
            // The cursor steps back first: in "abc" with the cursor at 2, "b" goes and the cursor
            // ends at 1.
            text.erase(static_cast<size_t>(--field.cursor), 1);
            return 1;
        case PmEditDelete:
            if (field.cursor == length) {
                return 0;
            }
            text.erase(static_cast<size_t>(field.cursor), 1);
            return 1;
    }
    // Moves count as a change only if the cursor ended elsewhere, so Left at 0 gives 0.
    return field.cursor != before;
}

void PmEntryFieldSetLimit(std::string& text, PmEntryFieldState& field, int limit) {
    field.limit = std::max(0, limit);
    if (static_cast<int>(text.size()) > field.limit) {
        text.resize(static_cast<size_t>(field.limit));
    }
    // Must follow the cut: a cursor at 7 in text cut to 4 characters becomes 4.
    field.cursor = PmEntryFieldCursor(text, field);
}

void PmEntryFieldScrollToCursor(const std::string& text, PmEntryFieldState& field,
                                const PmEntryFieldMeasure& measure, int viewWidth) {
    const int cursorX = measure(text.c_str(), PmEntryFieldCursor(text, field));
    if (cursorX < field.scroll) {
        // Going back left, show a quarter of the view before the cursor.
        field.scroll = std::max(0, cursorX - viewWidth / 4);
    } else if (cursorX >= field.scroll + viewWidth) {
        // In a view of 100, a cursor at 250 gives scroll 151 and so sits on the last column, 99.
        field.scroll = cursorX - viewWidth + 1;
    }
    // Never leave empty room at the right while text is hidden at the left.
    const int textWidth = measure(text.c_str(), static_cast<int>(text.size()));
    // Text 120 wide in a view of 100 scrolls at most 21, which keeps a column for the cursor at
    // the end; text 40 wide gives -59, raised to 0.
    field.scroll = std::max(0, std::min(field.scroll, textWidth - viewWidth + 1));
}
