/*
 * Exercises a SQLite-backed store of int and text settings from the outside: what it gives back,
 * what reaches the file and when, and how it treats files it cannot use. The fixture gives each
 * test an empty temporary folder, a path in it and a log that collects the stores' warnings. A
 * store's own getters also show changes that are not saved yet, so what is on disk is checked
 * through a second store, a raw SQLite connection or the bytes of the files. Raw connections and
 * plain writes also prepare odd or damaged files, which must happen before the store under test
 * opens the path.
 */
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
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SyncCountingVfs.h"
#include "platform/content/JsonText.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gr {
namespace {

namespace fs = std::filesystem;

// The store's warnings, into a log the test reads.
SettingsStore::WarningSink Into(Log& log) {
    // The sink keeps a reference to the log, so the log must outlive the store that warns through
    // it. The tests meet this by using the fixture's member, which outlives the stores local to a
    // test body.
    return [&log](const std::string& text) { log.Warning(text); };
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exactly as given, and truncation replaces whatever the path held
    // before. The stream closes at the end of the function, so the file is complete when the
    // caller opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file through a connection of its own.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates the file when it is missing, which is how tests make a database of their
    // own. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // SQLite leaves the message null on success, so it is replaced by an empty text before it is
    // streamed.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of a query, as text ("" when none).
std::string RawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    // Read-only, so asking about a missing file does not create it; the failed open simply gives
    // the empty result.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // A SQL NULL comes back as a null pointer and counts as no result. An empty answer can
        // therefore mean no row, NULL, an empty text or a failed query.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
            sqlite3_column_text(stmt, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The column text belongs to the statement, so it had to be copied into the result before
        // this call. The statement must be finalized before the connection can close.
        sqlite3_finalize(stmt);
    }
    // SQLite can hand out a connection even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return result;
}

// GoogleTest builds a new fixture object for each test, so neither the log nor the folder carries
// over from one test to the next.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gr-settings-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string has to be writable
        // and holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Only the name is set here. The file does not exist until a test or a store creates it.
        path = dir + "/settings.db";
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing, so a cleanup problem
        // cannot end the test run.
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
            // The pieces must all be in one log line; pieces spread over two warnings do not
            // match.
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
        // The inner scope destroys this store before the next one opens, so the values read below
        // can come only from the file.
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        store.SetInt("level", 12);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("currPlayer", "ninja");
        store.SetString("empty", "");
        // UTF-8 bytes written as escapes. A hex escape runs on while hex digits follow, so the
        // letter s and the closing quote are what end the escapes here.
        store.SetString("unicode", "k\xC3\xA4se \xE2\x9C\x93");
        // The length is given because a string built from the bare literal would stop at the zero
        // byte and hold just "a".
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
    // A stored empty text is a value, so the default must not replace it.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("unicode"), "k\xC3\xA4se \xE2\x9C\x93");
    EXPECT_EQ(store.GetString("nul"), std::string("a\0b", 3));
    std::vector<std::string> keys;
    for (const auto& e : store.All()) keys.push_back(e.key);
    // The keys are expected in sorted order, although they were set in another.
    EXPECT_EQ(keys, (std::vector<std::string>{"currPlayer", "empty", "gem", "level", "max", "min", "nul", "unicode"}));
    EXPECT_EQ(Warnings(), 0);
    // WAL mode is recorded in the database file, so a separate connection can see that the store
    // chose it.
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
        // The rule holds for the store that wrote the value as well as for one that loads it from
        // the file.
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
    // From here the writer holds gem 50 and level 4 in memory, while the file still has level 3
    // and no gem. The writer stays open, so the reader works beside a live connection.
    writer.SetInt("gem", 50);
    writer.SetInt("level", 4);
    {
        SettingsStore reader(Into(log));
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.GetInt("level"), 3);
        EXPECT_FALSE(reader.HasKey("gem"));
    }
    // A key has one value of one kind. Writing a text over the int replaces it, so the int getter
    // falls back to its default of -1 below.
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
    // Memory is emptied at once, but the file still holds b and c, since only the deletion of a
    // was saved. That is why the other store counts two.
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    {
        SettingsStore other(Into(log));  // not saved yet
        ASSERT_TRUE(other.Open(path));
        EXPECT_EQ(other.All().size(), 2u);
    }
    // The pending clear and this write go out in the same save, and their order matters: if the
    // clear ran last, d would be lost as well.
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
    // The child leaves through _exit, so it runs neither the rest of the test nor TearDown, which
    // would delete the folder the parent still needs. Destructors are skipped too, so the values
    // must be in the file when Save returns. Exit code 2 means the open failed and 1 the save.
    if (child == 0) {
        SettingsStore store;
        if (!store.Open(path)) _exit(2);
        store.SetInt("level", 7);
        store.SetString("currPlayer", "knight");
        _exit(store.Save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only when the child ended by itself, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("level"), 7);
    EXPECT_EQ(store.GetString("currPlayer"), "knight");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SettingsStoreTest, AKilledProcessLeavesOnlyWhatItSaved) {
    // The pipe tells the parent that the child has saved and then made its unsaved changes.
    // Without it the kill could arrive before the save.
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
        // pause returns after a handled signal, so the loop keeps the child alive, with its store
        // open, until it is killed.
        for (;;) pause();
    }
    // The parent gives up its own write end. If the child exits early, the read then sees the end
    // of the pipe and returns 0, instead of waiting forever.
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
    // The saved values are 10 and "knight". The later 99, the level and the deletion existed only
    // in the killed process's memory.
    EXPECT_EQ(store.GetInt("gem"), 10);
    EXPECT_EQ(store.GetString("currPlayer"), "knight");
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(Warnings(), 0);
    // Files left by a process that never closed its store must not be taken for damage.
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST_F(SettingsStoreTest, AFileThatIsNoDatabaseIsKeptAsideAndReplaced) {
    // Three kinds of damage: a full block without the SQLite header, a file shorter than any
    // header, and a correct 16-byte signature followed by nonsense.
    const std::string garbage[] = {
        std::string(4096, 'z'),
        "hello",
        std::string("SQLite format 3\0", 16) + std::string(2000, '\x7f'),
    };
    int n = 0;
    for (const auto& bytes : garbage) {
        ++n;
        const std::string moved = path + ".damaged-" + std::to_string(n);
        // Overwrites the working store of the previous round. The files moved aside earlier stay
        // in the folder, so the expected number grows with n.
        WriteFile(path, bytes);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_TRUE(store.Open(path)) << n;
        EXPECT_TRUE(store.All().empty()) << n;
        EXPECT_TRUE(WarnedAbout({path, moved})) << n;
        EXPECT_EQ(FileText(moved), bytes) << n;  // the first free number each time
        store.SetInt("level", n);
        ASSERT_TRUE(store.Save()) << n;
        SettingsStore again(Into(log));
        ASSERT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetInt("level"), n);
    }
    // Three rounds moved three files; reopening the replacements moved nothing more.
    EXPECT_FALSE(fs::exists(path + ".damaged-4"));
}

TEST_F(SettingsStoreTest, SideFilesOfADamagedStoreMoveWithIt) {
    WriteFile(path, std::string(1024, 'q'));
    // SQLite finds a write-ahead log by the database's name. Left behind, this one would sit
    // beside the new database, so it has to move too.
    WriteFile(path + "-wal", std::string(64, 'w'));
    WriteFile(path + ".damaged-1", "taken");
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(FileText(path + ".damaged-1"), "taken");
    EXPECT_EQ(FileText(path + ".damaged-2"), std::string(1024, 'q'));
    // The suffix goes after the new name, so the moved database and its log still belong together.
    EXPECT_EQ(FileText(path + ".damaged-2-wal"), std::string(64, 'w'));
    EXPECT_TRUE(WarnedAbout({path, path + ".damaged-2"}));
    store.SetInt("gem", 3);
    EXPECT_TRUE(store.Save());
}

TEST_F(SettingsStoreTest, ATableOfAnotherShapeIsKeptAsideAndReplaced) {
    // The first table has other columns, the second has the right columns but no primary key, and
    // the third has one column too many.
    const char* schemas[] = {
        "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('level', '3');",
        "CREATE TABLE settings(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT);",
        "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT, extra TEXT);",
    };
    for (const char* schema : schemas) {
        // Emptying the folder removes side files and earlier copies, so the expected number is 1
        // in every round.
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

TEST_F(SettingsStoreTest, ARowTheReaderDoesNotUnderstandIsNamedAndTheOtherKeysAreKept) {
    struct Case {
        const char* row;
        const char* named;  // what the warning says about it
    };
    // Each row goes into a table of the right shape. The key written as a blob literal stays a
    // blob, because a TEXT column does not convert blobs.
    const Case cases[] = {
        {"INSERT INTO settings VALUES('level', 7, 1, NULL)", "\"level\": its kind 7 is unknown"},
        {"INSERT INTO settings VALUES('level', NULL, 1, NULL)", "\"level\": it has no kind"},
        {"INSERT INTO settings VALUES(NULL, 0, 1, NULL)", "a row without a text key"},
        {"INSERT INTO settings VALUES(x'6c6576656c', 0, 1, NULL)", "a row without a text key"},
        {"INSERT INTO settings VALUES('level', 0, NULL, NULL)", "\"level\": it has no value"},
        {"INSERT INTO settings VALUES('name', 1, NULL, NULL)", "\"name\": it has no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fs::remove_all(dir);
        fs::create_directory(dir);
        // The columns lack NOT NULL so that the odd rows can be inserted at all; SQLite allows
        // NULL even in a TEXT primary key. Two good rows go in first to show that loading does not
        // stop at the odd one.
        RawExec(path,
                std::string("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                            "INSERT INTO settings VALUES('gem', 0, 5, NULL);"
                            "INSERT INTO settings VALUES('currPlayer', 1, NULL, 'ninja');") +
                    c.row);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("gem"), 5);
        EXPECT_EQ(store.GetString("currPlayer"), "ninja");
        EXPECT_EQ(store.All().size(), 2u);
        EXPECT_TRUE(WarnedAbout({path, c.named}));
        EXPECT_EQ(Warnings(), 1);
        // One odd row is no reason to replace the file, unlike a table of the wrong shape.
        EXPECT_FALSE(fs::exists(path + ".damaged-1"));
        // Saving other keys leaves the odd rows as they were.
        store.SetInt("progress", 40);
        ASSERT_TRUE(store.Save());
        // The two good rows, the odd one and the new key make four, so saving neither rewrote nor
        // dropped the row that was skipped.
        EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM settings"), "4");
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
    // SQLite column types do not refuse values: 'abc' and 1.5 have no exact integer form and stay
    // text and real. The last two rows are proper integers beyond the range of int, so they are
    // clamped rather than skipped.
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
    // Quotes, comment marks, wildcards and an empty key would break or change a statement built by
    // joining texts. Their values are their positions, 1 to 6, so a mixed-up key shows in the
    // reads below.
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
        // No such key exists. Joined into the statement text, its condition would match every row.
        store.DeleteKey("' OR 1=1 --");  // deletes nothing else
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    // Six keys from the list and the one named "value".
    EXPECT_EQ(store.All().size(), keys.size() + 1);
    int i = 0;
    for (const auto& key : keys) EXPECT_EQ(store.GetInt(key), ++i) << key;
    EXPECT_EQ(store.GetString("value"), "'); DROP TABLE settings; --");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReachedKeepsTheStoreInMemory) {
    fs::create_directory(dir + "/folder");
    // One path lies under a folder that does not exist, the other is itself a folder, so neither
    // can be opened as a database file.
    const std::string unusable[] = {dir + "/missing/folder/settings.db", dir + "/folder"};
    for (const auto& where : unusable) {
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_FALSE(store.Open(where)) << where;
        EXPECT_TRUE(WarnedAbout({where, "memory"})) << where;
        store.SetInt("level", 2);
        EXPECT_EQ(store.GetInt("level"), 2);
        // Counted after Open, which has already warned once about the path.
        const int before = Warnings();
        EXPECT_FALSE(store.Save()) << where;
        EXPECT_FALSE(store.Save()) << where;
        EXPECT_EQ(Warnings(), before + 1) << where;  // told once, not on every save
        EXPECT_EQ(store.GetInt("level"), 2);
        EXPECT_FALSE(fs::exists(where + ".damaged-1")) << where;  // nothing damaged to move
    }
    // The store must not create missing parent folders to make room for its file.
    EXPECT_FALSE(fs::exists(dir + "/missing"));
    EXPECT_TRUE(fs::is_directory(dir + "/folder"));
}

TEST_F(SettingsStoreTest, AFailedSaveChangesNothingOnDiskAndKeepsTheValues) {
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a_old", 1);
    ASSERT_TRUE(store.Save());
    // The trigger makes each insert fail with a known message, which should turn up in both the
    // warning and the save error.
    RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Changes apply in the order they were made: the deletion runs, then the insert fails.
    store.DeleteKey("a_old");
    store.SetInt("b_new", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(WarnedAbout({path, "refused"}));
    EXPECT_NE(store.saveError().find("refused"), std::string::npos) << store.saveError();
    // The next change tries again; the failure that goes on is told once.
    const int told = Warnings();
    store.SetInt("c_new", 3);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Warnings(), told);
    EXPECT_FALSE(store.allSaved());
    EXPECT_EQ(store.GetInt("b_new"), 2);
    EXPECT_FALSE(store.HasKey("a_old"));
    // The deletion had already run inside the failed save, so finding the row here shows that the
    // whole transaction was rolled back. Memory and file now differ: a_old is gone from one and
    // present in the other.
    EXPECT_EQ(RawQuery(path, "SELECT ivalue FROM settings WHERE key = 'a_old'"), "1");
    EXPECT_EQ(RawQuery(path, "SELECT count(*) FROM settings"), "1");
    // The changes are still pending: the next save that can commit them does.
    RawExec(path, "DROP TRIGGER refuse;");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.saveError(), "");
    EXPECT_TRUE(store.allSaved());
    SettingsStore other(Into(log));
    ASSERT_TRUE(other.Open(path));
    EXPECT_FALSE(other.HasKey("a_old"));
    EXPECT_EQ(other.GetInt("b_new"), 2);
    EXPECT_EQ(other.GetInt("c_new"), 3);
}

TEST_F(SettingsStoreTest, SavesInABatchAreOneCommitAtItsEnd) {
    SettingsStore store(Into(log));
    ASSERT_TRUE(store.Open(path));
    store.SetInt("gem", 40);
    store.SetInt("bruiser", 2);
    ASSERT_TRUE(store.Save());
    // Taken after the first save, so the counts below cover only what the batches do.
    const uint64_t before = store.commits();
    // A purchase: the gems paid and the upgrade, each saved.
    store.BeginBatch();
    store.SetInt("gem", 28);
    // Inside a batch a save reports success without committing; the other store below still reads
    // 40 and 2.
    EXPECT_TRUE(store.Save());
    store.SetInt("bruiser", 3);
    EXPECT_TRUE(store.Save());
    {
        SettingsStore other(Into(log));
        ASSERT_TRUE(other.Open(path));
        EXPECT_EQ(other.GetInt("gem"), 40);
        EXPECT_EQ(other.GetInt("bruiser"), 2);
    }
    EXPECT_EQ(store.commits(), before);
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.commits(), before + 1);
    SettingsStore other(Into(log));
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("gem"), 28);
    EXPECT_EQ(other.GetInt("bruiser"), 3);
    // A batch without saves commits nothing, and Commit() does not wait for the batch.
    store.BeginBatch();
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.commits(), before + 1);
    store.BeginBatch();
    store.SetInt("level", 9);
    store.Save();
    // This commits the change at once, inside the open batch. EndBatch then has nothing left to
    // write, so the count rises by one and not by two.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(RawQuery(path, "SELECT ivalue FROM settings WHERE key = 'level'"), "9");
    EXPECT_TRUE(store.EndBatch());
    EXPECT_EQ(store.commits(), before + 2);
}

// A component that saves twice every frame, the way gems landing do.
class Saver : public Component {
    GR_COMPONENT(Saver, 0)
public:
    // Counts the updates and is also the value written, so both keys should end up equal to the
    // number of frames.
    int frames = 0;
    void OnUpdate() override {
        ++frames;
        store().SetInt("gem", frames);
        store().Save();
        store().SetInt("landed", frames);
        store().Save();
    }
};

TEST_F(SettingsStoreTest, AFramesSavesAreOneCommitThatNeverWaitsForTheDisk) {
    // Declared before the engine, so it exists when the store opens its file and is destroyed
    // after the engine.
    test::SyncCountingVfs vfs;
    Engine engine;
    ASSERT_TRUE(engine.store().Open(path));
    auto* saver = engine.CreateObject("Saver")->AddComponent<Saver>();
    engine.Frame(1.0 / 60);  // the first frame starts the component
    // The counters are read after the opening and the first frame, so their writes and syncs do
    // not count.
    const int syncsBefore = vfs.ownThreadSyncs();
    const int writesBefore = vfs.ownThreadWrites();
    const uint64_t commitsBefore = engine.store().commits();
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(vfs.ownThreadSyncs() - syncsBefore, 0);
    EXPECT_GT(vfs.ownThreadWrites() - writesBefore, 0);  // the commits went through the counting
    // Thirty frames with two saves each make 60 calls to Save but only 30 commits.
    EXPECT_EQ(engine.store().commits() - commitsBefore, 30u);
    // The starting frame already ran one update, so 1 + 30 gives 31.
    EXPECT_EQ(saver->frames, 31);
    // The syncing thread makes them safe on disk.
    engine.store().WaitSynced();
    EXPECT_GT(vfs.otherThreadSyncs(), 0);
    EXPECT_GT(engine.store().checkpoints(), 0u);
    SettingsStore other(Into(log));
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("gem"), 31);
    EXPECT_EQ(other.GetInt("landed"), 31);
}

// What is in the data folder: every file's name and bytes.
std::map<std::string, std::string> Folder(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Directory order is unspecified; the map sorts by name, so two snapshots can be compared
    // directly.
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = FileText(entry.path());
    return files;
}

TEST_F(SettingsStoreTest, ReadingOnlyChangesNothingAndSaysWhatIsWrong) {
    struct Case {
        const char* name;
        // Runs only after the folder has been emptied, so each case starts from nothing.
        std::function<void()> make;  // makes the file at `path`
        const char* problem;         // a piece of what the reader is told
    };
    const Case cases[] = {
        {"no file", [] {}, "no store file"},
        {"bytes of no database", [&] { WriteFile(path, std::string(3000, '\x7f')); }, "is damaged"},
        {"a table of another shape",
         [&] { RawExec(path, "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('level', '3');"); },
         "is damaged"},
        {"another program's tables",
         [&] { RawExec(path, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos VALUES(1, 'x');"); },
         "table \"photos\""},
        {"another program's id",
         [&] {
             RawExec(path, "PRAGMA application_id=1234; CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, "
                           "ivalue INTEGER, svalue TEXT);");
         },
         "another application (id 1234)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make();
        // The snapshot covers the whole folder, so a side file left by the reader would show up as
        // well as a changed byte.
        const auto before = Folder(dir);
        log.Clear();
        SettingsStore store(Into(log));
        std::string problem;
        EXPECT_FALSE(store.OpenForReading(path, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(store.All().empty());
        // The value is accepted in memory, but the save must fail and leave the folder as it was.
        store.SetInt("level", 1);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(Folder(dir), before);
    }
    // A sound store reads, and still saves nothing.
    fs::remove_all(dir);
    fs::create_directory(dir);
    {
        SettingsStore writer(Into(log));
        ASSERT_TRUE(writer.Open(path));
        writer.SetInt("level", 7);
        ASSERT_TRUE(writer.Save());
    }
    SettingsStore store(Into(log));
    std::string problem;
    ASSERT_TRUE(store.OpenForReading(path, problem)) << problem;
    EXPECT_EQ(store.GetInt("level"), 7);
    // The change stays in memory: the save is refused with an error text, and the file keeps 7.
    store.SetInt("level", 8);
    EXPECT_FALSE(store.Save());
    EXPECT_NE(store.saveError(), "");
    EXPECT_EQ(RawQuery(path, "SELECT ivalue FROM settings WHERE key = 'level'"), "7");
}

TEST_F(SettingsStoreTest, AnotherProgramsDatabaseIsLeftAsItIs) {
    // Three signs of another owner: a foreign table alone, a foreign table beside a well-shaped
    // settings table, and a foreign application id without any table.
    const char* schemas[] = {
        "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos VALUES(1, 'x');",
        "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue INTEGER, svalue TEXT);"
        "CREATE TABLE photos(id INTEGER);",
        "PRAGMA application_id=1234;",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        fs::remove_all(dir);
        fs::create_directory(dir);
        RawExec(path, schema);
        const auto before = Folder(dir);
        log.Clear();
        SettingsStore store(Into(log));
        EXPECT_FALSE(store.Open(path));
        EXPECT_TRUE(WarnedAbout({path, "not a gaterun store", "left as it is"}));
        store.SetInt("level", 1);
        EXPECT_FALSE(store.Save());
        EXPECT_NE(store.saveError().find("not a gaterun store"), std::string::npos) << store.saveError();
        // Unlike a damaged file, this one is neither moved aside nor replaced, and nothing is
        // added beside it.
        EXPECT_EQ(Folder(dir), before);
    }
}

TEST_F(SettingsStoreTest, AStoreOfOursWithoutTheMarkGetsIt) {
    // As an earlier gaterun wrote it: the settings table, a trigger on it, no application id.
    RawExec(path,
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
            "CREATE TRIGGER keep AFTER INSERT ON settings BEGIN SELECT 1; END;"
            "INSERT INTO settings VALUES('level', 0, 4, NULL);");
    // SQLite reports 0 when no id was ever set, so the mark found after opening must come from the
    // store.
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), "0");
    {
        SettingsStore store(Into(log));
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("level"), 4);
    }
    // Nothing was set or saved, so opening alone writes the mark. The trigger on the settings
    // table did not make the file count as another program's.
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), std::to_string(StoreFile::kApplicationId));
    EXPECT_EQ(Warnings(), 0);
}

}  // namespace
}  // namespace gr
