#pragma once
// The persistent key-value settings store: integers and texts by key, kept in
// SQLite. Writes go to memory at once; Save() commits every pending change in
// one transaction (WAL journal, synchronous FULL). Keys and values are always
// bound parameters. A store file that cannot be read (not a database, a table
// of another shape, odd rows) is moved aside (kept, renamed "<file>.damaged-N"
// with its side files) and replaced by a fresh one, with a warning;
// a file that cannot be reached at all leaves the store in memory, with a
// warning: never a crash.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace gr {

class SettingsStore {
public:
    using Value = std::variant<int, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    // Warnings (a damaged file moved aside, a failed commit) go to `warn`, when given.
    using WarningSink = std::function<void(const std::string&)>;
    explicit SettingsStore(WarningSink warn = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store at `path` (its folder must exist), loading
    // every key into memory. Returns false only when no file could be used at
    // all; the store then keeps working in memory and says so.
    bool Open(const std::string& path);
    // A store that lives in memory only (tests, `--data` unset in tests).
    void OpenInMemory();

    // Reads; a key holding the other kind, or no key, gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;

    // Writes to memory; Save() makes them durable.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits pending writes in one transaction. Returns false (with a
    // warning) when the commit failed; the values stay in memory.
    bool Save();

    // Every key in key order.
    std::vector<Entry> All() const;
    const std::string& path() const { return path_; }

private:
    enum class OpenResult { Ok, Damaged, Unusable };
    // Opens the file, checks its table and loads it; `why` says what failed.
    OpenResult OpenFile(const std::string& path, std::string& why);
    // Reads every row into values_; Damaged when the table holds odd rows.
    OpenResult LoadAll(std::string& why);
    void Close();
    void Warn(const std::string& text) const;

    WarningSink warn_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::map<std::string, Value> values_;
    // Keys changed since the last Save(): the new value, or nullopt for a deletion.
    std::map<std::string, std::optional<Value>> pending_;
    bool clearAll_ = false;
    // No file by choice (OpenInMemory, never opened): Save() has nothing to do.
    bool memoryOnly_ = true;
    // Save() without a usable file warns once.
    bool warnedUnsaved_ = false;
};

}  // namespace gr
