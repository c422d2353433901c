/*
 * Lays out JSON by trying the compact form first and breaking a value up only when it is too wide.
 * Value calls itself for the entries of objects and of long lists, two spaces deeper each time,
 * while packed lists and one-line entries go through Compact directly. All of it is appended to
 * one string.
 */
#include "app/ContentText.h"

#include <algorithm>

namespace gr {

namespace {

std::string Compact(const nlohmann::ordered_json& v) {
    // Content may hold bytes that are not UTF-8: they are replaced, never a fault.
    std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The compact form without spaces reads poorly: a space after each separator outside texts.
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    // Commas and colons inside a text must stay as they are, so quotes are tracked, and a
    // backslash keeps the next character from ending the text. {"a:b":[1,2]} becomes {"a:b": [1,
    // 2]}.
    bool inText = false, escaped = false;
    for (const char c : s) {
        out += c;
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    return out;
}

bool Scalar(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

// A list counts as short by its shape, not its length: its entries are plain values or lists of
// plain values, such as [[1, 2], [3, 4]].
bool ShortList(const nlohmann::ordered_json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!Scalar(e) && !(e.is_array() && std::all_of(e.begin(), e.end(), Scalar))) return false;
    return true;
}

}  // namespace

std::string ContentText::Write(const nlohmann::ordered_json& file) {
    std::string text;
    Value(file, 0, false, text);
    text += '\n';
    return text;
}

void ContentText::Value(const nlohmann::ordered_json& v, size_t indent, bool oneLinePerEntry, std::string& text) {
    // Entries stand two spaces in from the closing bracket. The opening bracket gets no padding,
    // because the caller has already begun that line.
    const std::string pad(indent + 2, ' ');
    const std::string close(indent, ' ');
    // Comes before the width test, so even a list that would fit on one line is spread out.
    if (oneLinePerEntry && v.is_array()) {
        text += "[\n";
        for (size_t i = 0; i < v.size(); ++i) text += pad + Compact(v[i]) + (i + 1 < v.size() ? ",\n" : "\n");
        text += close + "]";
        return;
    }
    const std::string compact = Compact(v);
    // The key in front of the value is not counted. At indent 4, a compact form of 108 characters
    // stays on the line and one of 109 is broken up.
    if (Scalar(v) || v.empty() || indent + compact.size() <= kWidth) {
        text += compact;
        return;
    }
    if (ShortList(v)) {
        // Packed: as many entries a line as fit.
        text += "[\n";
        std::string line;
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string e = Compact(v[i]) + (i + 1 < v.size() ? "," : "");
            // The 1 is the space between entries. An entry wider than the limit still gets
            // written, on a line of its own, since an empty line is never flushed.
            if (!line.empty() && pad.size() + line.size() + 1 + e.size() > kWidth) {
                text += pad + line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + e;
        }
        text += pad + line + "\n" + close + "]";
        return;
    }
    if (v.is_array()) {
        text += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            text += pad;
            Value(v[i], indent + 2, false, text);
            text += i + 1 < v.size() ? ",\n" : "\n";
        }
        text += close + "]";
        return;
    }
    // Matters only for an object too wide for one line; a small TrackObjects has already been
    // written compactly above.
    const bool trackObjects = v.contains("name") && v["name"] == "TrackObjects";
    text += "{\n";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        text += pad + nlohmann::ordered_json(it.key()).dump() + ": ";
        Value(it.value(), indent + 2, trackObjects && it.key() == "children", text);
        text += i + 1 < v.size() ? ",\n" : "\n";
    }
    text += close + "}";
}

}  // namespace gr
