#pragma once
// `gaterun store`: reads and writes the saved progress in <data>/progress.db.
//   dump              prints every key as one JSON object
//   get KEY           prints the value (exit 1 when the key is absent)
//   set KEY VALUE     writes and saves; an integer when VALUE reads as one
//                     (--int insists on it, --text keeps it a text)
// dump and get change nothing: a store they cannot read (damaged, another
// program's file) is reported and they exit with 1. set holds the data
// folder's lock (it refuses a folder a game is playing on) and opens the store
// as the game does, so a damaged file is moved aside and replaced. Warnings of
// the store (a skipped row, a damaged file moved aside) go to the error stream.
#include <ostream>
#include <string>

namespace gr {

struct StoreRequest {
    enum class Action { Dump, Get, Set };
    enum class Kind { Auto, Int, Text };
    Action action = Action::Dump;
    std::string key;
    std::string value;
    Kind kind = Kind::Auto;
    std::string dataDir;
};

class StoreCommand {
public:
    // The store file inside a data folder.
    static std::string StorePath(const std::string& dataDir);
    // Reads a whole decimal 32-bit integer ("-12"); false for anything else.
    static bool ParseInt(const std::string& text, int& out);

    // Carries out the request; returns the exit code (0 done, 1 absent key, a
    // store that cannot be read, a folder in use or a failed save, 2 a value
    // that is not what --int asks for).
    static int Run(const StoreRequest& request, std::ostream& out, std::ostream& err);
};

}  // namespace gr
