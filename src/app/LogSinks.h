#pragma once
// Where the engine log goes during a run: a file or standard output, as text
// lines ("[frame 12 0.200s] warning: text") or JSON lines ({"time": real
// seconds, "frame": n, "kind": "warning"|"info", "text": ...}). Without a
// destination the log stays in the engine and nothing is printed.
#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace gr {

class LogSinks {
public:
    enum class Format { Text, Jsonl };

    LogSinks() = default;
    ~LogSinks();
    LogSinks(const LogSinks&) = delete;
    LogSinks& operator=(const LogSinks&) = delete;

    // Opens the destination: a file path (truncated; its folder is made when missing), or
    // "-" for standard output. Returns the error text, empty on success.
    std::string Open(const std::string& destination, Format format);
    // Adds this writer as a sink of the log; lines go out as they are written.
    void Attach(Log& log);
    // Writes one line now (flushed, so a killed run keeps what it wrote).
    void Write(const LogLine& line);

    // One line as it is written, without the line break.
    static std::string FormatLine(const LogLine& line, Format format);
    // Reads "text" or "jsonl"; false for anything else.
    static bool ParseFormat(const std::string& name, Format& format);

private:
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
    Format format_ = Format::Text;
    std::string buffer_;  // reused for every line
};

}  // namespace gr
