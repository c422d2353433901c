#include "platform/content/JsonText.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace gr {

namespace {

using nlohmann::json;

// The library's own tree builder, keeping the first fault and where it was instead of throwing.
class TreeBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    explicit TreeBuilder(json& tree) : json_sax_dom_parser(tree, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (error.empty()) {
            error = ex.what();
            start = position >= token.size() ? position - token.size() : 0;
        }
        return json_sax_dom_parser::parse_error(position, token, ex);
    }

    std::string error;
    std::size_t start = 0;  // where the faulty token begins
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> the part after the tag.
std::string WithoutTag(const std::string& what) {
    const size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

// Line and column (both from 1) of the character at `at`.
std::string Place(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ParseJson(std::string_view text, json& out, std::string& error) {
    json parsed;
    TreeBuilder builder(parsed);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder) && builder.error.empty();
    } catch (const json::exception& e) {
        builder.error = e.what();
    }
    if (ok) {
        out = std::move(parsed);
        return true;
    }
    std::string what = WithoutTag(builder.error.empty() ? std::string("the text is not JSON") : builder.error);
    // Syntax faults say where they are; the others (a number beyond the range of a double) do not.
    if (what.rfind("parse error", 0) != 0) what = "parse error at " + Place(text, builder.start) + ": " + what;
    error = std::move(what);
    return false;
}

}  // namespace gr
