#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// The store's warnings, into a log the test reads.
SettingsStore::WarningSink Into(Log& log) {
    return [&log](const std::string& text) { log.Warning(text); };
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file through a connection of its own.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of a query, as text ("" when none).
std::string RawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
            sqlite3_column_text(stmt, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gr-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/settings.db";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    int Warnings() const {
        int n = 0;
        for (const auto& line : log.lines())
            if (line.kind == LogLine::Kind::Warning) ++n;
        return n;
    }
    // True when some warning contains every one of the pieces.
    bool WarnedAbout(std::initializer_list<std::string> pieces) const {
        for (const auto& line : log.lines()) {
            if (line.kind != LogLine::Kind::Warning) continue;
            bool all = true;
            for (const auto& p : pieces) all = all && line.text.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::string dir, path;
    Log log;
};

TEST_F(SettingsStoreTest, IntsAndTextsSurviveAReopen) {
    {
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        store.SetInt("level", 12);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("currPlayer", "ninja");
        store.SetString("empty", "");
        store.SetString("unicode", "k\xC3\xA4se \xE2\x9C\x93");
        store.SetString("nul", std::string("a\0b", 3));
        store.SetInt("gem", 1);
        store.SetInt("gem", 40);  // the last write wins
        EXPECT_EQ(store.GetInt("level"), 12);  // readable before the save
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 12);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt("gem"), 40);
    EXPECT_EQ(store.GetString("currPlayer"), "ninja");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("unicode"), "k\xC3\xA4se \xE2\x9C\x93");
    EXPECT_EQ(store.GetString("nul"), std::string("a\0b", 3));
    std::vector<std::string> keys;
    for (const auto& e : store.All()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"currPlayer", "empty", "gem", "level", "max", "min", "nul", "unicode"}));
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(RawQuery(path, "PRAGMA journal_mode"), "wal");
}

TEST_F(SettingsStoreTest, ReadingTheOtherKindOrAMissingKeyGivesTheDefault) {
    {
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        store.SetInt("progress", 30);
        store.SetString("nxtPlayer", "robot");
        store.SetString("number", "12");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(store.GetString("progress", "none"), "none");
    }
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetString("progress", "none"), "none");
    EXPECT_EQ(store.GetInt("nxtPlayer", -1), -1);
    EXPECT_EQ(store.GetInt("number", 7), 7);  // a text is never read as a number
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    EXPECT_EQ(store.GetString("absent", "x"), "x");
    EXPECT_FALSE(store.HasKey("absent"));
}

TEST_F(SettingsStoreTest, ASecondStoreSeesOnlyCommittedValues) {
    SettingsStore writer(Into(log));
    ASSERT_TRUE(writer.Open(path));
    writer.SetInt("level", 3);
    ASSERT_TRUE(writer.Save());
    writer.SetInt("gem", 50);
    writer.SetInt("level", 4);
    {
        SettingsStore reader(Into(log));
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.GetInt("level"), 3);
        EXPECT_FALSE(reader.HasKey("gem"));
    }
    writer.SetString("level", "changed kind");
    ASSERT_TRUE(writer.Save());
    SettingsStore reader(Into(log));
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("gem"), 50);
    EXPECT_EQ(reader.GetString("level"), "changed kind");
    EXPECT_EQ(reader.GetInt("level", -1), -1);
}

TEST_F(SettingsStoreTest, DeletionsAreSavedLikeWrites) {
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
    {
        SettingsStore other(Into(log));
        ASSERT_TRUE(other.Open(path));
        EXPECT_FALSE(other.HasKey("a"));
        EXPECT_EQ(other.GetInt("c"), 3);
    }
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    {
        SettingsStore other(Into(log));  // not saved yet
        ASSERT_TRUE(other.Open(path));
        EXPECT_EQ(other.All().size(), 2u);
    }
    store.SetInt("d", 4);
    ASSERT_TRUE(store.Save());
    SettingsStore other(Into(log));
    ASSERT_TRUE(other.Open(path));
    ASSERT_EQ(other.All().size(), 1u);
    EXPECT_EQ(other.GetInt("d"), 4);
}

TEST_F(SettingsStoreTest, TheStoreAcrossProcesses) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store;
        if (!store.Open(path)) _exit(2);
        store.SetInt("level", 7);
        store.SetString("currPlayer", "knight");
        _exit(store.Save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 7);
    EXPECT_EQ(store.GetString("currPlayer"), "knight");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SettingsStoreTest, AKilledProcessLeavesOnlyWhatItSaved) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SettingsStore store;
        if (!store.Open(path)) _exit(2);
        store.SetInt("gem", 10);
        store.SetString("currPlayer", "knight");
        if (!store.Save()) _exit(1);
        store.SetInt("gem", 99);
        store.SetInt("level", 5);
        store.DeleteKey("currPlayer");
        char c = 'x';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("gem"), 10);
    EXPECT_EQ(store.GetString("currPlayer"), "knight");
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(Warnings(), 0);
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(SettingsStoreTest, AFileThatIsNoDatabaseIsKeptAsideAndReplaced) {
    const std::string garbage[] = {
        std::string(4096, 'z'),
        "hello",
        std::string("SQLite format 3\0", 16) + std::string(2000, '\x7f'),
    };
    int n = 0;
    for (const auto& bytes : garbage) {
        ++n;
        const std::string moved = path + ".damaged-" + std::to_string(n);
        WriteFile(path, bytes);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_TRUE(store.Open(path)) << n;
        EXPECT_TRUE(store.All().empty()) << n;
        EXPECT_TRUE(WarnedAbout({path, moved})) << n;
        EXPECT_EQ(ReadFile(moved), bytes) << n;  // the first free number each time
        store.SetInt("level", n);
        ASSERT_TRUE(store.Save()) << n;
        SettingsStore again(Into(log));
        ASSERT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetInt("level"), n);
    }
    EXPECT_FALSE(fs::exists(path + ".damaged-4"));
}

TEST_F(SettingsStoreTest, SideFilesOfADamagedStoreMoveWithIt) {
    WriteFile(path, std::string(1024, 'q'));
    WriteFile(path + "-wal", std::string(64, 'w'));
    WriteFile(path + ".damaged-1", "taken");
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(ReadFile(path + ".damaged-1"), "taken");
    EXPECT_EQ(ReadFile(path + ".damaged-2"), std::string(1024, 'q'));
    EXPECT_EQ(ReadFile(path + ".damaged-2-wal"), std::string(64, 'w'));
    EXPECT_TRUE(WarnedAbout({path, path + ".damaged-2"}));
    store.SetInt("gem", 3);
    EXPECT_TRUE(store.Save());
}

TEST_F(SettingsStoreTest, ATableOfAnotherShapeIsKeptAsideAndReplaced) {
    const char* schemas[] = {
        "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('level', '3');",
        "CREATE TABLE settings(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT);",
        "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT, extra TEXT);",
    };
    for (const char* schema : schemas) {
        fs::remove_all(dir);
        fs::create_directory(dir);
        RawExec(path, schema);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_TRUE(store.Open(path)) << schema;
        EXPECT_TRUE(WarnedAbout({path, path + ".damaged-1"})) << schema;
        // The old file is kept as it was.
        EXPECT_NE(RawQuery(path + ".damaged-1", "SELECT sql FROM sqlite_master WHERE name = 'settings'"), "")
            << schema;
        store.SetInt("level", 1);
        EXPECT_TRUE(store.Save()) << schema;
        EXPECT_EQ(RawQuery(path, "SELECT ivalue FROM settings WHERE key = 'level'"), "1") << schema;
    }
}

TEST_F(SettingsStoreTest, OddRowsMarkTheStoreDamaged) {
    const char* rows[] = {
        "INSERT INTO settings VALUES('level', 7, 1, NULL)",       // unknown kind
        "INSERT INTO settings VALUES('level', NULL, 1, NULL)",    // no kind
        "INSERT INTO settings VALUES(NULL, 0, 1, NULL)",          // no key
        "INSERT INTO settings VALUES('level', 0, NULL, NULL)",    // an integer without its value
        "INSERT INTO settings VALUES('name', 1, NULL, NULL)",     // a text without its value
    };
    for (const char* row : rows) {
        fs::remove_all(dir);
        fs::create_directory(dir);
        RawExec(path,
                std::string("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                            "INSERT INTO settings VALUES('gem', 0, 5, NULL);") +
                    row);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_TRUE(store.Open(path)) << row;
        EXPECT_TRUE(store.All().empty()) << row;
        EXPECT_TRUE(WarnedAbout({path, path + ".damaged-1"})) << row;
        EXPECT_EQ(RawQuery(path + ".damaged-1", "SELECT ivalue FROM settings WHERE key = 'gem'"), "5") << row;
    }
}

TEST_F(SettingsStoreTest, ValuesOfTheWrongTypeAreSkippedAndHugeOnesClamped) {
    {
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        store.SetInt("gem", 5);
        store.SetString("currPlayer", "ninja");
        ASSERT_TRUE(store.Save());
    }
    RawExec(path,
            "INSERT INTO settings VALUES('wordy', 0, 'abc', NULL);"
            "INSERT INTO settings VALUES('fraction', 0, 1.5, NULL);"
            "INSERT INTO settings VALUES('bytes', 1, NULL, X'0001');"
            "INSERT INTO settings VALUES('huge', 0, 5000000000, NULL);"
            "INSERT INTO settings VALUES('tiny', 0, -5000000000, NULL);");
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("gem"), 5);
    EXPECT_EQ(store.GetString("currPlayer"), "ninja");
    for (const char* skipped : {"wordy", "fraction", "bytes"}) {
        EXPECT_FALSE(store.HasKey(skipped)) << skipped;
        EXPECT_TRUE(WarnedAbout({path, std::string("\"") + skipped + "\""})) << skipped;
    }
    EXPECT_EQ(store.GetInt("huge"), INT_MAX);
    EXPECT_EQ(store.GetInt("tiny"), INT_MIN);
    EXPECT_TRUE(WarnedAbout({"\"huge\"", "5000000000"}));
    EXPECT_TRUE(WarnedAbout({"\"tiny\"", "-5000000000"}));
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(SettingsStoreTest, KeysAndValuesWithSqlTextAreStoredAsTheyAre) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE settings; --", "it's", "say \"hi\"", "%_*", "a); DELETE FROM settings; --", "",
    };
    {
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        int i = 0;
        for (const auto& key : keys) store.SetInt(key, ++i);
        store.SetString("value", "'); DROP TABLE settings; --");
        ASSERT_TRUE(store.Save());
        store.DeleteKey("' OR 1=1 --");  // deletes nothing else
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.All().size(), keys.size() + 1);
    int i = 0;
    for (const auto& key : keys) EXPECT_EQ(store.GetInt(key), ++i) << key;
    EXPECT_EQ(store.GetString("value"), "'); DROP TABLE settings; --");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReachedKeepsTheStoreInMemory) {
    fs::create_directory(dir + "/folder");
    const std::string unusable[] = {dir + "/missing/folder/settings.db", dir + "/folder"};
    for (const auto& where : unusable) {
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_FALSE(store.Open(where)) << where;
        EXPECT_TRUE(WarnedAbout({where, "memory"})) << where;
        store.SetInt("level", 2);
        EXPECT_EQ(store.GetInt("level"), 2);
        const int before = Warnings();
        EXPECT_FALSE(store.Save()) << where;
        EXPECT_FALSE(store.Save()) << where;
        EXPECT_EQ(Warnings(), before + 1) << where;  // told once, not on every save
        EXPECT_EQ(store.GetInt("level"), 2);
        EXPECT_FALSE(fs::exists(where + ".damaged-1")) << where;  // nothing damaged to move
    }
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_TRUE(fs::is_directory(dir + "/folder"));
}

TEST_F(SettingsStoreTest, AFailedSaveChangesNothingOnDiskAndKeepsTheValues) {
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a_old", 1);
    ASSERT_TRUE(store.Save());
    RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Changes apply in key order: the deletion runs, then the insert fails.
    store.DeleteKey("a_old");
    store.SetInt("b_new", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(WarnedAbout({path, "refused"}));
    EXPECT_EQ(store.GetInt("b_new"), 2);
    EXPECT_FALSE(store.HasKey("a_old"));
    EXPECT_EQ(RawQuery(path, "SELECT ivalue FROM settings WHERE key = 'a_old'"), "1");
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM settings"), "1");
    // The changes are still pending: the next save that can commit them does.
    RawExec(path, "DROP TRIGGER refuse;");
    EXPECT_TRUE(store.Save());
    SettingsStore other(Into(log));
    ASSERT_TRUE(other.Open(path));
    EXPECT_FALSE(other.HasKey("a_old"));
    EXPECT_EQ(other.GetInt("b_new"), 2);
}

}  // namespace
}  // namespace gr
