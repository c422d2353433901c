// The journal's counts and sums per kind, however the kinds interleave.
#include <gtest/gtest.h>

#include "platform/core/Journal.h"

using namespace gr;

TEST(JournalTest, CountsAndSumsPerKindAcrossInterleavedEntriesAndClear) {
    Journal journal;
    journal.Record("win");
    journal.Record("gem-credited", 1, "landed");
    journal.Record("gems-spent", 6);
    journal.Record("gem-credited", 1);
    journal.Record("gems-spent", -2);
    journal.Record("win", 5);
    struct Case {
        const char* kind;
        int count;
        long long sum;
    };
    for (const Case& c : {Case{"win", 2, 5}, Case{"gem-credited", 2, 2}, Case{"gems-spent", 2, 4}, Case{"loss", 0, 0},
                          Case{"gem", 0, 0}}) {
        EXPECT_EQ(journal.Count(c.kind), c.count) << c.kind;
        EXPECT_EQ(journal.Sum(c.kind), c.sum) << c.kind;
    }
    ASSERT_EQ(journal.entries().size(), 6u);
    EXPECT_EQ(journal.entries()[1].text, "landed");
    journal.Clear();
    EXPECT_EQ(journal.Count("win"), 0);
    EXPECT_EQ(journal.Sum("gems-spent"), 0);
    journal.Record("win", 3);
    EXPECT_EQ(journal.Count("win"), 1);
    EXPECT_EQ(journal.Sum("win"), 3);
}
