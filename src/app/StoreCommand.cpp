/*
 * Turns one store request into output and an exit code. Requests that read are answered at once
 * when the file is missing, and otherwise use a store opened for reading. A set first settles
 * whether its value is a number, so a refused value touches no file, then creates the folder,
 * takes the lock and opens the store, in that order. The switch at the end works on whichever
 * store was opened.
 */
#include "app/StoreCommand.h"

#include <charconv>
#include <filesystem>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/DataFolderLock.h"
#include "app/Summary.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace gr {

namespace fs = std::filesystem;

std::string StoreCommand::StorePath(const std::string& dataDir) { return (fs::path(dataDir) / "progress.db").string(); }

// The parse must use up the whole text: "12a" stops at the "a" and fails, though `out` already
// holds 12 by then. "2147483648" is out of range and fails too, as do a leading space or "+".
bool StoreCommand::ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

int StoreCommand::Run(const StoreRequest& request, std::ostream& out, std::ostream& err) {
    Log log;
    log.SetKeepLines(false);
    log.AddSink([&err](const LogLine& line) {
        err << "gaterun: " << (line.kind == LogLine::Kind::Warning ? "warning: " : "") << line.text << '\n';
    });
    const std::string path = StorePath(request.dataDir);
    std::error_code ec;
    const bool exists = fs::exists(path, ec);

    // Reading a store that was never written needs no file: it is empty.
    if (request.action != StoreRequest::Action::Set && !exists) {
        if (request.action == StoreRequest::Action::Dump) {
            out << "{}\n";
            return 0;
        }
        err << "gaterun: no key \"" << request.key << "\" (no store at " << path << ")\n";
        return 1;
    }

    // The callback holds a reference to `log`, so `log` is declared first and outlives the store.
    SettingsStore store([&log](const std::string& text) { log.Warning(text); });
    if (request.action != StoreRequest::Action::Set) {
        // A reading command changes nothing, not even a damaged store.
        std::string problem;
        if (!store.OpenForReading(path, problem)) {
            err << "gaterun: " << problem << "; nothing was changed\n";
            return 1;
        }
    }

    int intValue = 0;
    bool asInt = false;
    // Declared outside the branch so that it lives past the Save at the end.
    DataFolderLock lock;
    if (request.action == StoreRequest::Action::Set) {
        const bool isInt = ParseInt(request.value, intValue);
        if (request.kind == StoreRequest::Kind::Int && !isInt) {
            err << "gaterun: \"" << request.value << "\" is not a 32-bit integer (drop --int to store it as text)\n";
            return 2;
        }
        // With neither --int nor --text, "12" is stored as a number and "12a" as text; --text
        // keeps even "12" a text.
        asInt = request.kind != StoreRequest::Kind::Text && isInt;
        fs::create_directories(request.dataDir, ec);
        // Success is judged by `ec`, because create_directories also returns false for a folder
        // that already exists.
        if (ec) {
            err << "gaterun: cannot create the data folder \"" << request.dataDir << "\": " << ec.message() << '\n';
            return 1;
        }
        // The lock comes before Open, which may move a damaged file aside and must not do so under
        // a running game.
        if (!lock.Take(request.dataDir, err)) return 1;
        if (!store.Open(path)) return 1;
    }

    switch (request.action) {
        case StoreRequest::Action::Dump:
            // Without the replace handler, a text that is not valid UTF-8 would make dump throw.
            out << Summary::StoreJson(store).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            return 0;
        case StoreRequest::Action::Get:
            for (const auto& e : store.All()) {
                if (e.key != request.key) continue;
                if (const int* v = std::get_if<int>(&e.value))
                    out << *v << '\n';
                else
                    out << std::get<std::string>(e.value) << '\n';
                return 0;
            }
            err << "gaterun: no key \"" << request.key << "\"\n";
            return 1;
        case StoreRequest::Action::Set:
            if (asInt)
                store.SetInt(request.key, intValue);
            else
                store.SetString(request.key, request.value);
            return store.Save() ? 0 : 1;  // a failed save has said why
    }
    // Reached only if the action is none of the enumerators.
    return 1;
}

}  // namespace gr
