#pragma once
// Parses JSON text for every reader of files a person writes (content files,
// game.json, input scripts): never throws, and a fault comes back as one line
// that says where it is, "parse error at line 3, column 17: ...", also for a
// number beyond the range of a double ("1e999").
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gr {

// The whole text of the file at `path`; "" when it cannot be read.
std::string FileText(const std::filesystem::path& path);

// Parses `text` into `out`; false with the fault in `error` (nothing else is changed then).
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace gr
