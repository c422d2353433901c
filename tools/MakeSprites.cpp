// Draws gaterun's sprites (the pictures of the interface) and writes them as
// PNG files under a content folder's sprites/ (scripts/sprites runs it), with
// sprites/sprites.json saying which are sheets of several pictures and which
// stretch by their borders. Every picture is made here from shapes: circles,
// rounded rectangles, polygons and strokes, each edge smoothed over a pixel.
//
//   make_sprites CONTENT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 255) / 255, static_cast<float>((rgb >> 8) & 255) / 255,
            static_cast<float>(rgb & 255) / 255, a};
}
Rgba Lerp(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct P {
    float x, y;
};

// A picture being drawn: straight (not premultiplied) colour, painted over.
class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h)) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints where the signed distance `d` (pixels, negative inside) is inside,
    // in the colour `paint` gives for the pixel centre, smoothing the edge.
    void Fill(const std::function<float(P)>& d, const std::function<Rgba(P)>& paint) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const P p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float cover = std::clamp(0.5f - d(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                Rgba c = paint(p);
                c.a *= cover;
                Over(px_[static_cast<size_t>(y * w_ + x)], c);
            }
    }
    void Fill(const std::function<float(P)>& d, Rgba colour) {
        Fill(d, [colour](P) { return colour; });
    }
    // The shape's outline, `width` pixels wide, centred on its edge.
    void Stroke(const std::function<float(P)>& d, float width, Rgba colour) {
        Fill([d, width](P p) { return std::abs(d(p)) - width * 0.5f; }, colour);
    }
    // Copies another picture in at (x, y).
    void Paste(const Picture& other, int x0, int y0) {
        for (int y = 0; y < other.h_; ++y)
            for (int x = 0; x < other.w_; ++x)
                px_[static_cast<size_t>((y + y0) * w_ + x + x0)] = other.px_[static_cast<size_t>(y * other.w_ + x)];
    }
    bool Write(const fs::path& file) const {
        std::vector<unsigned char> bytes(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& c = px_[i];
            bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
        fs::create_directories(file.parent_path());
        return stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    static void Over(Rgba& dst, const Rgba& src) {
        const float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) return;
        dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
        dst.a = a;
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// Signed distances, in pixels.
std::function<float(P)> Circle(P c, float r) {
    return [=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}
std::function<float(P)> Ellipse(P c, float rx, float ry) {
    return [=](P p) {
        const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}
std::function<float(P)> RoundRect(P lo, P hi, float r) {
    return [=](P p) {
        const float cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
        const float hx = (hi.x - lo.x) / 2 - r, hy = (hi.y - lo.y) / 2 - r;
        const float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}
// A stroke from a to b with round ends, `w` wide.
std::function<float(P)> Segment(P a, P b, float w) {
    return [=](P p) {
        const float bx = b.x - a.x, by = b.y - a.y;
        const float t = std::clamp(((p.x - a.x) * bx + (p.y - a.y) * by) / (bx * bx + by * by), 0.0f, 1.0f);
        return std::hypot(p.x - a.x - bx * t, p.y - a.y - by * t) - w / 2;
    };
}
// A convex polygon, corners in either order: the largest distance outside any edge.
std::function<float(P)> Polygon(std::vector<P> pts) {
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const P a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float turn = area > 0 ? 1.0f : -1.0f;
    return [pts, turn](P p) {
        float d = -1e9f;
        for (size_t i = 0; i < pts.size(); ++i) {
            const P a = pts[i], b = pts[(i + 1) % pts.size()];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float inside = (ex * (p.y - a.y) - ey * (p.x - a.x)) * turn / std::hypot(ex, ey);
            d = std::max(d, -inside);
        }
        return d;
    };
}
std::function<float(P)> Union(std::function<float(P)> a, std::function<float(P)> b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
// Top-to-bottom gradient over a height.
std::function<Rgba(P)> Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](P p) { return Lerp(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

const Rgba kInk = Hex(0x1A1830);
const Rgba kWhite = Hex(0xFFFFFF);

// The gem as the counter and the price tags show it.
Picture Gem(int size) {
    Picture p(size, size);
    const float s = static_cast<float>(size) / 128;
    auto at = [s](float x, float y) { return P{x * s, y * s}; };
    const std::vector<P> outline = {at(36, 26), at(92, 26), at(116, 52), at(64, 114), at(12, 52)};
    p.Fill(Polygon(outline), Hex(0x3FE0F0));
    p.Fill(Polygon({at(36, 26), at(92, 26), at(82, 52), at(46, 52)}), Hex(0x9FF6FF));
    p.Fill(Polygon({at(12, 52), at(46, 52), at(64, 114)}), Hex(0x22B8D8));
    p.Fill(Polygon({at(82, 52), at(116, 52), at(64, 114)}), Hex(0x1893B8));
    p.Fill(Polygon({at(36, 26), at(46, 52), at(12, 52)}), Hex(0x6EEBFA));
    p.Fill(Polygon({at(92, 26), at(116, 52), at(82, 52)}), Hex(0x2ACBE6));
    p.Stroke(Polygon(outline), 6 * s, Hex(0x0B4A66));
    p.Fill(Circle(at(50, 38), 5 * s), Hex(0xFFFFFF, 0.9f));
    return p;
}

// Rounded button, light so that the content's colour tints it; a darker lip at the bottom.
Picture Button() {
    Picture p(128, 128);
    p.Fill(RoundRect({4, 10}, {124, 124}, 34), Hex(0x000000, 0.28f));
    p.Fill(RoundRect({4, 4}, {124, 118}, 34), Vertical(Hex(0xFFFFFF), Hex(0xD8D8D8), 4, 118));
    p.Fill(RoundRect({12, 10}, {116, 40}, 16), Hex(0xFFFFFF, 0.45f));
    p.Stroke(RoundRect({4, 4}, {124, 118}, 34), 3, Hex(0x000000, 0.3f));
    return p;
}

// The level bar's frame: a white rim round a darkened inside.
Picture Frame() {
    Picture p(128, 128);
    p.Fill(RoundRect({4, 4}, {124, 124}, 30), Hex(0x101828, 0.45f));
    p.Stroke(RoundRect({7, 7}, {121, 121}, 27), 6, kWhite);
    return p;
}

// A bar that fills: a bright pill.
Picture Bar() {
    Picture p(128, 64);
    p.Fill(RoundRect({2, 2}, {126, 62}, 30), Vertical(Hex(0x9BEE6A), Hex(0x2FA84A), 2, 62));
    p.Fill(RoundRect({12, 8}, {116, 24}, 8), Hex(0xFFFFFF, 0.4f));
    p.Stroke(RoundRect({2, 2}, {126, 62}, 30), 3, Hex(0x0E3A1A, 0.6f));
    return p;
}

Picture Dot() {
    Picture p(64, 64);
    p.Fill(Circle({32, 32}, 28), kWhite);
    p.Stroke(Circle({32, 32}, 27), 5, Hex(0x000000, 0.45f));
    return p;
}

// A dark see-through panel behind titles and overlays.
Picture Panel() {
    Picture p(128, 128);
    p.Fill(RoundRect({3, 3}, {125, 125}, 38), Hex(0x141A30, 0.82f));
    p.Stroke(RoundRect({5, 5}, {123, 123}, 36), 4, Hex(0xFFFFFF, 0.55f));
    return p;
}

Picture Lock() {
    Picture p(128, 128);
    p.Stroke(RoundRect({36, 14}, {92, 80}, 28), 14, Hex(0xB8BCC8));
    p.Fill(RoundRect({22, 54}, {106, 118}, 14), Vertical(Hex(0xFFD65C), Hex(0xE0A020), 54, 118));
    p.Stroke(RoundRect({22, 54}, {106, 118}, 14), 5, kInk);
    p.Fill(Union(Circle({64, 80}, 10), Segment({64, 82}, {64, 102}, 9)), kInk);
    return p;
}

// A finger tapping: a hand pointing up with rings where it touches.
Picture TapHint() {
    Picture p(128, 128);
    for (float r : {26.0f, 40.0f}) p.Stroke(Circle({52, 30}, r), 4, Hex(0xFFFFFF, r < 30 ? 0.8f : 0.45f));
    auto hand = Union(Union(Segment({52, 30}, {52, 78}, 22), RoundRect({40, 66}, {96, 118}, 18)),
                      Union(Segment({70, 70}, {70, 84}, 18), Union(Segment({86, 74}, {86, 88}, 16),
                                                                    Segment({36, 92}, {26, 76}, 16))));
    p.Fill(hand, kWhite);
    p.Stroke(hand, 5, kInk);
    return p;
}

// A cog for the settings button: white, dark rim.
Picture Settings() {
    Picture p(128, 128);
    std::function<float(P)> cog = Circle({64, 64}, 38);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4;
        const float c = std::cos(a), s = std::sin(a);
        auto at = [&](float along, float across) { return P{64 + c * along - s * across, 64 + s * along + c * across}; };
        cog = Union(cog, Polygon({at(30, -11), at(54, -8), at(54, 8), at(30, 11)}));
    }
    cog = [cog](P q) { return std::max(cog(q), -(std::hypot(q.x - 64, q.y - 64) - 16)); };
    p.Fill(Circle({64, 64}, 62), Hex(0x141A30, 0.55f));
    p.Stroke(cog, 8, kInk);
    p.Fill(cog, kWhite);
    return p;
}

// The gate symbols, white with a dark rim, in the order the gates' labels use them:
// 0 subtract, 1 add, 2 multiply, 3 divide.
Picture GateSymbols() {
    Picture sheet(512, 128);
    auto rim = [](Picture& p, const std::function<float(P)>& shape) {
        p.Stroke(shape, 14, kInk);
        p.Fill(shape, kWhite);
    };
    Picture minus(128, 128), plus(128, 128), times(128, 128), divide(128, 128);
    rim(minus, Segment({26, 64}, {102, 64}, 22));
    rim(plus, Union(Segment({26, 64}, {102, 64}, 22), Segment({64, 26}, {64, 102}, 22)));
    rim(times, Union(Segment({34, 34}, {94, 94}, 22), Segment({94, 34}, {34, 94}, 22)));
    rim(divide, Union(Segment({26, 64}, {102, 64}, 20), Union(Circle({64, 32}, 12), Circle({64, 96}, 12))));
    sheet.Paste(minus, 0, 0);
    sheet.Paste(plus, 128, 0);
    sheet.Paste(times, 256, 0);
    sheet.Paste(divide, 384, 0);
    return sheet;
}

// A face on a round badge: the shared parts of the portraits.
void Badge(Picture& p, Rgba ring) {
    p.Fill(Circle({64, 64}, 62), ring);
    p.Fill(Circle({64, 64}, 55), Vertical(Hex(0xFFFFFF, 0.25f), Hex(0x000000, 0.15f), 8, 120));
}
void Eyes(Picture& p, float y, float apart, float r, Rgba colour = kInk) {
    p.Fill(Circle({64 - apart, y}, r), kWhite);
    p.Fill(Circle({64 + apart, y}, r), kWhite);
    p.Fill(Circle({64 - apart + r * 0.25f, y + r * 0.15f}, r * 0.55f), colour);
    p.Fill(Circle({64 + apart - r * 0.25f, y + r * 0.15f}, r * 0.55f), colour);
}

Picture Bruiser() {
    Picture p(128, 128);
    Badge(p, Hex(0x7A2A08));
    auto head = RoundRect({24, 26}, {104, 112}, 30);
    p.Fill(head, Hex(0xD9622B));
    p.Stroke(head, 4, kInk);
    p.Fill(RoundRect({30, 46}, {98, 58}, 6), Hex(0x5A1E06));  // the heavy brow
    Eyes(p, 66, 18, 8);
    p.Fill(RoundRect({40, 86}, {88, 96}, 5), Hex(0x5A1E06));  // a grim mouth
    p.Stroke(Segment({84, 30}, {96, 48}, 1), 3, Hex(0xFFE0C8, 0.8f));  // a scar
    return p;
}

Picture Ninja() {
    Picture p(128, 128);
    Badge(p, Hex(0x101C52));
    auto head = Circle({64, 68}, 44);
    p.Fill(head, Hex(0x2B4FD9));
    p.Fill(RoundRect({26, 52}, {102, 78}, 12), Hex(0xF2C9A0));  // the slit of the mask
    Eyes(p, 65, 17, 8);
    p.Fill(RoundRect({20, 36}, {108, 46}, 5), Hex(0xE8413C));  // the headband
    p.Fill(Polygon({{100, 40}, {122, 30}, {118, 48}}), Hex(0xE8413C));
    p.Stroke(head, 4, kInk);
    return p;
}

Picture Golem() {
    Picture p(128, 128);
    Badge(p, Hex(0x3E3A34));
    auto head = RoundRect({22, 22}, {106, 112}, 12);
    p.Fill(head, Vertical(Hex(0xA09686), Hex(0x6E6656), 22, 112));
    p.Stroke(Segment({34, 34}, {52, 54}, 1), 3, Hex(0x3E3A34));
    p.Stroke(Segment({88, 96}, {100, 80}, 1), 3, Hex(0x3E3A34));
    p.Fill(RoundRect({34, 58}, {56, 70}, 4), Hex(0x40F0FF));  // glowing eyes
    p.Fill(RoundRect({72, 58}, {94, 70}, 4), Hex(0x40F0FF));
    p.Fill(RoundRect({42, 88}, {86, 94}, 3), Hex(0x3E3A34));
    p.Stroke(head, 4, kInk);
    return p;
}

Picture Pixie() {
    Picture p(128, 128);
    Badge(p, Hex(0x6A1A60));
    p.Fill(Ellipse({30, 50}, 22, 32), Hex(0xBFEFFF, 0.75f));  // wings
    p.Fill(Ellipse({98, 50}, 22, 32), Hex(0xBFEFFF, 0.75f));
    p.Fill(Polygon({{30, 60}, {18, 26}, {46, 48}}), Hex(0xD94FC8));  // pointed ears
    p.Fill(Polygon({{98, 60}, {110, 26}, {82, 48}}), Hex(0xD94FC8));
    auto head = Circle({64, 72}, 36);
    p.Fill(head, Hex(0xF07FE0));
    p.Stroke(head, 4, kInk);
    Eyes(p, 70, 14, 10, Hex(0x5B2A86));
    p.Fill(Ellipse({64, 92}, 8, 4), Hex(0xA0206A));
    return p;
}

// The eight monsters of the level bar, one per group of levels: each a coloured
// face with its own eyes, horns or teeth.
Picture Monster(int n) {
    const unsigned colours[8] = {0x66BB44, 0xE8A030, 0x4A90E2, 0xC94CC4, 0xE85050, 0x40C0B0, 0x8A6AE0, 0x505860};
    Picture p(128, 128);
    const Rgba skin = Hex(colours[n]);
    const Rgba deep = Lerp(skin, Hex(0x000000), 0.45f);
    Badge(p, deep);
    if (n % 2 == 1) {  // horns
        p.Fill(Polygon({{34, 44}, {22, 10}, {50, 34}}), Hex(0xF4ECD8));
        p.Fill(Polygon({{94, 44}, {106, 10}, {78, 34}}), Hex(0xF4ECD8));
    }
    std::function<float(P)> head = n % 3 == 2 ? RoundRect({24, 28}, {104, 110}, 22) : Circle({64, 70}, 40);
    p.Fill(head, skin);
    p.Stroke(head, 4, kInk);
    if (n % 4 == 3)
        Eyes(p, 62, 0, 16);  // one big eye
    else
        Eyes(p, 62, 16, 9 + static_cast<float>(n % 3));
    // The mouth: teeth for some, a grin for others.
    p.Fill(RoundRect({42, 82}, {86, 96}, 6), kInk);
    if (n % 2 == 0) {
        p.Fill(Polygon({{48, 82}, {56, 82}, {52, 90}}), kWhite);
        p.Fill(Polygon({{72, 82}, {80, 82}, {76, 90}}), kWhite);
    } else {
        p.Fill(RoundRect({46, 82}, {82, 87}, 2), kWhite);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sprites CONTENT_DIR\n");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "sprites";
    struct Out {
        const char* name;
        Picture picture;
    };
    std::vector<Out> outs;
    outs.push_back({"icons/gem", Gem(128)});
    outs.push_back({"ui/gems", Gem(128)});
    outs.push_back({"ui/gates", GateSymbols()});
    outs.push_back({"ui/button", Button()});
    outs.push_back({"ui/frame", Frame()});
    outs.push_back({"ui/bar", Bar()});
    outs.push_back({"ui/dot", Dot()});
    outs.push_back({"ui/panel", Panel()});
    outs.push_back({"ui/taphint", TapHint()});
    outs.push_back({"ui/settings", Settings()});
    outs.push_back({"icons/lock", Lock()});
    outs.push_back({"icons/bruiser", Bruiser()});
    outs.push_back({"icons/ninja", Ninja()});
    outs.push_back({"icons/golem", Golem()});
    outs.push_back({"icons/pixie", Pixie()});
    for (int i = 0; i < 8; ++i) outs.push_back({nullptr, Monster(i)});
    int monster = 0;
    for (Out& o : outs) {
        const std::string name = o.name ? o.name : "icons/monster" + std::to_string(++monster);
        if (!o.picture.Write(dir / (name + ".png"))) {
            std::fprintf(stderr, "make_sprites: cannot write %s\n", (dir / (name + ".png")).c_str());
            return 1;
        }
    }
    // Sheets hold square pictures side by side; stretched pictures keep their borders.
    std::ofstream meta(dir / "sprites.json", std::ios::trunc);
    meta << "{\n"
            "  \"ui/gates\": {\"cells\": 4},\n"
            "  \"ui/gems\": {\"cells\": 1},\n"
            "  \"ui/button\": {\"border\": 40},\n"
            "  \"ui/frame\": {\"border\": 34},\n"
            "  \"ui/bar\": {\"border\": 30},\n"
            "  \"ui/panel\": {\"border\": 42}\n"
            "}\n";
    return meta ? 0 : 1;
}
