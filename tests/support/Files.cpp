/*
 * Reads and writes whole files for tests, gives a test an empty folder to work in, and parses
 * files that hold one JSON value per line.
 */
#include "support/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/content/JsonText.h"

namespace gr::test {

std::string ReadFile(const std::filesystem::path& path) { return FileText(path); }

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Opening a stream for writing makes no folders, so they have to exist first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::filesystem::path FreshDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and the folder's name ends in "none".
    std::string test = info ? info->name() : "none";
    std::replace(test.begin(), test.end(), '/', '_');
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + test);
    // A second call with the same prefix in one test empties the folder the first call returned.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace gr::test
