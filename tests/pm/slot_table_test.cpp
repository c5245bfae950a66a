#include "slot_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr LHANDLE Tag = 0x50000000;

TEST(SlotTable, AHandleFindsOnlyItsOwnObject) {
    PmSlotTable<int> table(Tag);
    const LHANDLE first = table.Take();
    ASSERT_NE(first, NULLHANDLE);
    EXPECT_EQ(first & 0xF0000000, Tag);
    *table.Find(first) = 7;
    const LHANDLE second = table.Take();
    EXPECT_NE(second & 0xFFFF, first & 0xFFFF); // a slot in use is not taken again
    EXPECT_EQ(*table.Find(first), 7);

    EXPECT_TRUE(table.Free(first));
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.Free(first)); // freed once only
    const LHANDLE reused = table.Take();
    EXPECT_EQ(reused & 0xFFFF, first & 0xFFFF); // the first free slot
    EXPECT_NE(reused, first);                   // with a new count
    EXPECT_EQ(table.Find(first), nullptr);
    ASSERT_NE(table.Find(reused), nullptr);
    EXPECT_EQ(*table.Find(reused), 7); // what the last user left, for the caller to set up

    // Another tag, a slot never made, and no handle find nothing.
    EXPECT_EQ(table.Find((reused & 0x0FFFFFFF) | 0x60000000), nullptr);
    EXPECT_EQ(table.Find(Tag | 0x0001FFFF), nullptr);
    EXPECT_EQ(table.Find(Tag | 0x00010002), nullptr); // just past the two slots made
    EXPECT_EQ(table.Find(NULLHANDLE), nullptr);
}

TEST(SlotTable, CountsOutliveFreeAll) {
    PmSlotTable<int> table(Tag);
    const LHANDLE before = table.Take();
    int live = 0;
    table.ForEach([&](LHANDLE handle, int&) { live += handle == before; });
    EXPECT_EQ(live, 1);
    table.FreeAll();
    EXPECT_EQ(table.Find(before), nullptr);
    int any = 0;
    table.ForEach([&](LHANDLE, int&) { ++any; });
    EXPECT_EQ(any, 0);
    const LHANDLE after = table.Take();
    EXPECT_NE(after, before);
    EXPECT_EQ(table.Find(before), nullptr);
}

// ForEach gives every slot in use, with its live handle, and no free one.
TEST(SlotTable, ForEachVisitsEverySlotInUse) {
    PmSlotTable<int> table(Tag);
    const LHANDLE handles[] = {table.Take(), table.Take(), table.Take(), table.Take()};
    table.Free(handles[1]);
    std::vector<LHANDLE> seen;
    table.ForEach([&](LHANDLE handle, int& object) {
        EXPECT_EQ(&object, table.Find(handle));
        seen.push_back(handle);
    });
    EXPECT_EQ(seen, (std::vector<LHANDLE>{handles[0], handles[2], handles[3]}));
}

// Twelve bits of count: a slot's handle comes back after 4096 uses, and not before.
TEST(SlotTable, TheCountWrapsAfter4096Uses) {
    PmSlotTable<int> table(Tag);
    const LHANDLE first = table.Take();
    LHANDLE h = first;
    for (int use = 1; use < 4096; ++use) {
        table.Free(h);
        h = table.Take();
        ASSERT_NE(h, first) << use;
    }
    table.Free(h);
    EXPECT_EQ(table.Take(), first);
}

TEST(SlotTable, FullTableGivesNoHandle) {
    PmSlotTable<char> table(Tag);
    for (size_t i = 0; i < PmSlotTable<char>::Limit; ++i) {
        ASSERT_NE(table.Take(), NULLHANDLE) << i;
    }
    EXPECT_EQ(table.Take(), NULLHANDLE);
}

} // namespace
