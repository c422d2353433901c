/*
 * Walks scenes, templates and assets and calls the check hook of each class that registered one.
 * The hooks report through Problem, Range and the like, which add lines to the caller's list under
 * the current file_ and path_. Those two and scene_ are the state of the walk, so a template
 * checked from inside a scene saves and restores them.
 */
#include "platform/content/ContentCheck.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Asset.h"
#include "platform/core/Scene.h"

namespace gr {

ContentCheck::ContentCheck(const Registry& registry, Content content, std::vector<std::string>& problems)
    : registry_(registry), content_(std::move(content)), problems_(problems) {}

void ContentCheck::CheckScene(const Scene& scene, const std::string& file) {
    file_ = file;
    scene_ = &scene;
    for (const SceneObject* root : scene.roots()) CheckTree(*root, root->name());
    scene_ = nullptr;
    path_.clear();
}

void ContentCheck::CheckAsset(const Asset& asset, const std::string& file) {
    file_ = file;
    path_.clear();
    scene_ = nullptr;
    if (const TypeInfo* info = registry_.Find(std::type_index(typeid(asset))); info && info->check)
        info->check(&asset, *this);
}

void ContentCheck::CheckTemplateOnce(const Template& t) {
    // Marked as seen before the walk, so a template that a hook leads back to itself ends here.
    if (!templatesSeen_.insert(&t).second) return;
    // Checked in the middle of another file: come back to it afterwards.
    const std::string file = file_, path = path_;
    const Scene* scene = scene_;
    file_ = t.name();
    scene_ = nullptr;
    CheckTree(t.root(), t.root().name());
    file_ = file;
    path_ = path;
    scene_ = scene;
}

void ContentCheck::CheckTree(const SceneObject& o, const std::string& path) {
    for (const auto& c : o.components()) {
        if (c->destroyedFlag()) continue;
        const TypeInfo* info = registry_.Of(*c);
        if (!info || !info->check) continue;
        path_ = path;
        info->check(c.get(), *this);
    }
    for (const Transform* child : o.transform().children())
        CheckTree(child->object(), path + "/" + child->object().name());
}

void ContentCheck::Problem(const std::string& field, const std::string& message) {
    problems_.push_back(ContentError::Format(file_, path_, field, message));
}

void ContentCheck::ProblemAt(const SceneObject& o, const std::string& field, const std::string& message) {
    problems_.push_back(ContentError::Format(file_, o.path(), field, message));
}

void ContentCheck::FileProblem(const std::string& message) {
    problems_.push_back(ContentError::Format(file_, "", "", message));
}

void ContentCheck::Range(const std::string& field, double value, Bounds bounds, const std::string& what) {
    // Written as a test for being inside, so NaN, which fails both comparisons, is reported.
    if (value >= bounds.lo && value <= bounds.hi) return;
    Problem(field, Number(value) + " is out of range: " + what + " takes " + Number(bounds.lo) + " to " +
                       Number(bounds.hi));
}

std::string ContentCheck::Claim(const std::string& space, const std::string& key) {
    // emplace leaves an existing entry alone, so the first file keeps the claim; a repeat within
    // that file gets its own name back.
    const auto [it, first] = claims_.emplace(std::make_pair(space, key), file_);
    return first ? std::string() : it->second;
}

std::string ContentCheck::Number(double value) {
    // A float field arrives widened to double: 0.1f is about 0.10000000149, and going back to
    // float gives the text 0.1. Infinity, NaN and values beyond the float range take the plain
    // route below.
    if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
        return codec::FloatJson(static_cast<float>(value)).dump();
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace gr
