// The data folder's lock as the game and `gaterun store set` take it: a
// folder held elsewhere is refused with the reason, one the system cannot lock
// is used unguarded with a warning, and a folder is free again once its holder
// has gone.
#include "app/DataFolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using gr::DataFolderLock;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { dir = gr::test::FreshDir("gr-lock"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DataFolderLockTest, TakeSaysWhatStandsInTheWay) {
    const std::string folder = dir.string();
    std::optional<DataFolderLock> holder(std::in_place);
    std::ostringstream heldErr;
    EXPECT_TRUE(holder->Take(folder, heldErr));
    EXPECT_EQ(heldErr.str(), "");

    // Each lock opens the folder anew, so a second one in this process stands for another process.
    DataFolderLock second;
    std::ostringstream inUseErr;
    EXPECT_FALSE(second.Take(folder, inUseErr));
    EXPECT_EQ(inUseErr.str(), "gaterun: the data folder \"" + folder +
                                  "\" is in use by another gaterun process; only one at a time may play or change "
                                  "its progress\n");

    // A folder that cannot be opened cannot be locked: the process goes on, warned.
    DataFolderLock unguarded;
    std::ostringstream unavailableErr;
    const std::string missing = (dir / "missing").string();
    EXPECT_TRUE(unguarded.Take(missing, unavailableErr));
    EXPECT_EQ(unavailableErr.str(),
              "gaterun: warning: cannot lock the data folder \"" + missing + "\" (No such file or directory)\n");

    // Once the holder has gone the folder is free.
    holder.reset();
    std::ostringstream freeErr;
    EXPECT_TRUE(second.Take(folder, freeErr));
    EXPECT_EQ(freeErr.str(), "");
}

}  // namespace
