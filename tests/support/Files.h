#pragma once
// Files as tests read and write them whole.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr::test {

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes the file anew, making its folders first.
void WriteFile(const std::filesystem::path& path, const std::string& text);
// A folder of the running test's own in the system's temporary folder, made empty:
// "<prefix>_<process id>_<test>", a parameterised test's "Name/Case" as "Name_Case"
// so that it is one folder, not a folder in a folder that removing it leaves behind.
std::filesystem::path FreshDir(const std::string& prefix);
// One JSON value per line of the file (a line that is not JSON fails the parse).
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path);

}  // namespace gr::test
