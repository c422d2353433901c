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

// Readers that follow the journal by entry number read the same entries
// whether or not what they have seen was dropped; counts, sums and the
// latest value per kind outlive the entries.
TEST(JournalTest, NumberedReadersSeeTheSameEntriesAfterOlderOnesAreDropped) {
    Journal journal;
    journal.Record("win", 1);
    journal.Record("reward", 40, "12");
    const size_t reader = journal.recorded();
    journal.Record("gem-credited", 1);
    journal.Record("reward", 25, "9");
    ASSERT_EQ(journal.recorded(), 4u);

    journal.DropBefore(reader);
    EXPECT_EQ(journal.recorded(), 4u);
    ASSERT_EQ(journal.entries().size(), 2u);
    const auto unread = journal.Since(reader);
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0].kind, "gem-credited");
    EXPECT_EQ(unread[1].text, "9");
    EXPECT_EQ(journal.Since(0).size(), 2u);  // from a dropped number: what is kept
    EXPECT_TRUE(journal.Since(journal.recorded()).empty());
    EXPECT_EQ(journal.Count("reward"), 2);
    EXPECT_EQ(journal.Sum("reward"), 65);
    EXPECT_EQ(journal.Latest("reward"), 25);
    EXPECT_EQ(journal.Latest("loss"), 0);

    journal.DropBefore(1);  // older than what is already gone: nothing changes
    EXPECT_EQ(journal.entries().size(), 2u);
    journal.DropBefore(journal.recorded() + 5);  // beyond the end: all of it goes, numbering goes on
    EXPECT_TRUE(journal.entries().empty());
    journal.Record("loss");
    EXPECT_EQ(journal.recorded(), 5u);
    ASSERT_EQ(journal.Since(4).size(), 1u);
    EXPECT_EQ(journal.Since(4)[0].kind, "loss");
}
