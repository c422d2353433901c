/*
 * Info and Warning both go through Write, which stamps a line, passes it to the sinks and may
 * store it. The queries search stored lines only and match the whole text.
 */
#include "platform/core/Log.h"

namespace gr {

void Log::Info(std::string_view text) { Write(LogLine::Kind::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLine::Kind::Warning, text); }

void Log::Write(LogLine::Kind kind, std::string_view text) {
    LogLine line{realTime_, frame_, kind, std::string(text)};
    // Sinks get the line even when keep_ is false, and before the move below empties it.
    for (auto& sink : sinks_) sink(line);
    if (keep_) lines_.push_back(std::move(line));
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

bool Log::ContainsWarning(std::string_view text) const {
    for (auto& l : lines_)
        if (l.kind == LogLine::Kind::Warning && l.text == text) return true;
    return false;
}

int Log::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace gr
