#pragma once
// A content file's text as an author writes it: a value that fits on a line
// stays on one line, longer objects and lists take a line per entry, lists
// of numbers and short lists are packed onto as few lines as fit, and each
// object a level's TrackObjects hold takes exactly one line (a level reads
// as a list of what the runner meets). Keys keep their order.
#include <string>

#include <nlohmann/json.hpp>

namespace gr {

class ContentText {
public:
    // Lines are kept to about this many characters where they can be.
    static constexpr size_t kWidth = 112;

    // The text of a whole file, ending in a line break.
    static std::string Write(const nlohmann::ordered_json& file);

private:
    static void Value(const nlohmann::ordered_json& v, size_t indent, bool oneLinePerEntry, std::string& text);
};

}  // namespace gr
