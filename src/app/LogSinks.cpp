#include "app/LogSinks.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace gr {

LogSinks::~LogSinks() {
    if (out_ && ownsFile_) std::fclose(out_);
}

std::string LogSinks::Open(const std::string& destination, Format format) {
    format_ = format;
    if (destination == "-") {
        out_ = stdout;
        ownsFile_ = false;
        return "";
    }
    // A log kept in a data folder that the run is about to make is made here first.
    const std::filesystem::path parent = std::filesystem::path(destination).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    out_ = std::fopen(destination.c_str(), "wb");
    if (!out_) return "cannot write the log file \"" + destination + "\": " + std::strerror(errno);
    ownsFile_ = true;
    return "";
}

void LogSinks::Attach(Log& log) {
    log.AddSink([this](const LogLine& line) { Write(line); });
}

void LogSinks::Write(const LogLine& line) {
    if (!out_) return;
    buffer_ = FormatLine(line, format_);
    buffer_ += '\n';
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
}

std::string LogSinks::FormatLine(const LogLine& line, Format format) {
    const bool warning = line.kind == LogLine::Kind::Warning;
    if (format == Format::Jsonl) {
        nlohmann::ordered_json j;
        // Real seconds are sums of frame steps: round off their drift.
        j["time"] = std::round(line.realTime * 1e6) / 1e6;
        j["frame"] = line.frame;
        j["kind"] = warning ? "warning" : "info";
        j["text"] = line.text;
        // Content may log bytes that are not UTF-8: replace them, never throw.
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[frame %ld %.3fs] ", line.frame, line.realTime);
    return std::string(stamp) + (warning ? "warning: " : "info: ") + line.text;
}

bool LogSinks::ParseFormat(const std::string& name, Format& format) {
    if (name == "text") {
        format = Format::Text;
        return true;
    }
    if (name == "jsonl") {
        format = Format::Jsonl;
        return true;
    }
    return false;
}

}  // namespace gr
