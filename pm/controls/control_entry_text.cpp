#include "pm/controls/control_entry_text.h"

#include <algorithm>

int EntryFieldCursor(const std::string& text, const EntryFieldState& field) {
    return std::clamp(field.cursor, 0, static_cast<int>(text.size()));
}

int EntryFieldInsert(std::string& text, EntryFieldState& field, char c) {
    return EntryFieldInsertText(text, field, std::string(1, c));
}

int EntryFieldInsertText(std::string& text, EntryFieldState& field, const std::string& insert) {
    field.cursor = EntryFieldCursor(text, field);
    const int room = std::max(0, field.limit - static_cast<int>(text.size()));
    const int count = std::min(room, static_cast<int>(insert.size()));
    text.insert(static_cast<size_t>(field.cursor), insert, 0, static_cast<size_t>(count));
    field.cursor += count;
    return count;
}

int EntryFieldApply(std::string& text, EntryFieldState& field, EntryFieldEdit edit) {
    const int length = static_cast<int>(text.size());
    field.cursor = EntryFieldCursor(text, field);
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
            text.erase(static_cast<size_t>(--field.cursor), 1);
            return 1;
        case EditDelete:
            if (field.cursor == length) {
                return 0;
            }
            text.erase(static_cast<size_t>(field.cursor), 1);
            return 1;
    }
    return field.cursor != before;
}

void EntryFieldSetLimit(std::string& text, EntryFieldState& field, int limit) {
    field.limit = std::max(0, limit);
    if (static_cast<int>(text.size()) > field.limit) {
        text.resize(static_cast<size_t>(field.limit));
    }
    field.cursor = EntryFieldCursor(text, field);
}

void EntryFieldScrollToCursor(const std::string& text, EntryFieldState& field,
                              const EntryFieldMeasure& measure, int viewWidth) {
    const int cursorX = measure(text.c_str(), EntryFieldCursor(text, field));
    if (cursorX < field.scroll) {
        // Going back left, show a quarter of the view before the cursor.
        field.scroll = std::max(0, cursorX - viewWidth / 4);
    } else if (cursorX >= field.scroll + viewWidth) {
        field.scroll = cursorX - viewWidth + 1;
    }
    // Never leave empty room at the right while text is hidden at the left.
    const int textWidth = measure(text.c_str(), static_cast<int>(text.size()));
    field.scroll = std::max(0, std::min(field.scroll, textWidth - viewWidth + 1));
}
