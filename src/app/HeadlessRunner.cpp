/*
 * Drives a PlaySession from opening to summary without a window, and answers two questions about
 * content: which scene comes first, and whether a scene holds a given component class. Run steps
 * the session until it is done; only in watch mode does it wait for the clock, otherwise frames
 * follow each other at full speed.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/content/JsonText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

// Compares the text of the type names exactly, so a class derived from the one asked for does not
// match.
bool Holds(const SceneObject& o, const char* typeName) {
    for (const auto& c : o.components())
        if (!c->destroyedFlag() && std::string_view(c->TypeName()) == typeName) return true;
    for (const Transform* child : o.transform().children())
        if (Holds(child->object(), typeName)) return true;
    return false;
}

}  // namespace

bool HeadlessRunner::FirstScene(const std::string& contentDir, std::string& name, std::string& error) {
    const fs::path file = fs::path(contentDir) / "game.json";
    std::error_code ec;
    // A folder without game.json is valid and starts with "Loading"; a file that exists but cannot
    // be used is an error.
    if (!fs::exists(file, ec)) {
        name = "Loading";
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json j;
    std::string why;
    // Reading through the buffer iterators does not set the stream's end flag, so `!in` here means
    // the file could not be opened.
    if (!in || !ParseJson(text, j, why)) {
        error = file.string() + ": not valid JSON" + (why.empty() ? "" : ": " + why);
        return false;
    }
    auto it = j.is_object() ? j.find("firstScene") : j.end();
    if (!j.is_object() || it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        error = file.string() + ": expected {\"firstScene\": \"<scene name>\"}";
        return false;
    }
    name = it->get<std::string>();
    return true;
}

bool HeadlessRunner::SceneHolds(const Scene& scene, const char* typeName) {
    for (const SceneObject* root : scene.roots())
        if (Holds(*root, typeName)) return true;
    return false;
}

int HeadlessRunner::Run(const PlayOptions& options, std::ostream& out, std::ostream& err) {
    PlaySession play(options, err);
    if (int code = play.Open(); code != 0) return code;
    // Watching, the play goes at the wall clock's pace, so that there is time to edit.
    const auto start = std::chrono::steady_clock::now();
    while (!play.Done()) {
        play.Step();
        // The target is counted from the start of the play and not from the last frame, so small
        // delays do not add up; a late frame simply does not sleep.
        if (options.watch)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(play.nextFrameTime() - play.frameSeconds()));
    }
    return play.Finish(out);
}

}  // namespace gr
