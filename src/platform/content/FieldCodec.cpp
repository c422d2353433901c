/*
 * Turns content JSON into field values and back, and says where a fault lies when it cannot. Reads
 * go through a LoadContext: the caller sets its root, object path and field first, since a failing
 * read copies the current file, object path and field into the ContentError it throws. Object
 * paths resolve against the scene or template root held there, and referenced files come from its
 * ContentSource. Writes go through a SaveContext, which collects problems in a list and carries on
 * instead of throwing. Wired calls join both sides: the argument text kept by the read is what the
 * write parses again.
 */
#include "platform/content/FieldCodec.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Scene.h"

namespace gr {

// ---------------------------------------------------------------- errors

ContentError::ContentError(std::string file, std::string objectPath, std::string field, std::string message)
    : std::runtime_error(Format(file, objectPath, field, message)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      message_(std::move(message)) {}

// The constructor runs this in its base initialiser, before the arguments are moved into the
// members, so the texts are still whole here. For example "level.json", "", "color", "number out
// of range" gives "level.json: color: number out of range".
std::string ContentError::Format(const std::string& file, const std::string& objectPath, const std::string& field,
                                 const std::string& message) {
    std::string out;
    for (const std::string* part : {&file, &objectPath, &field, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        // The parts are told apart by address. A message may hold quotes of its own, so only its
        // control characters are escaped, while any other part is quoted as a whole.
        out += part == &message ? EscapeControls(*part) : OneLine(*part);
    }
    return out;
}

// Indent -1 keeps the dump on one line. The replace handler matters because dump() by default
// throws on invalid UTF-8, which would hide the fault being reported behind another exception.
std::string ContentError::Quote(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8 text as
// negative and count them as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }
}  // namespace

std::string ContentError::OneLine(const std::string& text) {
    return std::none_of(text.begin(), text.end(), IsControl) ? text : Quote(text);
}

std::string ContentError::EscapeControls(const std::string& text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) return text;
    std::string out;
    for (char c : text) {
        if (!IsControl(c)) {
            out += c;
            continue;
        }
        // Quoting the single character lets the JSON library choose the escape. The first and last
        // characters of the result are the quotes, which the next line cuts off.
        const std::string quoted = Quote(std::string(1, c));  // "\n", "\u0001", ...
        out += quoted.substr(1, quoted.size() - 2);
    }
    return out;
}

// ---------------------------------------------------------------- load context

LoadContext::LoadContext(const Registry& registry, std::string file, AssetCache* cache, ContentSource* source)
    : registry_(&registry), file_(std::move(file)), cache_(cache), source_(source) {}

// Builds the text inside field_ without temporary strings, so its capacity is reused from call to
// call. "components" and 2 give "components[2]".
void LoadContext::SetFieldItem(std::string_view list, size_t index) {
    // The largest 64-bit index has 20 digits, so this buffer cannot run short. to_chars writes no
    // terminator, hence the length taken from end.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    field_.assign(list);
    field_ += '[';
    field_.append(digits, static_cast<size_t>(end - digits));
    field_ += ']';
}

// Tries the leading "/" first, then the template root, then the scene. The order matters after
// SetInstanceRoot, when scene and template root are both set: "Gem/Body" must start at the placed
// copy and "/HUD/Panel" at the scene. A lone "/" and an empty path find nothing.
SceneObject* LoadContext::FindObject(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path[0] == '/') return scene_ && path.size() > 1 ? scene_->Find(path.substr(1)) : nullptr;
    if (templateRoot_) {
        // A name given by SetInstanceRoot takes the place of the object's own name, so paths
        // written in the template's file still match a copy that is called something else.
        const std::string_view rootName = templateRootName_.empty() ? templateRoot_->name() : templateRootName_;
        size_t slash = path.find('/');
        // Without a slash the substring is the whole path. With root "Gem", the path "Gem" yields
        // the root itself, "Gem/Body" searches for "Body" below it, and "Other/Body" is refused
        // here.
        if (path.substr(0, slash) != rootName) return nullptr;
        if (slash == std::string_view::npos) return templateRoot_;
        Transform* t = templateRoot_->transform().Find(path.substr(slash + 1));
        return t ? &t->object() : nullptr;
    }
    if (scene_) return scene_->Find(path);
    return nullptr;
}

// Never returns null: an absent object ends in a throw. Callers that accept "no object" must deal
// with an empty path before calling, as an empty path fails too.
SceneObject* LoadContext::ResolveObject(const std::string& path) const {
    if (!scene_ && !templateRoot_) Fail("\"" + path + "\": an asset cannot refer to scene objects");
    const bool fromScene = !path.empty() && path[0] == '/';
    // Deliberately not a ContentError: the path may be good once a scene exists, so the caller
    // must be able to tell this case from a real fault. It has to come before FindObject, which
    // would merely return null.
    if (fromScene && !scene_) throw ScenePathInTemplate{path};
    SceneObject* o = FindObject(path);
    if (!o) {
        if (fromScene) Fail("no object \"" + path.substr(1) + "\" in this scene (\"" + path + "\" names an object of the scene)");
        if (templateRoot_) {
            const std::string& rootName = templateRootName_.empty() ? templateRoot_->name() : templateRootName_;
            Fail("no object \"" + path + "\" in this template (paths start with the template's root, \"" + rootName +
                 "\"; a path starting with \"/\" names an object of the scene it is placed in)");
        }
        Fail("no object \"" + path + "\" in this scene");
    }
    return o;
}

// Takes the first live match in component order. An object of a derived class matches only if its
// TypeName() equals the registered name, since typeid compares the exact class and not its bases.
Component* LoadContext::FindComponent(const SceneObject& o, const TypeInfo& type) {
    for (auto& c : o.components()) {
        if (c->destroyedFlag()) continue;
        if (std::type_index(typeid(*c)) == type.type || type.name == c->TypeName()) return c.get();
    }
    return nullptr;
}

// Passes this context along, so the source knows which file and field asked for the template.
TemplateRef LoadContext::LoadTemplate(const std::string& path) {
    if (!source_) Fail("cannot load template \"" + path + "\" here");
    return source_->LoadTemplate(path, *this);
}

std::shared_ptr<Asset> LoadContext::LoadAsset(const std::string& path) {
    if (!source_) Fail("cannot load asset \"" + path + "\" here");
    return source_->LoadAsset(path, *this);
}

// The exception takes copies of the three texts, so it stays correct when FieldScope destructors
// shorten field_ during unwinding.
void LoadContext::Fail(const std::string& message) const { throw ContentError(file_, objectPath_, field_, message); }

void LoadContext::FailType(const std::string& what, const nlohmann::json& j) const {
    Fail("expected " + what + ", got " + codec::KindOf(j));
}

// Used for messages. An unregistered type falls back to its demangled name without the leading
// namespace, so "gr::Material" reads "Material"; if demangling fails, the raw type name is used.
std::string LoadContext::TypeName(std::type_index type) const {
    if (const TypeInfo* info = registry_->Find(type)) return info->name;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates with malloc, so the buffer is freed here after being copied into
    // out. Freeing null is allowed, which covers the failed case.
    std::free(name);
    if (out.rfind("gr::", 0) == 0) out = out.substr(4);
    return out;
}

// ---------------------------------------------------------------- save context

std::string SaveContext::PathOf(const SceneObject* o) {
    // A null object is a legitimate "none" and notes no problem, unlike an object outside the
    // root.
    if (!o) return "";
    bool inside = false;
    if (scene_) {
        inside = o->scene() == scene_;
    } else if (templateRoot_) {
        // Climbs to the topmost ancestor and compares that with the template root. The root must
        // therefore have no parent itself, or nothing would count as inside.
        const Transform* root = &o->transform();
        while (root->parent()) root = root->parent();
        inside = &root->object() == templateRoot_;
    }
    if (!inside) {
        Problem("refers to \"" + o->path() + "\", which is outside what is being written");
        return "";
    }
    return o->path();
}

// The file is left empty and so drops out of the line, leaving "object path: field: message".
void SaveContext::Problem(const std::string& message) {
    problems.push_back(ContentError::Format("", objectPath, field, message));
}

// ---------------------------------------------------------------- helpers

namespace codec {

// Nine significant digits are enough to restore any float, so the loop tries 6 to 9 and stops at
// the first that reads back equal. 0.1f is written as 0.1, where a plain widening to double would
// give 0.10000000149.
nlohmann::json FloatJson(float v) {
    // JSON has no notation for infinity or NaN, so those become 0.
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    // Parsed as a double, not a float, so that the JSON number holds the short decimal just found.
    double d = std::strtod(buf, nullptr);
    // Whole values become JSON integers, so 3.0f is written as 3. The bound keeps the conversion
    // to long long within range.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return d;
}

namespace {
// The float a JSON number stands for; false for anything else and for a number beyond a
// float's range.
bool FloatOf(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Checked before narrowing, because converting a double beyond the float range is undefined.
    // On failure out is left untouched.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}
}  // namespace

// FloatOf has two reasons to refuse, and the type check afterwards picks the message. Neither
// failing call returns, so no path falls off the end.
float ReadFloat(const nlohmann::json& j, LoadContext& ctx) {
    float f = 0;
    if (FloatOf(j, f)) return f;
    if (!j.is_number()) ctx.FailType("a number", j);
    ctx.Fail("number out of range");
}

const char* KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

// The parameter what names the expected thing in the message. Null and "" both come back empty,
// which callers take as "no reference".
std::string ReadPath(const nlohmann::json& j, LoadContext& ctx, const char* what) {
    if (j.is_null()) return "";
    if (!j.is_string()) ctx.FailType(std::string(what) + " (text) or null", j);
    return j.get<std::string>();
}

namespace {
const char* KindName(OpArg a) {
    switch (a) {
        case OpArg::Int: return "a whole number";
        case OpArg::Float: return "a number";
        case OpArg::Bool: return "true or false";
        case OpArg::String: return "a text";
        case OpArg::None: return "nothing";
    }
    return "nothing";
}
}  // namespace

// Checks the JSON kind before reading, so that the message names the operation. This is stricter
// than Codec<int>, which takes 3.0 as 3: here an Int argument must be a JSON integer.
OpValue ReadOpArg(const OpInfo& op, const nlohmann::json& j, LoadContext& ctx) {
    auto wrong = [&]() {
        ctx.Fail("operation " + op.name + " takes " + KindName(op.arg) + ", \"arg\" is " + KindOf(j));
    };
    switch (op.arg) {
        case OpArg::Int: {
            int v = 0;
            if (!j.is_number_integer()) wrong();
            // The kind is already settled, so this adds the range check against int.
            Codec<int>::Read(v, j, ctx);
            return v;
        }
        case OpArg::Float:
            if (!j.is_number()) wrong();
            return ReadFloat(j, ctx);
        case OpArg::Bool:
            if (!j.is_boolean()) wrong();
            return j.get<bool>();
        case OpArg::String:
            if (!j.is_string()) wrong();
            return j.get<std::string>();
        case OpArg::None: break;
    }
    ctx.Fail("operation " + op.name + " takes no argument");
}

// Checks run from the shape of the call to its meaning: keys, texts, object, component class,
// component on the object, operation, argument. Each step uses the result of the one before, and a
// fault throws before a half-filled call can be returned.
WiredCall ReadWiredCall(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.FailType("a call {\"target\", \"component\", \"op\"}", j);
    // Unknown keys are refused so that a misspelt "arg" is reported instead of being dropped
    // silently.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg")
            ctx.Fail("unknown key \"" + it.key() + "\" in a call (keys: target, component, op, arg)");
    auto text = [&](const char* key) -> std::string {
        auto it = j.find(key);
        if (it == j.end()) ctx.Fail(std::string("call without \"") + key + "\"");
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            ctx.Fail(std::string("\"") + key + "\" of a call must be a non-empty text");
        return it->get<std::string>();
    };
    std::string targetPath = text("target");
    std::string className = text("component");
    std::string opName = text("op");

    WiredCall out;
    SceneObject* o = ctx.ResolveObject(targetPath);
    const TypeInfo* info = ctx.registry().Find(className);
    // The registry also holds records and other kinds, so a name that is found may still not be a
    // component.
    if (!info || info->kind != TypeInfo::Kind::Component) ctx.Fail("unknown component class \"" + className + "\"");
    out.target = LoadContext::FindComponent(*o, *info);
    if (!out.target) ctx.Fail("object \"" + targetPath + "\" has no " + className + " component");
    out.op = info->FindOp(opName);
    if (!out.op) {
        std::string names;
        for (auto& op : info->ops) names += (names.empty() ? "" : ", ") + op.name;
        ctx.Fail("unknown operation \"" + opName + "\" of " + className + " (its operations: " +
                 (names.empty() ? "none" : names) + ")");
    }
    // A missing "arg" is no fault here. hasArg stays false, and the event codec then decides
    // whether the event's own argument can be passed on.
    auto arg = j.find("arg");
    if (arg != j.end()) {
        if (out.op->arg == OpArg::None) ctx.Fail("operation " + opName + " takes no argument");
        out.arg = ReadOpArg(*out.op, *arg, ctx);
        out.hasArg = true;
        // Kept as JSON text so that WriteWiredCall can restore the argument with its kind: the
        // text "3" stays quoted and differs from the number 3.
        out.argText = arg->dump();
    }
    return out;
}

nlohmann::json WriteWiredCall(const Component* target, const std::string& op, const std::string& argText,
                              SaveContext& ctx) {
    nlohmann::json call = nlohmann::json::object();
    if (target) {
        call["target"] = ctx.PathOf(&target->object());
        call["component"] = target->TypeName();
    } else {
        // The call is still written, with a null target, so the list keeps its length and order.
        // ReadWiredCall refuses such an entry, and the problem line tells why.
        ctx.Problem("a wired call to " + op + " lost its target");
        call["target"] = nullptr;
    }
    call["op"] = op;
    if (!argText.empty()) call["arg"] = nlohmann::json::parse(argText, nullptr, false);
    return call;
}

}  // namespace codec

// ---------------------------------------------------------------- codecs

void Codec<int>::Read(int& v, const nlohmann::json& j, LoadContext& ctx) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Must come before the integer test, which is also true for unsigned numbers. Read as long
    // long, 18446744073709551615 would wrap to -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(hi)) ctx.Fail("number out of range");
        v = static_cast<int>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (n < lo || n > hi) ctx.Fail("number out of range");
        v = static_cast<int>(n);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // A number with a decimal point is accepted when its value is whole: 3.0 reads as 3, while
        // 3.5 fails.
        if (d != std::floor(d)) ctx.Fail("expected a whole number, got " + j.dump());
        // The range is tested on the double, since casting an out-of-range value to int is
        // undefined.
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) ctx.Fail("number out of range");
        v = static_cast<int>(d);
    } else {
        ctx.FailType("a whole number", j);
    }
}

namespace {
// Requires exactly N elements. Elements before a faulty one are already in out when this throws,
// so callers pass a local array and assign their value afterwards.
template <int N>
void ReadFloats(float* out, const nlohmann::json& j, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N) {
        if (j.is_array()) ctx.Fail(std::string("expected ") + what + ", got a list of " + std::to_string(j.size()));
        ctx.FailType(what, j);
    }
    for (int i = 0; i < N; ++i) {
        const nlohmann::json& item = j[static_cast<size_t>(i)];
        // The element's place joins the field only when there is a fault to tell.
        if (codec::FloatOf(item, out[i])) continue;
        LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        // FloatOf has just refused this element, so this call throws, now with a place such as
        // "[1]" in the field.
        out[i] = codec::ReadFloat(item, ctx);
    }
}

nlohmann::json Floats(std::initializer_list<float> v) {
    nlohmann::json out = nlohmann::json::array();
    for (float f : v) out.push_back(codec::FloatJson(f));
    return out;
}

// Returns -1 for a character that is not a hexadecimal digit, which the caller must test before
// combining two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void Codec<vec2>::Read(vec2& v, const nlohmann::json& j, LoadContext& ctx) {
    float f[2];
    ReadFloats<2>(f, j, ctx, "[x, y]");
    v = vec2(f[0], f[1]);
}
nlohmann::json Codec<vec2>::Write(const vec2& v, SaveContext&) { return Floats({v.x, v.y}); }

void Codec<vec3>::Read(vec3& v, const nlohmann::json& j, LoadContext& ctx) {
    float f[3];
    ReadFloats<3>(f, j, ctx, "[x, y, z]");
    v = vec3(f[0], f[1], f[2]);
}
nlohmann::json Codec<vec3>::Write(const vec3& v, SaveContext&) { return Floats({v.x, v.y, v.z}); }

void Codec<quat>::Read(quat& v, const nlohmann::json& j, LoadContext& ctx) {
    float f[3];
    ReadFloats<3>(f, j, ctx, "Euler degrees [x, y, z]");
    v = EulerToQuat(vec3(f[0], f[1], f[2]));
}
// Angles are kept to three decimals, so a rotation can come back very slightly different from the
// one in memory.
nlohmann::json Codec<quat>::Write(const quat& v, SaveContext&) {
    vec3 e = QuatToEuler(v);
    // Whole degrees come back as 89.99999: write them whole.
    for (int i = 0; i < 3; ++i) {
        float r = std::round(e[i] * 1000.f) / 1000.f;
        if (std::fabs(r - e[i]) < 1e-3f) e[i] = r;
        // Runs after the rounding on purpose: 359.9999 becomes 360 first and is then written as 0.
        if (e[i] >= 360.f) e[i] -= 360.f;
    }
    return Floats({e.x, e.y, e.z});
}

void Codec<Color>::Read(Color& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            ctx.Fail("colour text must be \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        // Alpha starts at 1, so the six-digit form gives an opaque colour.
        float ch[4] = {1, 1, 1, 1};
        // Stops after three pairs for 7 characters and after four for 9. "#FF8000" gives 1,
        // 128/255 (about 0.502) and 0.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) ctx.Fail("colour text has a character that is not hexadecimal: \"" + s + "\"");
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        v = Color{ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.Fail(std::string("expected a colour [r, g, b, a] or \"#RRGGBB\", got ") +
                 (j.is_array() ? "a list of " + std::to_string(j.size()) : codec::KindOf(j)));
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        // The scope covers the range check as well as the read, so both faults name the channel.
        LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        ch[i] = codec::ReadFloat(j[i], ctx);
        if (ch[i] < 0 || ch[i] > 1) ctx.Fail("colour channels run from 0 to 1");
    }
    v = Color{ch[0], ch[1], ch[2], ch[3]};
}
// Writes a list of four numbers even when the colour was read as "#RRGGBB" text.
nlohmann::json Codec<Color>::Write(const Color& v, SaveContext&) { return Floats({v.r, v.g, v.b, v.a}); }

void Codec<Ease>::Read(Ease& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.FailType("an easing name", j);
    if (!ParseEase(j.get_ref<const std::string&>(), v))
        ctx.Fail("unknown easing \"" + j.get<std::string>() + "\" (for example \"linear\", \"outQuad\", \"inOutBack\")");
}

void Codec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_object()) {
        // A new material for each read, so fields with equal inline values do not share one. It
        // reaches v only after all keys are read, and a failure leaves the old material in place.
        auto m = std::make_shared<Material>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::FieldScope scope(ctx, "." + it.key());
            if (it.key() == "name")
                Codec<std::string>::Read(m->name, it.value(), ctx);
            else if (it.key() == "color")
                Codec<Color>::Read(m->color, it.value(), ctx);
            else
                ctx.Fail("unknown field \"" + it.key() + "\" of an inline material (its fields: name, color)");
        }
        v = std::move(m);
        return;
    }
    std::string path = codec::ReadPath(j, ctx, "a material path or {\"name\", \"color\"}");
    if (path.empty()) {
        v.reset();
        return;
    }
    std::shared_ptr<Asset> a = ctx.LoadAsset(path);
    // A path may lead to an asset of another class. The cast then gives null, and the message
    // names the asset's actual type.
    auto m = std::dynamic_pointer_cast<Material>(a);
    if (!m) ctx.Fail("\"" + path + "\" is a " + ctx.TypeName(typeid(*a)) + " asset, expected a Material");
    v = std::move(m);
}

nlohmann::json Codec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, SaveContext& ctx) {
    if (!v) return nullptr;
    // A material with a path is written as that path alone, which keeps it shared when read again.
    // One without is written inline, where the general asset codec would note a problem.
    if (!v->assetPath().empty()) return v->assetPath();
    return nlohmann::json{{"name", v->name}, {"color", Codec<Color>::Write(v->color, ctx)}};
}

}  // namespace gr
