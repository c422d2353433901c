/*
 * Keeps the settings in a sorted map in memory and writes only the changed ones to the file
 * through StoreFile. A setter or delete updates its slot at once and queues a pointer to it; Save
 * and EndBatch decide when Commit runs, and Commit empties the queue only after the file has
 * accepted the whole transaction. The opening methods start by resetting all of this except the
 * batch depth and the commit count. When no file is open, Commit tries to open it again, unless
 * the file has been marked as refused.
 */
#include "platform/store/SettingsStore.h"

#include <signal.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/store/WalSyncer.h"

namespace gr {

namespace {

// The kill tests' hook: a process whose environment holds this variable kills
// itself right after the store's commit of that number (1 = the first), the
// way a player's phone may end the game at any moment. Read once, when the
// store is made; the name is not one anybody sets by chance.
constexpr const char* kKillAfterCommitVariable = "GR_TEST_KILL_AFTER_COMMIT";

// The whole text must be a number: "3" gives 3, while "3x", "-1" or a number too large for 64 bits
// gives 0, which means never.
uint64_t KillAfterCommit() {
    const char* text = std::getenv(kKillAfterCommitVariable);
    uint64_t n = 0;
    if (!text) return 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, n);
    return ec == std::errc() && ptr == end ? n : 0;
}

}  // namespace

SettingsStore::SettingsStore(WarningSink warn)
    : warn_(std::move(warn)), syncer_(std::make_unique<WalSyncer>()), killAfterCommit_(KillAfterCommit()) {}

// Changes still pending are not committed here; they are gone unless Save, outside a batch, or
// Commit ran first.
SettingsStore::~SettingsStore() { Close(); }

// The queue holds pointers into the map, so both are emptied together. The batch depth is left
// alone: a store opened inside a batch still waits for the matching EndBatch.
void SettingsStore::Reset(const std::string& path, bool memoryOnly) {
    Close();
    slots_.clear();
    pending_.clear();
    clearAll_ = false;
    memoryOnly_ = memoryOnly;
    refused_ = false;
    dirty_ = false;
    saveError_.clear();
    warnedFailure_ = false;
    path_ = path;
}

bool SettingsStore::Open(const std::string& path) {
    Reset(path, false);
    const std::string where = "Settings store \"" + path + "\"";
    const std::string inMemory = "; keeping settings in memory only, changes will not be saved";
    if (path.empty()) {
        refused_ = true;
        saveError_ = "no store file was given";
        Warn("Settings store: no file given; keeping settings in memory only");
        return false;
    }

    StoreFile::Values values;
    std::vector<std::string> notes;
    std::string why;
    StoreFile::Status status = file_.OpenForWriting(path, values, notes, why);
    if (status == StoreFile::Status::Ok) {
        Load(values, notes);
        syncer_->Start(path);
        return true;
    }
    if (status == StoreFile::Status::Damaged) {
        std::string moved, error;
        // Needs the connection that a Damaged result leaves open. With "s.damaged-1" already
        // taken, the file becomes "s.damaged-2".
        if (!file_.MoveAside(".damaged-", moved, error)) {
            refused_ = true;
            saveError_ = "the store file is damaged and could not be moved aside";
            Warn(where + " is damaged (" + why + ") and could not be moved aside (" + error + ")" + inMemory);
            return false;
        }
        // Damage can also show after the rows were read, so what the old file gave is dropped.
        values.clear();
        notes.clear();
        std::string freshWhy;
        if (file_.OpenForWriting(path, values, notes, freshWhy) != StoreFile::Status::Ok) {
            // A second Damaged result would leave the connection open, and Commit would then write
            // through it. The file is not refused, so a later commit tries to open it again.
            file_.Close();
            saveError_ = "cannot write \"" + path + "\": " + freshWhy;
            Warn(where + " is damaged (" + why + "); moved it to \"" + moved + "\" but could not create a fresh store (" +
                 freshWhy + ")" + inMemory);
            return false;
        }
        syncer_->Start(path);
        Warn(where + " is damaged (" + why + "); moved it to \"" + moved + "\" and started a fresh store");
        return true;
    }
    if (status == StoreFile::Status::Foreign) {
        // Stops Reopen from ever trying this file, so later commits fail without touching it.
        refused_ = true;
        saveError_ = "\"" + path + "\" is not a gaterun store";
        Warn(where + " is not a gaterun store (" + why + "); it is left as it is" + inMemory);
        return false;
    }

    // The file cannot be written: what it holds can still be played.
    saveError_ = "cannot write \"" + path + "\": " + why;
    // The attempt to write may have read the rows before it failed, and reading appends to the
    // notes; without this each note would be told twice.
    values.clear();
    notes.clear();
    std::string readWhy;
    switch (StoreFile::Read(path, values, notes, readWhy)) {
        case StoreFile::Status::Ok:
            Load(values, notes);
            Warn(where + " can be read but not written (" + why +
                 "); playing the saved progress, changes will not be saved");
            // True although saveError_ is set. The next commit with changes tries again to open
            // the file for writing.
            return true;
        case StoreFile::Status::Damaged:
            refused_ = true;
            Warn(where + " is damaged (" + readWhy + ") and cannot be moved aside (" + why + ")" + inMemory);
            return false;
        case StoreFile::Status::Foreign:
            refused_ = true;
            saveError_ = "\"" + path + "\" is not a gaterun store";
            Warn(where + " is not a gaterun store (" + readWhy + "); it is left as it is" + inMemory);
            return false;
        default:
            Warn(where + " cannot be used (" + why + ")" + inMemory);
            return false;
    }
}

bool SettingsStore::OpenForReading(const std::string& path, std::string& problem) {
    Reset(path, false);
    // Set before reading, so that commits stay refused even when the read fails.
    refused_ = true;
    saveError_ = "the store was opened for reading only";
    StoreFile::Values values;
    std::vector<std::string> notes;
    std::string why;
    switch (StoreFile::Read(path, values, notes, why)) {
        case StoreFile::Status::Ok:
            Load(values, notes);
            return true;
        case StoreFile::Status::Missing:
            problem = "there is no store file \"" + path + "\"";
            return false;
        case StoreFile::Status::Damaged:
            problem = "the store \"" + path + "\" is damaged (" + why + ")";
            return false;
        case StoreFile::Status::Foreign:
            problem = "\"" + path + "\" is not a gaterun store (" + why + ")";
            return false;
        default:
            problem = "the store \"" + path + "\" cannot be read (" + why + ")";
            return false;
    }
}

void SettingsStore::OpenInMemory() { Reset("", true); }

// Takes the values out of the map it is given. The slots are not marked pending, so loaded values
// are not written back.
void SettingsStore::Load(StoreFile::Values& values, const std::vector<std::string>& notes) {
    for (auto& [key, value] : values) {
        Slot& slot = slots_[key];
        slot.value = std::move(value);
        slot.present = true;
    }
    for (const auto& note : notes) Warn("Settings store \"" + path_ + "\": " + note);
}

void SettingsStore::Close() {
    syncer_->Stop();
    file_.Close();
}

void SettingsStore::Warn(const std::string& text) const {
    if (warn_) warn_(text);
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = slots_.find(key);
    if (it == slots_.end() || !it->second.present) return defaultValue;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = slots_.find(key);
    if (it == slots_.end() || !it->second.present) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v ? *v : defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const {
    auto it = slots_.find(key);
    return it != slots_.end() && it->second.present;
}

bool SettingsStore::HoldsText(const std::string& key) const {
    auto it = slots_.find(key);
    return it != slots_.end() && it->second.present && std::holds_alternative<std::string>(it->second.value);
}

// A key is queued once however often it changes: setting it to 5 and then to 7 before a commit
// writes one row, with 7. An unchanged value is queued too.
void SettingsStore::Set(const std::string& key, Value value) {
    auto it = slots_.try_emplace(key).first;
    Slot& slot = it->second;
    slot.value = std::move(value);
    slot.present = true;
    if (!slot.pending) {
        slot.pending = true;
        // Map nodes do not move when others are inserted, so the pointer holds until slots_ is
        // cleared.
        pending_.push_back(&*it);
    }
}

void SettingsStore::SetInt(const std::string& key, int value) { Set(key, Value(value)); }

void SettingsStore::SetString(const std::string& key, const std::string& value) { Set(key, Value(value)); }

void SettingsStore::DeleteKey(const std::string& key) {
    auto it = slots_.find(key);
    // A key unknown in memory may still have a row in the file, for example one skipped on
    // loading, so the deletion is queued anyway.
    if (it == slots_.end()) it = slots_.try_emplace(key).first;
    Slot& slot = it->second;
    // The slot stays as a mark of the deletion; readers treat it as no key.
    slot.present = false;
    if (!slot.pending) {
        slot.pending = true;
        pending_.push_back(&*it);
    }
}

// Changes queued earlier can be dropped because the commit empties the table first. Keys set after
// this call are written after that, in the same transaction.
void SettingsStore::DeleteAll() {
    slots_.clear();
    pending_.clear();
    clearAll_ = true;
}

bool SettingsStore::Save() {
    dirty_ = true;
    // Inside a batch this tells how the last commit went, not whether these changes will be saved.
    if (batchDepth_ > 0) return saveError_.empty();
    dirty_ = false;
    return Commit();
}

void SettingsStore::BeginBatch() { ++batchDepth_; }

// With two nested batches and one Save, the first call lowers the depth to 1 and only the second
// commits. An unmatched call leaves the depth at 0. Without a Save, changes stay pending, but the
// next commit takes them along.
bool SettingsStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0 || !dirty_) return saveError_.empty();
    dirty_ = false;
    return Commit();
}

bool SettingsStore::Commit() {
    // Nothing to write, so the file is not touched; the answer is still false while an error
    // stands, as after opening for reading.
    if (pending_.empty() && !clearAll_) return memoryOnly_ || saveError_.empty();
    if (memoryOnly_) {
        for (auto* p : pending_) p->second.pending = false;
        pending_.clear();
        clearAll_ = false;
        return true;
    }
    std::string why;
    if (!file_.isOpen() && !Reopen(why)) {
        Failed(why);
        return false;
    }
    changes_.clear();
    // Only pointers are passed, so the slots must not change until the file's commit returns. A
    // null value means the row is to be deleted.
    for (auto* p : pending_) changes_.push_back({&p->first, p->second.present ? &p->second.value : nullptr});
    if (!file_.Commit(changes_, clearAll_, why)) {
        Failed("saving failed: " + why);
        return false;
    }
    // Reached only on success. After a failure the queue and clearAll_ stay as they were, so the
    // next attempt repeats the whole set.
    for (auto* p : pending_) p->second.pending = false;
    pending_.clear();
    clearAll_ = false;
    saveError_.clear();
    warnedFailure_ = false;
    ++commits_;
    syncer_->Nudge();
    // Only successful commits that had something to write are counted. SIGKILL cannot be caught,
    // so neither Close nor a destructor runs.
    if (killAfterCommit_ != 0 && commits_ == killAfterCommit_) raise(SIGKILL);
    return true;
}

bool SettingsStore::Reopen(std::string& why) {
    if (refused_) {
        why = saveError_;
        return false;
    }
    StoreFile::Values ignored;  // what is in memory is newer
    std::vector<std::string> notes;
    std::string error;
    const StoreFile::Status status = file_.OpenForWriting(path_, ignored, notes, error);
    if (status == StoreFile::Status::Ok) {
        syncer_->Start(path_);
        return true;
    }
    // A damaged file is left open by the attempt; it is not moved aside here.
    file_.Close();
    if (status == StoreFile::Status::Foreign) refused_ = true;
    why = "cannot write \"" + path_ + "\": " + error;
    return false;
}

// Ten failed commits in a row give one warning, but saveError_ follows the latest reason. A
// successful commit or a new opening allows the next warning.
void SettingsStore::Failed(const std::string& why) {
    saveError_ = why;
    if (!warnedFailure_)
        Warn("Settings store \"" + path_ + "\": " + why + "; the changes are kept in memory and saving is tried again " +
             "with the next change");
    warnedFailure_ = true;
}

void SettingsStore::WaitSynced() { syncer_->WaitSynced(); }

uint64_t SettingsStore::checkpoints() const { return syncer_->checkpoints(); }

std::vector<SettingsStore::Entry> SettingsStore::All() const {
    std::vector<Entry> all;
    all.reserve(slots_.size());
    for (const auto& [key, slot] : slots_)
        if (slot.present) all.push_back({key, slot.value});
    return all;
}

}  // namespace gr
