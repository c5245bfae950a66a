#include "pm/controls/control_entry_text.h"

#include <algorithm>

int EntryFieldInsert(EntryFieldText& field, char c) {
    if (static_cast<int>(field.text.size()) >= field.limit) {
        return 0;
    }
    field.text.insert(field.text.begin() + field.cursor, c);
    ++field.cursor;
    return 1;
}

int EntryFieldApply(EntryFieldText& field, EntryFieldEdit edit) {
    const int length = static_cast<int>(field.text.size());
    const int before = field.cursor;
    switch (edit) {
        case EditLeft:
            field.cursor = std::max(0, field.cursor - 1);
            break;
        case EditRight:
            field.cursor = std::min(length, field.cursor + 1);
            break;
        case EditHome:
            field.cursor = 0;
            break;
        case EditEnd:
            field.cursor = length;
            break;
        case EditBackspace:
            if (field.cursor == 0) {
                return 0;
            }
            field.text.erase(--field.cursor, 1);
            return 1;
        case EditDelete:
            if (field.cursor == length) {
                return 0;
            }
            field.text.erase(field.cursor, 1);
            return 1;
    }
    return field.cursor != before;
}

void EntryFieldSetLimit(EntryFieldText& field, int limit) {
    field.limit = std::max(0, limit);
    if (static_cast<int>(field.text.size()) > field.limit) {
        field.text.resize(field.limit);
    }
    field.cursor = std::min(field.cursor, static_cast<int>(field.text.size()));
}

void EntryFieldScrollToCursor(EntryFieldText& field, const EntryFieldMeasure& measure,
                              int viewWidth) {
    const int cursorX = measure(field.text.c_str(), field.cursor);
    if (cursorX < field.scroll) {
        // Going back left, show a quarter of the view before the cursor.
        field.scroll = std::max(0, cursorX - viewWidth / 4);
    } else if (cursorX >= field.scroll + viewWidth) {
        field.scroll = cursorX - viewWidth + 1;
    }
    // Never leave empty room at the right while text is hidden at the left.
    const int textWidth = measure(field.text.c_str(), static_cast<int>(field.text.size()));
    field.scroll = std::max(0, std::min(field.scroll, textWidth - viewWidth + 1));
}
