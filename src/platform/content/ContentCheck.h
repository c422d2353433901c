#pragma once
// What `gaterun validate` asks of content beyond loading it. Each class that
// has something to check registers a check hook with its fields
// (TypeBuilder::Check, beside the class's Describe); validate loads every
// asset and scene and hands each to a ContentCheck, which walks it and calls
// the hook of every component or asset it meets:
//
//   void Enemy::CheckContent(ContentCheck& check) const {
//       check.Range("Enemy.AdjustScaleFactor", AdjustScaleFactor, kScales, "multiplies the form's scale");
//       if (isFinalEnemy && playerLevel < 1) check.Problem("Enemy.playerLevel", "...");
//   }
//
// A problem is one line, "file: object path: field: what is wrong".
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace gr {

class Asset;
class Registry;
class Scene;

// The sane values of a number: from `lo` to `hi`, both included.
struct Bounds {
    double lo;
    double hi;
};

class ContentCheck {
public:
    // What the check can look up in the content beyond the file it is in.
    struct Content {
        std::vector<std::string> sceneNames;                        // every scene file's name
        std::function<const Scene*(const std::string&)> sceneNamed;  // a scene that loaded, or nullptr
    };

    ContentCheck(const Registry& registry, Content content, std::vector<std::string>& problems);

    // Runs the checks of every component in a scene, objects in file order.
    void CheckScene(const Scene& scene, const std::string& file);
    // Runs the checks of an asset.
    void CheckAsset(const Asset& asset, const std::string& file);
    // Runs the checks of a template's objects the first time the template is met.
    void CheckTemplateOnce(const Template& t);

    // Where the check is: the file, the object path ("" in an asset) and the
    // scene (nullptr in an asset or a template).
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return path_; }
    const Scene* scene() const { return scene_; }
    const Content& content() const { return content_; }

    // Notes a problem of the current object (or asset) at `field` ("Enemy.playerLevel").
    void Problem(const std::string& field, const std::string& message);
    // Notes a problem of another object of the same file (a level's runner, say).
    void ProblemAt(const SceneObject& o, const std::string& field, const std::string& message);
    // Notes a problem of the current file as a whole.
    void FileProblem(const std::string& message);
    // Notes a problem unless `value` lies within `bounds`; `what` says what the field does.
    void Range(const std::string& field, double value, Bounds bounds, const std::string& what);
    // Notes a problem when the template (named by `field`) lacks a T on its root; `what` names T.
    template <class T>
    void NeedOnRoot(const TemplateRef& t, const char* what, const std::string& field) {
        if (t && !t->root().GetComponent<T>()) Problem(field, t->name() + " has no " + what + " on its root");
    }
    // Claims `key` in the name space `space` for the current file: "" the first
    // time, else the file that claimed it first.
    std::string Claim(const std::string& space, const std::string& key);

    // A number as content writes it (the shortest text that reads back the same float).
    static std::string Number(double value);

private:
    void CheckTree(const SceneObject& o, const std::string& path);

    const Registry& registry_;
    Content content_;
    std::vector<std::string>& problems_;
    std::string file_;
    std::string path_;
    const Scene* scene_ = nullptr;
    std::set<const Template*> templatesSeen_;
    std::map<std::pair<std::string, std::string>, std::string> claims_;  // (space, key) -> the first file
};

}  // namespace gr
