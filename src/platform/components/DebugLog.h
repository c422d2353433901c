#pragma once
// Writes authored lines to the engine log when a wired event fires: lets a
// designer see in a headless run that a channel reached its listeners.
#include <string>

#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;

class DebugLog : public Component {
    GR_COMPONENT(DebugLog, 0)
public:
    static void Describe(TypeBuilder<DebugLog>& t);

    // Writes `text` as a plain line.
    void Write(const std::string& text);
    // Writes `text` as a warning.
    void Warn(const std::string& text);
};

}  // namespace gr
