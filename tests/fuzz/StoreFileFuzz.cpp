// The settings store reader: the input is progress.db. The store opens it
// (moving it aside when it cannot be read), every key is read, one is written
// and saved; then `gaterun store dump` reads the folder.
#include <sstream>

#include "FuzzSupport.h"
#include "app/StoreCommand.h"
#include "platform/store/SettingsStore.h"

namespace {

using namespace gr;
namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::WorkFolder() / "data";
    fs::remove_all(folder);
    const fs::path file = StoreCommand::StorePath(folder.string());
    fuzz::WriteInput(file, data, size);
    {
        SettingsStore store([](const std::string&) {});
        store.Open(file.string());
        for (const SettingsStore::Entry& e : store.All()) {
            store.GetInt(e.key);
            store.GetString(e.key);
        }
        store.SetInt("level", store.GetInt("level") + 1);
        store.SetString("currPlayer", store.GetString("currPlayer") + "x");
        store.Save();
    }
    StoreRequest dump;
    dump.dataDir = folder.string();
    std::ostringstream out, err;
    StoreCommand::Run(dump, out, err);
    return 0;
}
