/*
 * Turns the journal entries past a running index into JSON lines, gathers them in one buffer and
 * appends that to the file.
 */
#include "app/JournalLines.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Journal.h"

namespace gr {

JournalLines::~JournalLines() {
    if (out_) std::fclose(out_);
}

std::string JournalLines::Open(const std::string& path) {
    out_ = std::fopen(path.c_str(), "wb");
    return out_ ? "" : "cannot write the journal file \"" + path + "\": " + std::strerror(errno);
}

void JournalLines::Write(const Journal& journal) {
    const std::span<const JournalEntry> entries = journal.Since(seen_);
    // Moves on before the check for a file, so entries met before Open are skipped for good.
    seen_ = journal.recorded();
    if (!out_ || entries.empty()) return;
    buffer_.clear();
    for (const JournalEntry& e : entries) {
        nlohmann::ordered_json line;
        // Real seconds are sums of frame steps: round off their drift.
        line["time"] = std::round(e.realTime * 1e6) / 1e6;
        line["frame"] = e.frame;
        line["kind"] = e.kind;
        line["value"] = e.value;
        if (!e.text.empty()) line["text"] = e.text;
        // Indent -1 keeps an entry on one line, and invalid UTF-8 in its text becomes U+FFFD where
        // the default handler would throw.
        buffer_ += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        buffer_ += '\n';
    }
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
}

}  // namespace gr
