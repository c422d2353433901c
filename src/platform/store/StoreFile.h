#pragma once
// The SQLite file under the settings store: one table
//   settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)
// whose `kind` says which value column holds the value (0 an integer, 1 a text).
//
// A file is ours when its header carries gaterun's application id, or carries
// none (0) and every object of its schema belongs to the settings table (a
// store written before the id was set, or an empty file). Any other database
// belongs to another program: it is reported and never written.
//
// Opened for writing, the connection keeps the WAL journal with synchronous
// OFF and no automatic checkpoint: a commit is a write into the WAL, which a
// killed process cannot lose, and never waits for the disk. Making the WAL
// safe against power loss is the checkpointing thread's work (WalSyncer).
// Keys and values are always bound parameters, through statements prepared
// once when the file is opened.
#include <map>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gr {

class StoreFile {
public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

    // A change to commit: a key with its new value, or its deletion.
    struct Change {
        const std::string* key;
        const Value* value;  // nullptr: delete the key
    };

    enum class Status {
        Ok,
        Missing,      // no file there (reading only: nothing is created)
        NotWritable,  // the file could be read but cannot be written (read-only file or folder)
        Damaged,      // not a database, or a settings table of another shape
        Foreign,      // a database of another program
        Unreachable,  // it cannot be opened at all (no such folder, a folder in its place, no access)
    };

    // gaterun's application id in the database header ("gRun").
    static constexpr int kApplicationId = 0x6752756E;

    StoreFile() = default;
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens `path` to read and write, creating an empty store when there is no
    // file, and reads every row into `values`. Rows that cannot be read are
    // skipped, each described in `notes`. Ok leaves the file open; Damaged
    // leaves it open for MoveAside; anything else closes it, `why` saying what failed.
    Status OpenForWriting(const std::string& path, Values& values, std::vector<std::string>& notes, std::string& why);
    // Reads every row of the file at `path` like OpenForWriting, but creates,
    // moves and writes nothing (SQLite's own side files aside), and closes it again.
    static Status Read(const std::string& path, Values& values, std::vector<std::string>& notes, std::string& why);

    // Moves the open (damaged) file and its side files to "<path><suffix>N"
    // with the first free N, then closes it. False, with `error`, when it could not.
    bool MoveAside(const std::string& suffix, std::string& moved, std::string& error);

    // Commits the changes in one transaction, after deleting every row when
    // `clearAll`. False with `why` when it failed; the file is then as before.
    bool Commit(const std::vector<Change>& changes, bool clearAll, std::string& why);

    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Closes the file (making the last changes safe on disk first).
    void Close();

private:
    // Prepares the statements a commit uses, once.
    bool Prepare(std::string& why);
    // Runs a prepared statement to its end and readies it for the next use.
    bool Step(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    std::string error_;  // what the last failed step said
};

}  // namespace gr
