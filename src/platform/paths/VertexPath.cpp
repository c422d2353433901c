#include "platform/paths/VertexPath.h"

#include <algorithm>
#include <cmath>

namespace gr {

namespace {

constexpr vec3 kWorldUp{0, 1, 0};
constexpr int kEstimateSteps = 16;  // sub-steps used to guess a span's length

bool Same(const vec3& a, const vec3& b) {
    vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// One span of a centripetal Catmull-Rom spline from p1 (u = 0) to p2 (u = 1),
// shaped by its neighbours p0 and p3 (Barry and Goldman's pyramid). Knots grow
// by the square root of the distance between points, which keeps the curve
// free of cusps and loops inside a span.
struct Span {
    vec3 p0, p1, p2, p3;
    float t0 = 0, t1, t2, t3;
    Span(const vec3& a, const vec3& b, const vec3& c, const vec3& d) : p0(a), p1(b), p2(c), p3(d) {
        t1 = t0 + std::sqrt(glm::length(p1 - p0));
        t2 = t1 + std::sqrt(glm::length(p2 - p1));
        t3 = t2 + std::sqrt(glm::length(p3 - p2));
    }
    vec3 At(float u) const {
        if (u <= 0) return p1;
        if (u >= 1) return p2;
        float t = t1 + (t2 - t1) * u;
        vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
        vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
        vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
        vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
        vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
        return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
    }
};

}  // namespace

void VertexPath::Build(std::span<const vec3> points, bool closed, float spacing) {
    vertices_.clear();
    distances_.clear();
    tangents_.clear();
    normals_.clear();
    clean_.clear();
    arcEstimate_.clear();

    for (const vec3& p : points)
        if (clean_.empty() || !Same(clean_.back(), p)) clean_.push_back(p);
    if (closed && clean_.size() > 1 && Same(clean_.front(), clean_.back())) clean_.pop_back();
    const size_t n = clean_.size();
    closed_ = closed && n >= 2;

    if (n < 2) {
        AddVertex(n == 1 ? clean_[0] : vec3(0));
        distances_.push_back(0);
        ComputeFrames();
        BoxSegments();
        return;
    }

    const bool straight = n == 2;
    const size_t spans = closed_ ? n : n - 1;
    auto point = [&](long i) -> vec3 {
        if (closed_) return clean_[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                                       static_cast<long>(n))];
        // Open ends continue straight on: mirror the neighbour through the end point.
        if (i < 0) return 2.f * clean_[0] - clean_[1];
        if (i >= static_cast<long>(n)) return 2.f * clean_[n - 1] - clean_[n - 2];
        return clean_[static_cast<size_t>(i)];
    };
    auto span = [&](size_t s) {
        long i = static_cast<long>(s);
        return Span(point(i - 1), point(i), point(i + 1), point(i + 2));
    };

    // Rough length of each span, to give it samples about `spacing` apart.
    double total = 0;
    for (size_t s = 0; s < spans; ++s) {
        double arc = 0;
        if (straight) {
            arc = glm::length(point(static_cast<long>(s) + 1) - point(static_cast<long>(s)));
        } else {
            Span sp = span(s);
            vec3 prev = sp.p1;
            for (int k = 1; k <= kEstimateSteps; ++k) {
                vec3 next = sp.At(static_cast<float>(k) / kEstimateSteps);
                arc += glm::length(next - prev);
                prev = next;
            }
        }
        arcEstimate_.push_back(static_cast<float>(arc));
        total += arc;
    }
    double step = (std::isfinite(spacing) && spacing > 0) ? spacing : kDefaultSpacing;
    step = std::max(step, total / static_cast<double>(kMaxVertices - 2));

    for (size_t s = 0; s < spans; ++s) {
        double want = std::ceil(static_cast<double>(arcEstimate_[s]) / step);
        // At most kMaxVertices: exact as a float.
        size_t count = (want >= 1 && want <= static_cast<double>(kMaxVertices)) ? static_cast<size_t>(want) : 1;
        if (straight) {
            vec3 a = point(static_cast<long>(s)), b = point(static_cast<long>(s) + 1);
            for (size_t k = 0; k < count; ++k)
                AddVertex(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(count)));
        } else {
            Span sp = span(s);
            for (size_t k = 0; k < count; ++k) AddVertex(sp.At(static_cast<float>(k) / static_cast<float>(count)));
        }
    }
    AddVertex(closed_ ? clean_[0] : clean_[n - 1]);

    double along = 0;
    distances_.push_back(0);
    for (size_t i = 1; i < vertices_.size(); ++i) {
        along += glm::length(vertices_[i] - vertices_[i - 1]);
        distances_.push_back(static_cast<float>(along));
    }
    ComputeFrames();
    BoxSegments();
}

void VertexPath::BoxSegments() {
    boxes_.clear();
    const size_t count = vertices_.size();
    for (size_t first = 0; first + 1 < count; first += kBoxSegments) {
        const size_t last = std::min(first + kBoxSegments, count - 1);  // the run's last vertex
        Box box{vertices_[first], vertices_[first]};
        for (size_t i = first + 1; i <= last; ++i) {
            box.lo = glm::min(box.lo, vertices_[i]);
            box.hi = glm::max(box.hi, vertices_[i]);
        }
        // A point on a segment, as the query computes it, may stray outside its ends'
        // bounds by a rounding; the margin covers that many times over.
        const vec3 big = glm::max(glm::abs(box.lo), glm::abs(box.hi));
        const float margin = 1e-5f * (std::max({big.x, big.y, big.z}) + 1.f);
        box.lo -= margin;
        box.hi += margin;
        boxes_.push_back(box);
    }
}

void VertexPath::AddVertex(const vec3& v) {
    if (vertices_.empty() || !Same(vertices_.back(), v)) vertices_.push_back(v);
}

void VertexPath::ComputeFrames() {
    const size_t count = vertices_.size();
    for (size_t i = 0; i < count; ++i) {
        vec3 prev = vertices_[i], next = vertices_[i];
        if (i > 0) prev = vertices_[i - 1];
        else if (closed_ && count > 2) prev = vertices_[count - 2];
        if (i + 1 < count) next = vertices_[i + 1];
        else if (closed_ && count > 2) next = vertices_[1];
        vec3 d = next - prev;
        float len = glm::length(d);
        vec3 tangent = len > 1e-9f ? d / len : (tangents_.empty() ? vec3(0, 0, 1) : tangents_.back());
        tangents_.push_back(tangent);

        vec3 side = glm::cross(kWorldUp, tangent);
        float sideLen = glm::length(side);
        // Straight up or down has no horizontal side: keep the one before.
        normals_.push_back(sideLen > 1e-6f ? side / sideLen : (normals_.empty() ? vec3(1, 0, 0) : normals_.back()));
    }
}

float VertexPath::MapDistance(float d, EndOfPathInstruction end) const {
    const float total = length();
    if (!(total > 0) || std::isnan(d)) return 0;
    if (std::isinf(d)) return (end == EndOfPathInstruction::Stop && d > 0) ? total : 0;
    float r = d;
    switch (end) {
        case EndOfPathInstruction::Loop:
            r = std::fmod(d, total);
            if (r < 0) r += total;
            break;
        case EndOfPathInstruction::Reverse:
            r = std::fmod(d, 2 * total);
            if (r < 0) r += 2 * total;
            if (r > total) r = 2 * total - r;
            break;
        case EndOfPathInstruction::Stop:
            break;
    }
    return std::clamp(r, 0.f, total);
}

VertexPath::Place VertexPath::Locate(float mapped) const {
    const size_t count = vertices_.size();
    if (count < 2) return {};
    auto it = std::upper_bound(distances_.begin(), distances_.end(), mapped);
    size_t i = it == distances_.begin() ? 0 : static_cast<size_t>(it - distances_.begin()) - 1;
    i = std::min(i, count - 2);
    float span = distances_[i + 1] - distances_[i];
    float t = span > 0 ? (mapped - distances_[i]) / span : 0;
    return {i, std::clamp(t, 0.f, 1.f)};
}

vec3 VertexPath::GetPointAtDistance(float d, EndOfPathInstruction end) const {
    if (vertices_.empty()) return vec3(0);
    if (vertices_.size() == 1) return vertices_[0];
    Place p = Locate(MapDistance(d, end));
    return glm::mix(vertices_[p.i], vertices_[p.i + 1], p.t);
}

vec3 VertexPath::GetDirectionAtDistance(float d, EndOfPathInstruction end) const {
    if (vertices_.size() < 2) return tangents_.empty() ? vec3(0, 0, 1) : tangents_[0];
    Place p = Locate(MapDistance(d, end));
    vec3 t = glm::mix(tangents_[p.i], tangents_[p.i + 1], p.t);
    float len = glm::length(t);
    if (len > 1e-6f) return t / len;
    // Opposite tangents (a path that turns back on itself): the span's own direction.
    return glm::normalize(vertices_[p.i + 1] - vertices_[p.i]);
}

vec3 VertexPath::GetNormalAtDistance(float d, EndOfPathInstruction end) const {
    if (vertices_.size() < 2) return normals_.empty() ? vec3(1, 0, 0) : normals_[0];
    Place p = Locate(MapDistance(d, end));
    vec3 n = glm::mix(normals_[p.i], normals_[p.i + 1], p.t);
    float len = glm::length(n);
    return len > 1e-6f ? n / len : normals_[p.i];
}

quat VertexPath::GetRotationAtDistance(float d, EndOfPathInstruction end) const {
    return LookRotation(GetDirectionAtDistance(d, end), GetNormalAtDistance(d, end));
}

float VertexPath::GetClosestDistanceAlongPath(const vec3& p) const {
    const size_t count = vertices_.size();
    if (count < 2) return 0;
    // The answer is the first segment of the least squared distance. A run of segments
    // whose box lies farther than a distance some segment has holds no such segment, nor
    // does one no nearer than the best before it. The squared distance to a box is taken a
    // little short to allow for rounding; a point that is not a number skips nothing.
    auto reach = [&](const Box& box) {
        const vec3 out = glm::max(glm::max(box.lo - p, p - box.hi), vec3(0));
        return (double(out.x) * out.x + double(out.y) * out.y + double(out.z) * out.z) * (1 - 1e-5);
    };
    auto scan = [&](size_t b, float& best, float& bestDistance) {
        const size_t end = std::min((b + 1) * kBoxSegments, count - 1);
        for (size_t i = b * kBoxSegments; i < end; ++i) {
            vec3 a = vertices_[i], ab = vertices_[i + 1] - a;
            float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
            vec3 off = p - (a + t * ab);
            float d2 = glm::dot(off, off);
            if (d2 < best) {
                best = d2;
                bestDistance = distances_[i] + t * (distances_[i + 1] - distances_[i]);
            }
        }
    };
    // A distance some segment has: the least in the nearest box.
    size_t nearest = boxes_.size();
    double nearestReach = INFINITY;
    for (size_t b = 0; b < boxes_.size(); ++b)
        if (const double r = reach(boxes_[b]); r < nearestReach) {
            nearestReach = r;
            nearest = b;
        }
    float bound = INFINITY, unused = 0;
    if (nearest < boxes_.size()) scan(nearest, bound, unused);

    float best = INFINITY, bestDistance = 0;
    for (size_t b = 0; b < boxes_.size(); ++b) {
        const double r = reach(boxes_[b]);
        if (r > bound || r >= best) continue;
        scan(b, best, bestDistance);
    }
    return bestDistance;
}

}  // namespace gr
