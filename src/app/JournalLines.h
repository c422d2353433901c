#pragma once
// What a play did, as JSON lines in a file (`--journal`): the journal's
// entries ({"time", "frame", "kind", "value", "text" when there is one}),
// written after each frame, once the frame's saves are committed, so that a
// killed play never told of a win or a gem its store could still lose.
#include <cstddef>
#include <cstdio>
#include <string>

namespace gr {

class Journal;

class JournalLines {
public:
    JournalLines() = default;
    ~JournalLines();
    JournalLines(const JournalLines&) = delete;
    JournalLines& operator=(const JournalLines&) = delete;

    // Opens (truncates) the file; returns the error text, empty on success.
    std::string Open(const std::string& path);
    // Writes the entries recorded since the last call, in one flushed write
    // (without a file it only moves past them).
    void Write(const Journal& journal);
    // The number of the next journal entry to write.
    size_t seen() const { return seen_; }

private:
    std::FILE* out_ = nullptr;
    size_t seen_ = 0;
    std::string buffer_;  // reused for every write
};

}  // namespace gr
