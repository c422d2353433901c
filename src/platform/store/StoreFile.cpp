#include "platform/store/StoreFile.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace gr {

namespace {

// The `kind` column: which value column holds the value.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// How long a write waits for another connection (another process) to finish.
constexpr int kBusyTimeoutMs = 2000;

// The file's side files SQLite keeps beside it; they travel with the file.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// A statement prepared for one use, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// True for the results that mean the file's contents are bad (not a database,
// corrupt, a schema we cannot use), as opposed to the file being out of reach.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // data() is never null, so an empty text stays an empty text, not NULL. The
    // text outlives the statement's use: it belongs to the store's map.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool Taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// "file:" URI of a path with every byte that could mean something in a URI escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

using Status = StoreFile::Status;

// A failed statement: damage when the contents are bad, else the file is out of reach.
Status Failed(sqlite3* db, int rc, std::string& why) {
    why = sqlite3_errmsg(db);
    return IsDamage(rc) ? Status::Damaged : Status::Unreachable;
}

// Whether the file is ours (see the header); `haveTable` and `applicationId` describe it.
Status CheckOwner(sqlite3* db, bool& haveTable, int& applicationId, std::string& why) {
    // The first read of the schema is where a file that is not a database shows.
    Statement objects(db, "SELECT type, name, tbl_name FROM sqlite_master");
    if (!objects.ok()) return Failed(db, objects.rc(), why);
    std::vector<std::string> others;
    haveTable = false;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const std::string type = ColumnText(objects.get(), 0), name = ColumnText(objects.get(), 1);
        if (name.rfind("sqlite_", 0) == 0) continue;  // SQLite's own bookkeeping
        if (ColumnText(objects.get(), 2) != "settings")
            others.push_back(type + " \"" + name + "\"");
        else if (type == "table")
            haveTable = true;
    }
    if (rc != SQLITE_DONE) return Failed(db, rc, why);

    Statement id(db, "PRAGMA application_id");
    if (!id.ok()) return Failed(db, id.rc(), why);
    if ((rc = sqlite3_step(id.get())) != SQLITE_ROW) return Failed(db, rc, why);
    applicationId = sqlite3_column_int(id.get(), 0);
    if (applicationId != 0 && applicationId != StoreFile::kApplicationId) {
        why = "its header names another application (id " + std::to_string(applicationId) + ")";
        return Status::Foreign;
    }
    if (applicationId == 0 && !others.empty()) {
        why = "it holds " + others.front() +
              (others.size() > 1 ? " and " + std::to_string(others.size() - 1) + " more" : std::string()) +
              ", which gaterun never writes";
        return Status::Foreign;
    }
    return Status::Ok;
}

// Whether an existing settings table has our columns.
Status CheckShape(sqlite3* db, std::string& why) {
    Statement info(db, "PRAGMA table_info(settings)");
    if (!info.ok()) return Failed(db, info.rc(), why);
    std::vector<std::pair<std::string, int>> columns;  // name, position in the primary key
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
        columns.emplace_back(ColumnText(info.get(), 1), sqlite3_column_int(info.get(), 5));
    if (rc != SQLITE_DONE) return Failed(db, rc, why);
    const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"kind", 0}, {"ivalue", 0}, {"svalue", 0}};
    if (columns != expected) {
        why = "its settings table has other columns";
        return Status::Damaged;
    }
    return Status::Ok;
}

// Reads every row it understands into `values`; each other row becomes a note.
Status LoadRows(sqlite3* db, StoreFile::Values& values, std::vector<std::string>& notes, std::string& why) {
    Statement rows(db, "SELECT key, kind, ivalue, svalue FROM settings");
    if (!rows.ok()) return Failed(db, rows.rc(), why);
    sqlite3_stmt* s = rows.get();
    StoreFile::Values loaded;
    std::vector<std::string> told;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            told.push_back("skipped a row without a text key");
            continue;
        }
        std::string key = ColumnText(s, 0);
        const std::string named = "key \"" + key + "\"";
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            told.push_back("skipped " + named + ": it has no kind");
            continue;
        }
        const sqlite3_int64 kind = sqlite3_column_int64(s, 1);
        const int column = kind == kKindInt ? 2 : 3;
        if (kind != kKindInt && kind != kKindString) {
            told.push_back("skipped " + named + ": its kind " + std::to_string(kind) + " is unknown");
            continue;
        }
        const int type = sqlite3_column_type(s, column);
        if (type == SQLITE_NULL) {
            told.push_back("skipped " + named + ": it has no value");
            continue;
        }
        if (kind == kKindString) {
            if (type != SQLITE_TEXT) {
                told.push_back("skipped " + named + ": its value is not a text");
                continue;
            }
            loaded[key] = ColumnText(s, column);
            continue;
        }
        if (type != SQLITE_INTEGER) {
            told.push_back("skipped " + named + ": its value is not an integer");
            continue;
        }
        sqlite3_int64 v = sqlite3_column_int64(s, column);
        if (v < INT_MIN || v > INT_MAX) {
            const sqlite3_int64 clamped = v < INT_MIN ? INT_MIN : INT_MAX;
            told.push_back(named + " holds " + std::to_string(v) + ", outside the 32-bit range; read as " +
                           std::to_string(clamped));
            v = clamped;
        }
        loaded[key] = static_cast<int>(v);
    }
    if (rc != SQLITE_DONE) return Failed(db, rc, why);
    values = std::move(loaded);
    notes.insert(notes.end(), told.begin(), told.end());
    return Status::Ok;
}

// Everything a reader checks on an open connection, then every row.
Status Inspect(sqlite3* db, StoreFile::Values& values, std::vector<std::string>& notes, std::string& why,
               bool& haveTable, int& applicationId) {
    Status s = CheckOwner(db, haveTable, applicationId, why);
    if (s == Status::Ok && haveTable) s = CheckShape(db, why);
    if (s == Status::Ok && haveTable) s = LoadRows(db, values, notes, why);
    if (s == Status::Ok && !haveTable) values.clear();
    return s;
}

sqlite3* Connect(const std::string& name, int flags, std::string& why) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

}  // namespace

StoreFile::~StoreFile() { Close(); }

StoreFile::Status StoreFile::OpenForWriting(const std::string& path, Values& values, std::vector<std::string>& notes,
                                            std::string& why) {
    Close();
    path_ = path;
    db_ = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (!db_) return Status::Unreachable;

    bool haveTable = false;
    int applicationId = 0;
    Status s = Inspect(db_, values, notes, why, haveTable, applicationId);
    if (s == Status::Damaged) return s;  // left open for MoveAside
    if (s != Status::Ok) {
        Close();
        return s;
    }
    // Anything that fails from here on is about writing.
    auto notWritable = [&](int rc) {
        why = sqlite3_errmsg(db_);
        if (IsDamage(rc)) return Status::Damaged;
        Close();
        return Status::NotWritable;
    };
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        Close();
        return Status::NotWritable;
    }
    {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.ok()) return notWritable(wal.rc());
        const int rc = sqlite3_step(wal.get());
        if (rc != SQLITE_ROW) return notWritable(rc);
        if (ColumnText(wal.get(), 0) != "wal") {
            why = "the WAL journal is not available here";
            Close();
            return Status::NotWritable;
        }
    }
    int rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return notWritable(rc);
    sqlite3_wal_autocheckpoint(db_, 0);
    if (!haveTable) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS settings("
            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) + ";COMMIT;";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    } else if (applicationId == 0) {
        // A store of ours from before the id: it gets its mark.
        rc = sqlite3_exec(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr, nullptr,
                          nullptr);
    }
    if (rc != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        const Status failed = notWritable(rc);
        why = error;
        return failed;
    }
    if (!Prepare(why)) {
        Close();
        return Status::NotWritable;
    }
    return Status::Ok;
}

StoreFile::Status StoreFile::Read(const std::string& path, Values& values, std::vector<std::string>& notes,
                                  std::string& why) {
    if (!Taken(path)) {
        why = "there is no such file";
        return Status::Missing;
    }
    bool haveTable = false;
    int applicationId = 0;
    auto inspect = [&](const std::string& name, int flags) {
        sqlite3* db = Connect(name, flags, why);
        if (!db) return Status::Unreachable;
        Status s = Inspect(db, values, notes, why, haveTable, applicationId);
        sqlite3_close_v2(db);
        return s;
    };
    Status s = inspect(path, SQLITE_OPEN_READONLY);
    // In a folder that cannot be written SQLite cannot make the side files it reads
    // through; without a WAL to replay, the file alone holds every committed change.
    if (s == Status::Unreachable && !Taken(path + "-wal"))
        s = inspect(FileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return s;
}

bool StoreFile::MoveAside(const std::string& suffix, std::string& moved, std::string& error) {
    namespace fs = std::filesystem;
    // Moved while still open: closing first would delete the side files (a
    // journal that may hold the only copy of something).
    bool done = false;
    for (int n = 1; n < 100000 && !done; ++n) {
        std::string target = path_ + suffix + std::to_string(n);
        bool free = !Taken(target);
        for (const char* side : kSideFiles) free = free && !Taken(target + side);
        if (!free) continue;
        std::error_code ec;
        fs::rename(path_, target, ec);
        if (ec) {
            error = ec.message();
            Close();
            return false;
        }
        for (const char* side : kSideFiles) {
            if (!Taken(path_ + side)) continue;
            fs::rename(path_ + side, target + side, ec);
            // A side file left behind would be replayed into the fresh store.
            if (ec && !fs::remove(path_ + side, ec)) {
                error = "cannot move or remove \"" + path_ + side + "\": " + ec.message();
                Close();
                return false;
            }
        }
        moved = target;
        done = true;
    }
    if (!done) error = "no free name to move it to";
    Close();
    return done;
}

bool StoreFile::Prepare(std::string& why) {
    struct Wanted {
        sqlite3_stmt** into;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&put_, "INSERT OR REPLACE INTO settings(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4)"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&clear_, "DELETE FROM settings"},
    };
    for (const Wanted& w : wanted) {
        if (sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.into, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

bool StoreFile::Step(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) error_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool StoreFile::Commit(const std::vector<Change>& changes, bool clearAll, std::string& why) {
    if (!db_) {
        why = "the store file is not open";
        return false;
    }
    bool ok = Step(begin_);
    if (ok && clearAll) ok = Step(clear_);
    for (size_t i = 0; ok && i < changes.size(); ++i) {
        const Change& change = changes[i];
        sqlite3_stmt* s = change.value ? put_ : erase_;
        BindText(s, 1, *change.key);
        if (const int* v = change.value ? std::get_if<int>(change.value) : nullptr) {
            sqlite3_bind_int(s, 2, kKindInt);
            sqlite3_bind_int(s, 3, *v);
            sqlite3_bind_null(s, 4);
        } else if (change.value) {
            sqlite3_bind_int(s, 2, kKindString);
            sqlite3_bind_null(s, 3);
            BindText(s, 4, std::get<std::string>(*change.value));
        }
        ok = Step(s);
    }
    if (ok) ok = Step(commit_);
    if (ok) return true;
    why = error_;
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    return false;
}

void StoreFile::Close() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &put_, &erase_, &clear_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (!db_) return;
    // Closing checkpoints what is left in the WAL: with the disk synced this time.
    if (sqlite3_db_readonly(db_, "main") == 0) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace gr
