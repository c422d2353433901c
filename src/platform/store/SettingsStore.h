#pragma once
// The persistent key-value settings store: integers and texts by key, kept in
// SQLite (StoreFile). Writes go to memory at once; Save() marks them for
// commit. Outside a batch the commit happens at once; inside one (the engine
// wraps every frame in a batch) every change saved during it is committed
// together when it ends, in one transaction, so a step that changes several
// keys is never half on disk. A commit writes into the WAL and never waits for
// the disk; a thread of the store's own (WalSyncer) makes it safe against
// power loss soon after. A killed process loses nothing that was committed.
//
// What goes wrong is said through the warning sink and never crashes:
// - a file that is damaged (not a database, a table of another shape) is
//   moved aside (kept, renamed "<file>.damaged-N" with its side files) and
//   replaced by a fresh one;
// - a database of another program is left as it is, and nothing is saved;
// - a file that can be read but not written (a read-only file or folder) is
//   read, and nothing is saved;
// - a row that cannot be read is skipped and named; the other keys are kept;
// - a failed commit (a full disk) keeps the changes in memory and is tried
//   again with the next change; saveError() says why until one succeeds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/StoreFile.h"

namespace gr {

class WalSyncer;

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

    // Opens (or creates) the store at `path` for playing (its folder must
    // exist), loading every key into memory. Returns false when no file could
    // be used at all; the store then keeps working in memory and says so.
    bool Open(const std::string& path);
    // Loads the keys of the store at `path` without creating, moving or
    // writing anything; the store saves nothing afterwards. False, with the
    // `problem` (no file, damaged, another program's, out of reach), when it
    // could not be read.
    bool OpenForReading(const std::string& path, std::string& problem);
    // A store that lives in memory only (tests, tools).
    void OpenInMemory();

    // Reads; a key holding the other kind, or no key, gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    // True when the key holds a text (a reader that wants a number can say so).
    bool HoldsText(const std::string& key) const;

    // Writes to memory; Save() makes them durable.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Marks every change so far for commit, and commits it now unless a batch
    // is under way (then when the batch ends). False when the commit failed
    // or saving is impossible (with a warning the first time); the values
    // stay in memory either way.
    bool Save();
    // From here to the matching EndBatch, saves are committed together at
    // EndBatch, in one transaction. Batches nest; the outermost one commits.
    void BeginBatch();
    bool EndBatch();
    // Commits every change now, inside a batch too: before the world outside
    // the game hears of something the changes record (a reported win).
    bool Commit();

    // Why changes are not being saved ("" while every commit succeeds).
    const std::string& saveError() const { return saveError_; }
    // True when every change has been committed (or the store lives in memory by choice).
    bool allSaved() const { return memoryOnly_ || (pending_.empty() && !clearAll_); }
    // Blocks until every commit so far is safe against power loss (tests, tools).
    void WaitSynced();
    // Commits written so far, and checkpoints made by the syncing thread.
    uint64_t commits() const { return commits_; }
    uint64_t checkpoints() const;

    // Every key in key order.
    std::vector<Entry> All() const;
    const std::string& path() const { return path_; }

private:
    struct Slot {
        Value value;
        bool present = false;  // false: deleted, to be deleted on disk when pending
        bool pending = false;  // changed since the last commit
    };
    using Slots = std::map<std::string, Slot>;

    void Reset(const std::string& path, bool memoryOnly);
    void Load(StoreFile::Values& values, const std::vector<std::string>& notes);
    void Set(const std::string& key, Value value);
    // Opens the file for writing again after it could not be written.
    bool Reopen(std::string& why);
    void Failed(const std::string& why);
    void Close();
    void Warn(const std::string& text) const;

    WarningSink warn_;
    StoreFile file_;
    std::unique_ptr<WalSyncer> syncer_;
    std::string path_;
    Slots slots_;
    std::vector<Slots::value_type*> pending_;  // slots changed since the last commit
    std::vector<StoreFile::Change> changes_;   // reused by every commit
    bool clearAll_ = false;
    // No file by choice (OpenInMemory, never opened): saving has nothing to do.
    bool memoryOnly_ = true;
    // A file that must not be written (another program's, opened for reading).
    bool refused_ = false;
    bool dirty_ = false;  // Save() was called since the last commit
    int batchDepth_ = 0;
    std::string saveError_;
    bool warnedFailure_ = false;  // the current run of failures has been told
    uint64_t commits_ = 0;
    // Test hook: the process kills itself right after this commit (0: never).
    uint64_t killAfterCommit_ = 0;
};

}  // namespace gr
