/*
 * Builds triangle meshes from a static table that pairs each name with a builder function; Find
 * turns a name into a table index and Build calls the function there. Builders append to a
 * MeshData through helpers: Facet, Quad and Box give each triangle its own vertices for hard
 * edges, while Lathe and Hoop share vertices for smooth surfaces. Winding is counter-clockwise
 * seen from outside, and helpers that compute normals derive them from it. Indices are 16 bits
 * wide, so a mesh must stay within 65536 vertices.
 */
#include "render/MeshShapes.h"

#include <array>
#include <cmath>
#include <iterator>
#include <glm/gtc/constants.hpp>

namespace gr {

namespace {

constexpr float kPi = glm::pi<float>();

// Appends a triangle with its own face normal (flat shading).
void Facet(MeshData& m, vec3 a, vec3 b, vec3 c, float shade = 1) {
    // Corner order decides which way the face is lit: (0,0,0), (1,0,0), (0,1,0) gives +z, and
    // swapping two corners gives -z. The corners must not lie on one line, or there is no length
    // to normalise.
    const vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Taken before the vertices are added: in a mesh that already has 6, the new triangle is 6, 7,
    // 8. This is what lets shapes be appended to one another.
    const auto base = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({a, n, shade});
    m.vertices.push_back({b, n, shade});
    m.vertices.push_back({c, n, shade});
    m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

// Corners go round the edge, counter-clockwise from outside, and the split runs from a to c. If
// they are not in one plane, the halves get different normals and a visible crease.
void Quad(MeshData& m, vec3 a, vec3 b, vec3 c, vec3 d, float shade = 1) {
    Facet(m, a, b, c, shade);
    Facet(m, a, c, d, shade);
}

// An axis-aligned box from `lo` to `hi`.
void Box(MeshData& m, vec3 lo, vec3 hi, float shade = 1) {
    // Corners 0 to 3 are the low-z face and 4 to 7 the high-z face in the same order. `lo` must be
    // below `hi` on each axis, since one swapped axis would turn the box inside out.
    const vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    Quad(m, p[1], p[0], p[3], p[2], shade);  // -z
    Quad(m, p[4], p[5], p[6], p[7], shade);  // +z
    Quad(m, p[0], p[4], p[7], p[3], shade);  // -x
    Quad(m, p[5], p[1], p[2], p[6], shade);  // +x
    Quad(m, p[3], p[7], p[6], p[2], shade);  // +y
    Quad(m, p[0], p[1], p[5], p[4], shade);  // -y
}

// A smooth surface of revolution about y: profile points (radius, y) from bottom to top,
// with their outward normals in the (r, y) plane.
void Lathe(MeshData& m, const std::vector<vec2>& profile, const std::vector<vec2>& normals, int segments) {
    // `normals` is read in step with `profile` and needs at least as many entries.
    const auto base = static_cast<uint16_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int i = 0; i < rows; ++i)
        for (int s = 0; s <= segments; ++s) {
            // s runs up to and including `segments`, so each row ends with a copy of its first
            // column at a full turn. The index loop can then join s to s + 1 without wrapping.
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({vec3(profile[i].x * c, profile[i].y, profile[i].x * sn),
                                  glm::normalize(vec3(normals[i].x * c, normals[i].y, normals[i].x * sn)), 1});
        }
    const int stride = segments + 1;
    for (int i = 0; i + 1 < rows; ++i)
        for (int s = 0; s < segments; ++s) {
            // With base 0, 4 segments (stride 5), i = 1 and s = 2, the cell is a = 7, b = 8 beside
            // it, c = 12 above it and d = 13.
            const auto a = static_cast<uint16_t>(base + i * stride + s);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + stride);
            const auto d = static_cast<uint16_t>(c + 1);
            // Angle grows from +x toward +z: (a, c, b) faces outward.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

MeshData Cube() {
    MeshData m;
    Box(m, vec3(-0.5f), vec3(0.5f));
    return m;
}

// A sphere-capped cylinder: radius r, straight part from y0 to y1.
MeshData Capsule(float r, float y0, float y1, int rings, int segments) {
    // The equator enters the profile twice, at y0 and at y1, and the strip Lathe makes between
    // those two rows is the straight side.
    std::vector<vec2> profile, normals;
    for (int i = 0; i <= rings; ++i) {  // lower cap, bottom to equator
        // For r 0.5, y0 -0.5 and 6 rings, i = 3 is -45 degrees: radius 0.354 at y -0.854. The
        // cosine and sine are also the outward normal, so the caps shade smoothly into the side.
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(vec2(r * std::cos(a), y0 + r * std::sin(a)));
        normals.push_back(vec2(std::cos(a), std::sin(a)));
    }
    for (int i = 0; i <= rings; ++i) {  // upper cap, equator to top
        const float a = (kPi / 2) * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(vec2(r * std::cos(a), y1 + r * std::sin(a)));
        normals.push_back(vec2(std::cos(a), std::sin(a)));
    }
    MeshData m;
    Lathe(m, profile, normals, segments);
    return m;
}

// A closed cylinder of radius r from y0 to y1.
void Cylinder(MeshData& m, float r, float y0, float y1, int segments, float shade = 1) {
    // Both rows share a horizontal normal, so the side looks round; the caps add their own
    // vertices, which keeps the rim a hard edge.
    Lathe(m, {vec2(r, y0), vec2(r, y1)}, {vec2(1, 0), vec2(1, 0)}, segments);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const vec3 p0(r * std::cos(a0), 0, r * std::sin(a0)), p1(r * std::cos(a1), 0, r * std::sin(a1));
        // Seen from above, growing angles run clockwise, so the top cap takes p1 before p0 and the
        // bottom cap the reverse to face outward.
        Facet(m, vec3(0, y1, 0), p1 + vec3(0, y1, 0), p0 + vec3(0, y1, 0), shade);
        Facet(m, vec3(0, y0, 0), p0 + vec3(0, y0, 0), p1 + vec3(0, y0, 0), shade);
    }
}

MeshData CylinderShape() {
    MeshData m;
    Cylinder(m, 0.5f, -1, 1, 24);
    return m;
}

MeshData Cone() {
    MeshData m;
    const int n = 16;
    for (int s = 0; s < n; ++s) {
        const float a0 = 2 * kPi * static_cast<float>(s) / n, a1 = 2 * kPi * static_cast<float>(s + 1) / n;
        const vec3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)), p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
        // Passing through the tip before p1 turns the normal outward. Each side has its own flat
        // normal, so the sixteen faces stay visible.
        Facet(m, p0, vec3(0, 1, 0), p1);
        Facet(m, vec3(0), p0, p1);
    }
    return m;
}

// With y0 equal to y1 the strip between the caps has no height, which leaves a sphere.
MeshData Sphere() { return Capsule(0.5f, 0, 0, 8, 20); }

// The caps add 0.5 beyond each end of the straight part, reaching from -1 to 1.
MeshData CapsuleShape() { return Capsule(0.5f, -0.5f, 0.5f, 6, 16); }

// A hoop around y (flat), or around z (standing, facing along z).
MeshData Hoop(bool standing) {
    MeshData m;
    // `big` runs from the centre to the middle of the tube and `small` is the tube's own radius,
    // so the outer edge is at 0.97.
    const float big = 0.9f, small = 0.07f;
    const int around = 40, tube = 8;
    // Both loops include their end value, repeating the seam as Lathe does: 41 by 9 vertices, 369
    // in all.
    for (int i = 0; i <= around; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / around;
        const vec3 centre(big * std::cos(a), 0, big * std::sin(a));
        const vec3 out = glm::normalize(centre);
        for (int j = 0; j <= tube; ++j) {
            const float b = 2 * kPi * static_cast<float>(j) / tube;
            // `out` and the y axis are perpendicular unit vectors, so n has length 1 without
            // normalising.
            const vec3 n = out * std::cos(b) + vec3(0, std::sin(b), 0);
            // Standing: y becomes -z and z becomes y (a turn about x that keeps the winding).
            const vec3 p = centre + n * small;
            // The vertex at a quarter turn, centred on (0, 0, 0.9), moves to (0, 0.9, 0), the top
            // of the standing hoop.
            if (standing)
                m.vertices.push_back({vec3(p.x, p.z, -p.y), vec3(n.x, n.z, -n.y), 1});
            else
                m.vertices.push_back({p, n, 1});
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const auto a = static_cast<uint16_t>(i * (tube + 1) + j);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + tube + 1);
            const auto d = static_cast<uint16_t>(c + 1);
            // Here b is the next step round the tube and c the next along the hoop, the opposite
            // of Lathe, so (a, b, c) is the order that faces outward.
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

// A ring of n points of radius r at height y, turned by `turn` of a step.
vec3 RingPoint(int i, int n, float r, float y, float turn = 0) {
    // With n = 8, i = 0 and turn 0.5 the angle is 22.5 degrees. i = n comes back to the first
    // point, so callers can pass i + 1 without wrapping it.
    const float a = 2 * kPi * (static_cast<float>(i) + turn) / static_cast<float>(n);
    return vec3(r * std::cos(a), y, r * std::sin(a));
}

MeshData Ring() { return Hoop(false); }

// The power meter's face: a standing hoop with a bright mark at the top, where the needle pays most.
MeshData Dial() {
    MeshData m = Hoop(true);
    // The tube spans y 0.83 to 0.97 at the top; the mark covers 0.78 to 1.02, so it shows both
    // above and below it.
    Box(m, vec3(-0.06f, 0.78f, -0.05f), vec3(0.06f, 1.02f, 0.05f), 1.35f);
    return m;
}

MeshData Gem() {
    MeshData m;
    const int n = 8;
    const vec3 table(0, 0.18f, 0), culet(0, -0.32f, 0);
    for (int i = 0; i < n; ++i) {
        // The table's ring is turned half a step from the girdle's, so the crown's corners are not
        // in one plane and each Quad becomes two differently lit facets.
        const vec3 t0 = RingPoint(i, n, 0.2f, 0.18f, 0.5f), t1 = RingPoint(i + 1, n, 0.2f, 0.18f, 0.5f);
        const vec3 g0 = RingPoint(i, n, 0.35f, 0.04f), g1 = RingPoint(i + 1, n, 0.35f, 0.04f);
        // Alternate shades keep neighbouring facets apart under even light. The count is even, so
        // the pattern also closes where the last side meets the first.
        const float shade = i % 2 ? 0.82f : 1.0f;
        Facet(m, table, t1, t0, 1.08f);               // the table
        Quad(m, t0, t1, g1, g0, shade);               // the crown
        Facet(m, g0, g1, culet, i % 2 ? 0.7f : 0.9f); // the pavilion
    }
    return m;
}

MeshData Crystal() {
    MeshData m;
    const int n = 6;
    const vec3 bottom(0, 0.15f, 0), top(0, 1.55f, 0);
    for (int i = 0; i < n; ++i) {
        const vec3 lo0 = RingPoint(i, n, 0.45f, 0.55f), lo1 = RingPoint(i + 1, n, 0.45f, 0.55f);
        const vec3 hi0 = RingPoint(i, n, 0.45f, 1.05f), hi1 = RingPoint(i + 1, n, 0.45f, 1.05f);
        // The side's shade carries into its point below and above: an odd side is 0.8, with 0.68
        // under it and 0.88 over it.
        const float shade = i % 2 ? 0.8f : 1.0f;
        Facet(m, bottom, lo0, lo1, shade * 0.85f);
        Quad(m, lo0, hi0, hi1, lo1, shade);
        Facet(m, hi0, top, hi1, shade * 1.1f);
    }
    return m;
}

MeshData Barrier() {
    MeshData m;
    const int stripes = 6;
    const float w = 2.6f / stripes;
    for (int i = 0; i < stripes; ++i) {
        // Each stripe is about 0.433 wide and begins where the previous one ends; the last runs
        // from 0.867 to 1.3.
        const float x0 = -1.3f + w * static_cast<float>(i);
        Box(m, vec3(x0, 0.25f, -0.3f), vec3(x0 + w, 1.6f, 0.3f), i % 2 ? 0.45f : 1.0f);
    }
    // Two feet under it.
    Box(m, vec3(-1.2f, 0, -0.35f), vec3(-0.8f, 0.25f, 0.35f), 0.6f);
    Box(m, vec3(0.8f, 0, -0.35f), vec3(1.2f, 0.25f, 0.35f), 0.6f);
    return m;
}

// A finale wall: a thick panel with a bevelled top.
MeshData Wall() {
    MeshData m;
    Box(m, vec3(-2.5f, 0, -0.2f), vec3(2.5f, 2.85f, 0.2f));
    // The cap juts out 0.05 at each end and 0.04 at front and back, so its faces never share a
    // plane with the panel's and cannot flicker against them.
    Box(m, vec3(-2.55f, 2.85f, -0.24f), vec3(2.55f, 3.0f, 0.24f), 1.2f);
    return m;
}

// One of the six pieces a broken wall falls into.
MeshData Brick() {
    MeshData m;
    // Centred on the origin, so a rotation in the model matrix turns the piece about its own
    // middle.
    Box(m, vec3(-0.8f, -0.75f, -0.2f), vec3(0.8f, 0.75f, 0.2f));
    return m;
}

MeshData Post() {
    MeshData m;
    Cylinder(m, 0.15f, 0, 3.4f, 16);
    // Equal heights make a ball from 3.28 to 3.72, which swallows the pole's end at 3.4 and leaves
    // no gap.
    MeshData knob = Capsule(0.22f, 3.5f, 3.5f, 4, 12);
    // The knob's indices count from 0 and must be shifted past the pole's vertices. The pole has
    // 34 for its side and 96 for its caps, so knob index 0 becomes 130.
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (MeshVertex v : knob.vertices) {
        // The lathe writes shade 1, so the knob's brightness is set on each copied vertex.
        v.shade = 1.15f;
        m.vertices.push_back(v);
    }
    for (uint16_t i : knob.indices) m.indices.push_back(static_cast<uint16_t>(base + i));
    return m;
}

MeshData GatePanel() {
    MeshData m;
    Box(m, vec3(-1.4f, 0, -0.04f), vec3(1.4f, 2.75f, 0.04f));
    // The rail is 0.02 thicker on each side than the panel, which keeps their front faces out of
    // one plane.
    Box(m, vec3(-1.4f, 2.75f, -0.06f), vec3(1.4f, 3.0f, 0.06f), 1.25f);  // a brighter top rail
    return m;
}

// Spikes from the centre toward the given directions, each a small pyramid.
MeshData Star(const std::vector<vec3>& tips, float base) {
    MeshData m;
    for (const vec3& tip : tips) {
        const vec3 dir = glm::normalize(tip);
        // The cross product vanishes when dir runs along the y axis, so a steep spike, such as
        // Sparkle's (0, 0.5, 0), is measured against x instead.
        const vec3 side = glm::normalize(glm::cross(dir, std::abs(dir.y) > 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0)));
        const vec3 up = glm::cross(side, dir);
        // The pyramid's base lies through the centre and gets no face. A spike toward the opposite
        // direction has the same four corners, so opposite pairs close each other; a tip without
        // its opposite would leave a hole.
        const vec3 c[4] = {side * base, up * base, -side * base, -up * base};
        for (int i = 0; i < 4; ++i) Facet(m, c[(i + 1) % 4], c[i], tip, i % 2 ? 0.8f : 1.0f);
    }
    return m;
}

MeshData Burst() {
    std::vector<vec3> tips;
    const float g = (1 + std::sqrt(5.0f)) / 2;  // the icosahedron's twelve corners
    // Four sign pairs times three rotations of the coordinates give twelve tips, each pulled to
    // length 0.7: (0, 1, 1.618) becomes about (0, 0.368, 0.596).
    for (float a : {-1.0f, 1.0f})
        for (float b : {-g, g}) {
            tips.push_back(glm::normalize(vec3(0, a, b)) * 0.7f);
            tips.push_back(glm::normalize(vec3(a, b, 0)) * 0.7f);
            tips.push_back(glm::normalize(vec3(b, 0, a)) * 0.7f);
        }
    return Star(tips, 0.14f);
}

MeshData Sparkle() {
    // The z tips reach 0.18 against 0.5 for the others, so from the front the shape reads as
    // four-pointed while still having depth.
    return Star({vec3(0.5f, 0, 0), vec3(-0.5f, 0, 0), vec3(0, 0.5f, 0), vec3(0, -0.5f, 0), vec3(0, 0, 0.18f),
                 vec3(0, 0, -0.18f)},
                0.09f);
}

struct Entry {
    std::string_view name;
    MeshData (*build)();
};

// A position in this table is the shape's id, and MeshPass::Init uploads in the same order. Ids
// hold within one build only, as inserting or moving a row shifts those after it.
constexpr Entry kShapes[] = {
    {"cube", Cube},         {"sphere", Sphere},   {"capsule", CapsuleShape}, {"cylinder", CylinderShape},
    {"cone", Cone},         {"ring", Ring},       {"dial", Dial},            {"gem", Gem},
    {"crystal", Crystal},
    {"barrier", Barrier},   {"post", Post},       {"gatePanel", GatePanel},  {"wall", Wall},
    {"brick", Brick},       {"burst", Burst},
    {"sparkle", Sparkle},
};

// Built at compile time into static storage, so the span Names returns stays valid for the whole
// run and cannot drift from the table.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kShapes)> names{};
    for (size_t i = 0; i < std::size(kShapes); ++i) names[i] = kShapes[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> MeshShapes::Names() { return kNames; }

// An exact, case-sensitive scan in which the first row of a name would win.
int MeshShapes::Find(std::string_view name) {
    for (size_t i = 0; i < std::size(kShapes); ++i)
        if (kShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

// `id` must be an index into Names; callers have to sort out Find's -1 first, because the cast
// would turn it into a huge index.
MeshData MeshShapes::Build(int id) { return kShapes[static_cast<size_t>(id)].build(); }

}  // namespace gr
