#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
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

// A prepared statement, finalized on scope exit.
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
    // data() is never null, so an empty text stays an empty text, not NULL.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool Taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves `path` and its side files to "<path>.damaged-N" with the first free N.
bool MoveAside(const std::string& path, std::string& moved, std::string& error) {
    namespace fs = std::filesystem;
    for (int n = 1; n < 100000; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        bool free = !Taken(target);
        for (const char* side : kSideFiles) free = free && !Taken(target + side);
        if (!free) continue;
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        for (const char* side : kSideFiles) {
            if (!Taken(path + side)) continue;
            fs::rename(path + side, target + side, ec);
            // A side file left behind would be replayed into the fresh store.
            if (ec && !fs::remove(path + side, ec)) {
                error = "cannot move or remove \"" + path + side + "\": " + ec.message();
                return false;
            }
        }
        moved = target;
        return true;
    }
    error = "no free name to move it to";
    return false;
}

}  // namespace

SettingsStore::SettingsStore(WarningSink warn) : warn_(std::move(warn)) {}

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Open(const std::string& path) {
    Close();
    values_.clear();
    pending_.clear();
    clearAll_ = false;
    memoryOnly_ = false;
    warnedUnsaved_ = false;
    path_ = path;
    if (path.empty()) {
        Warn("Settings store: no file given; keeping settings in memory only");
        return false;
    }

    std::string why;
    OpenResult result = OpenFile(path, why);
    if (result == OpenResult::Ok) return true;
    if (result == OpenResult::Unusable) {
        Close();
        // Whatever was read before the failure stays available.
        Warn("Settings store \"" + path + "\" cannot be used (" + why +
             "); keeping settings in memory only, changes will not be saved");
        return false;
    }

    values_.clear();
    // Moved while still open: closing would otherwise delete the side files
    // (a journal that may hold the only copy of something).
    std::string moved, error;
    const bool movedAside = MoveAside(path, moved, error);
    Close();
    if (!movedAside) {
        Warn("Settings store \"" + path + "\" is damaged (" + why + ") and could not be moved aside (" + error +
             "); keeping settings in memory only, changes will not be saved");
        return false;
    }
    std::string freshWhy;
    if (OpenFile(path, freshWhy) != OpenResult::Ok) {
        Close();
        values_.clear();
        Warn("Settings store \"" + path + "\" is damaged (" + why + "); moved it to \"" + moved +
             "\" but could not create a fresh store (" + freshWhy +
             "); keeping settings in memory only, changes will not be saved");
        return false;
    }
    Warn("Settings store \"" + path + "\" is damaged (" + why + "); moved it to \"" + moved +
         "\" and started a fresh store");
    return true;
}

void SettingsStore::OpenInMemory() {
    Close();
    values_.clear();
    pending_.clear();
    clearAll_ = false;
    memoryOnly_ = true;
    warnedUnsaved_ = false;
    path_.clear();
}

SettingsStore::OpenResult SettingsStore::OpenFile(const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    auto failed = [&](int code) {
        why = sqlite3_errmsg(db_);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unusable;
    };

    // The first read of the schema is where a file that is not a database shows.
    bool haveTable = false;
    {
        Statement info(db_, "PRAGMA table_info(settings)");
        if (!info.ok()) return failed(info.rc());
        std::vector<std::pair<std::string, int>> columns;  // name, position in the primary key
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
            columns.emplace_back(ColumnText(info.get(), 1), sqlite3_column_int(info.get(), 5));
        if (rc != SQLITE_DONE) return failed(rc);
        if (!columns.empty()) {
            const std::vector<std::pair<std::string, int>> expected = {
                {"key", 1}, {"kind", 0}, {"ivalue", 0}, {"svalue", 0}};
            if (columns != expected) {
                why = "its settings table has other columns";
                return OpenResult::Damaged;
            }
            haveTable = true;
        }
    }
    if (haveTable) {
        OpenResult loaded = LoadAll(why);
        if (loaded != OpenResult::Ok) return loaded;
    }

    {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.ok()) return failed(wal.rc());
        rc = sqlite3_step(wal.get());
        if (rc != SQLITE_ROW) return failed(rc);
        std::string mode = ColumnText(wal.get(), 0);
        if (mode != "wal")
            Warn("Settings store \"" + path + "\": the WAL journal is not available here; using \"" + mode +
                 "\"");
    }
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    if (!haveTable) {
        rc = sqlite3_exec(db_,
                          "CREATE TABLE IF NOT EXISTS settings("
                          "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::LoadAll(std::string& why) {
    Statement rows(db_, "SELECT key, kind, ivalue, svalue FROM settings");
    if (!rows.ok()) {
        why = sqlite3_errmsg(db_);
        return IsDamage(rows.rc()) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_stmt* s = rows.get();
    std::map<std::string, Value> loaded;
    std::vector<std::string> notes;  // told only when the whole table could be read
    const std::string where = "Settings store \"" + path_ + "\": ";
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            why = "a row has no text key";
            return OpenResult::Damaged;
        }
        std::string key = ColumnText(s, 0);
        const std::string named = "key \"" + key + "\"";
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            why = named + " has no kind";
            return OpenResult::Damaged;
        }
        const sqlite3_int64 kind = sqlite3_column_int64(s, 1);
        if (kind == kKindInt) {
            const int type = sqlite3_column_type(s, 2);
            if (type == SQLITE_NULL) {
                why = named + " has no value";
                return OpenResult::Damaged;
            }
            if (type != SQLITE_INTEGER) {
                notes.push_back(where + "skipped " + named + ": its value is not an integer");
                continue;
            }
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < INT_MIN || v > INT_MAX) {
                const sqlite3_int64 clamped = v < INT_MIN ? INT_MIN : INT_MAX;
                notes.push_back(where + named + " holds " + std::to_string(v) +
                                ", outside the 32-bit range; read as " + std::to_string(clamped));
                v = clamped;
            }
            loaded[key] = static_cast<int>(v);
        } else if (kind == kKindString) {
            const int type = sqlite3_column_type(s, 3);
            if (type == SQLITE_NULL) {
                why = named + " has no value";
                return OpenResult::Damaged;
            }
            if (type != SQLITE_TEXT) {
                notes.push_back(where + "skipped " + named + ": its value is not a text");
                continue;
            }
            loaded[key] = ColumnText(s, 3);
        } else {
            why = named + " has an unknown kind " + std::to_string(kind);
            return OpenResult::Damaged;
        }
    }
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    values_ = std::move(loaded);
    for (const auto& note : notes) Warn(note);
    return OpenResult::Ok;
}

void SettingsStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsStore::Warn(const std::string& text) const {
    if (warn_) warn_(text);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    pending_[key] = Value(value);
}

void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    pending_[key] = std::nullopt;
}

void SettingsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearAll_ = true;
}

bool SettingsStore::Save() {
    if (!db_) {
        if (memoryOnly_) {
            pending_.clear();
            clearAll_ = false;
            return true;
        }
        if (!warnedUnsaved_)
            Warn("Settings store \"" + path_ + "\" has no usable file; settings are not saved");
        warnedUnsaved_ = true;
        return false;
    }
    if (pending_.empty() && !clearAll_) return true;

    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && clearAll_) ok = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        Statement put(db_, "INSERT OR REPLACE INTO settings(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4)");
        Statement erase(db_, "DELETE FROM settings WHERE key = ?1");
        ok = put.ok() && erase.ok();
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            const auto& [key, change] = *it;
            sqlite3_stmt* s = change ? put.get() : erase.get();
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            BindText(s, 1, key);
            if (change) {
                if (const int* v = std::get_if<int>(&*change)) {
                    sqlite3_bind_int(s, 2, kKindInt);
                    sqlite3_bind_int(s, 3, *v);
                    sqlite3_bind_null(s, 4);
                } else {
                    sqlite3_bind_int(s, 2, kKindString);
                    sqlite3_bind_null(s, 3);
                    BindText(s, 4, std::get<std::string>(*change));
                }
            }
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Warn("Settings store \"" + path_ + "\": saving failed (" + error + "); the changes stay in memory");
        return false;
    }
    pending_.clear();
    clearAll_ = false;
    return true;
}

std::vector<SettingsStore::Entry> SettingsStore::All() const {
    std::vector<Entry> all;
    all.reserve(values_.size());
    for (const auto& [key, value] : values_) all.push_back({key, value});
    return all;
}

}  // namespace gr
