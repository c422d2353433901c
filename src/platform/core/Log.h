#pragma once
// The engine log: plain lines and warnings, each stamped with the real time
// and frame number. Tests read `lines()`; the program adds a sink that writes
// text or JSON lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

struct LogLine {
    enum class Kind { Info, Warning };
    double realTime = 0;  // real seconds since the engine started
    long frame = 0;
    Kind kind = Kind::Info;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Writes a plain line.
    void Info(std::string_view text);
    // Writes a warning line.
    void Warning(std::string_view text);

    // Every line written so far (kept only while `keepLines` is true, the default).
    const std::vector<LogLine>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    void SetKeepLines(bool keep) { keep_ = keep; }
    // True when some line has exactly this text (and this kind when given).
    bool Contains(std::string_view text) const;
    bool ContainsWarning(std::string_view text) const;
    int Count(std::string_view text) const;

    // Adds a sink called for every new line.
    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // Stamps lines with the current time; the engine updates it every frame.
    void SetStamp(double realTime, long frame) {
        realTime_ = realTime;
        frame_ = frame;
    }

private:
    void Write(LogLine::Kind kind, std::string_view text);
    std::vector<LogLine> lines_;
    std::vector<Sink> sinks_;
    bool keep_ = true;
    double realTime_ = 0;
    long frame_ = 0;
};

}  // namespace gr
