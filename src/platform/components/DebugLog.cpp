/*
 * Forwards text from wired events to the engine log, as information or as a warning; it keeps no
 * state.
 */
#include "platform/components/DebugLog.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"

namespace gr {

void DebugLog::Describe(TypeBuilder<DebugLog>& t) {
    t.Op("Write", &DebugLog::Write).Op("Warn", &DebugLog::Warn);
}

void DebugLog::Write(const std::string& text) { log().Info(text); }
void DebugLog::Warn(const std::string& text) { log().Warning(text); }

}  // namespace gr
