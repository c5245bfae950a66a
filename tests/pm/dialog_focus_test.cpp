#include "dialog_focus.h"

#include <gtest/gtest.h>

namespace {

constexpr ULONG Tab = WS_TABSTOP;
constexpr ULONG Group = WS_GROUP;

// The name dialog: three texts, the entry field, the button.
const PmDialogItem NameDialog[] = {
    {Group, 0}, {Group, 0}, {Group, 0}, {Tab | Group, 1}, {Tab, 1},
};

TEST(DialogFocus, FirstTabStopSkipsWhatCannotTakeTheFocus) {
    EXPECT_EQ(PmFirstTabStop(NameDialog, 5), 3);
    const PmDialogItem disabledField[] = {{Tab | Group, 0}, {Tab, 1}};
    EXPECT_EQ(PmFirstTabStop(disabledField, 2), 1);
    const PmDialogItem none[] = {{Group, 0}, {Group, 1}};
    EXPECT_EQ(PmFirstTabStop(none, 2), -1);
    EXPECT_EQ(PmFirstTabStop(nullptr, 0), -1);
}

TEST(DialogFocus, TabAndBacktabWrapOverTheTabStops) {
    struct Case {
        int current, forward, expected;
    };
    const Case cases[] = {
        {3, 1, 4}, {4, 1, 3}, {4, 0, 3}, {3, 0, 4}, {-1, 1, 3}, {-1, 0, 4}, {0, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PmNextTabStop(NameDialog, 5, c.current, c.forward), c.expected)
            << c.current << " " << c.forward;
    }
    // From no current control: the first tab stop forward, the last backward.
    const PmDialogItem buttons[] = {{Tab, 1}, {Group, 0}, {Tab, 1}};
    EXPECT_EQ(PmNextTabStop(buttons, 3, -1, 1), 0);
    EXPECT_EQ(PmNextTabStop(buttons, 3, -1, 0), 2);
    // A lone tab stop stays where it is; none at all gives -1.
    const PmDialogItem about[] = {{Tab, 1}, {Group, 0}, {Group, 0}};
    EXPECT_EQ(PmNextTabStop(about, 3, 0, 1), 0);
    const PmDialogItem none[] = {{Group, 0}};
    EXPECT_EQ(PmNextTabStop(none, 1, 0, 1), -1);
}

TEST(DialogFocus, ArrowsStayInsideTheGroup) {
    // Groups: {0, 1, 2} and {3, 4}; item 1 cannot take the focus.
    const PmDialogItem items[] = {
        {Tab | Group, 1}, {0, 0}, {0, 1}, {Tab | Group, 1}, {0, 1},
    };
    struct Case {
        int current, forward, expected;
    };
    const Case cases[] = {
        {0, 1, 2}, {2, 1, 0}, {0, 0, 2}, {2, 0, 0}, {3, 1, 4}, {4, 1, 3}, {4, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PmNextGroupItem(items, 5, c.current, c.forward), c.expected)
            << c.current << " " << c.forward;
    }
    // The first control starts a group even without WS_GROUP.
    const PmDialogItem ungrouped[] = {{Tab, 1}, {0, 1}, {Tab | Group, 1}};
    EXPECT_EQ(PmNextGroupItem(ungrouped, 3, 1, 1), 0);
    EXPECT_EQ(PmNextGroupItem(ungrouped, 3, 0, 0), 1);
    // In the name dialog the button's group starts at the entry field.
    EXPECT_EQ(PmNextGroupItem(NameDialog, 5, 4, 1), 3);
    // A control alone in its group keeps the focus; without a current
    // control there is no group to move in.
    EXPECT_EQ(PmNextGroupItem(NameDialog, 5, 2, 1), 2);
    EXPECT_EQ(PmNextGroupItem(NameDialog, 5, -1, 1), -1);
    EXPECT_EQ(PmNextGroupItem(NameDialog, 5, 5, 0), -1);
}

} // namespace
