/*
 * Writes an SVG document as text, front to back, so later shapes cover earlier ones. Svg fixes the
 * horizontal slots and the logarithmic scale first, then draws scene bands, grid, lines and dots
 * in the upper panel, reward and gem bars in the lower one, and labels and legend last. Both
 * panels share the same x positions, so a level's dots stand above its bars. Of reduces the plays
 * of a level to the lowest, highest and mean that the shapes are drawn from.
 */
#include "app/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gr {

namespace {

// Pixel layout, with y growing downwards. The upper panel spans 64 to 370 and the lower one 420 to
// 560; the 100 pixels left beneath hold the level numbers, the axis title and the legend.
constexpr double kWidth = 960, kHeight = 660;
constexpr double kLeft = 72, kRight = 24;
constexpr double kTop = 64, kCurveBottom = 370;    // the levels' panel
constexpr double kRewardTop = 420, kBottom = 560;  // the reward's panel

// One decimal is enough for pixel positions and keeps the file short: 115.2345 becomes "115.2".
std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// XML text: the five characters that cannot stand as they are.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// All three stay 0 when there are no plays.
struct Stats {
    double lo = 0, hi = 0, mean = 0;
};

// The extremes start from the first play rather than from 0, which would otherwise show up as a
// false lowest value.
template <class Get>
Stats Of(const std::vector<Attempt>& plays, Get get) {
    Stats s;
    if (plays.empty()) return s;
    s.lo = s.hi = get(plays.front());
    for (const Attempt& a : plays) {
        const double v = get(a);
        s.lo = std::min(s.lo, v);
        s.hi = std::max(s.hi, v);
        s.mean += v;
    }
    s.mean /= static_cast<double>(plays.size());
    return s;
}

}  // namespace

std::string BalanceChart::Svg(const std::vector<BalanceLevel>& levels) {
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">Difficulty curve</text>\n";
    // Returns a complete document here, since the slot width below divides by the number of
    // levels.
    if (levels.empty()) {
        svg << "<text x=\"" << kLeft << "\" y=\"80\">no levels</text>\n</svg>\n";
        return svg.str();
    }
    // Each level gets an equal slot and x gives its centre. With 10 levels a slot is 864 / 10 =
    // 86.4 wide, and the first centre is 72 + 43.2 = 115.2.
    const double step = (kWidth - kLeft - kRight) / static_cast<double>(levels.size());
    auto x = [&](size_t i) { return kLeft + (static_cast<double>(i) + 0.5) * step; };

    // The levels' scale: powers of ten around the lowest and highest level shown.
    double lowest = 1e12, highest = 1;
    for (const BalanceLevel& l : levels) {
        const Stats runner = Of(l.bot, [](const Attempt& a) { return static_cast<double>(a.runnerLevel); });
        for (double v : {static_cast<double>(l.unsteered.bossLevel), runner.lo, runner.hi})
            if (v >= 1) {
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
    }
    // The scale covers whole decades. Levels from 3 to 180 give 0 and 3, so the axis runs from 1
    // to 1000. The 5% headroom keeps a highest level of exactly 1000 off the top edge by moving
    // the end to 10000, and the width of at least one decade keeps the divisor in y above zero.
    const double decadeLo = std::floor(std::log10(std::max(1.0, lowest)));
    const double decadeHi = std::max(decadeLo + 1, std::ceil(std::log10(highest * 1.05)));
    // Values below 1 are drawn as 1, because the logarithm of 0 is not finite. On a scale from 1
    // to 1000, level 10 gives t = 1/3 and y = 370 - 102 = 268.
    auto y = [&](double v) {
        const double t = (std::log10(std::max(1.0, v)) - decadeLo) / (decadeHi - decadeLo);
        return kCurveBottom - t * (kCurveBottom - kTop);
    };

    // A band per stretch of one scene, named at its top.
    for (size_t i = 0, band = 0; i < levels.size(); ++band) {
        // j ends one past the last neighbouring level of the same scene. It moves at least one
        // step, so the outer loop always advances. A scene that returns later gets a second band.
        size_t j = i;
        while (j < levels.size() && levels[j].scene == levels[i].scene) ++j;
        // Band edges lie on slot borders, half a step away from the dots, so neighbouring bands
        // meet without a gap.
        const double x0 = kLeft + static_cast<double>(i) * step, x1 = kLeft + static_cast<double>(j) * step;
        svg << "<rect x=\"" << Num(x0) << "\" y=\"" << kTop << "\" width=\"" << Num(x1 - x0) << "\" height=\""
            << kBottom - kTop << "\" fill=\"" << (band % 2 ? "#eef3fa" : "#f6f8f1") << "\"/>\n"
            << "<text x=\"" << Num(x0 + 4) << "\" y=\"" << kTop + 14 << "\" fill=\"#667\">" << Escaped(levels[i].scene)
            << "</text>\n";
        i = j;
    }
    // The levels' grid: 1, 2 and 5 of every power of ten.
    for (double d = decadeLo; d < decadeHi + 0.5; ++d)
        for (double m : {1.0, 2.0, 5.0}) {
            // With the scale ending at 1000, the line for 1000 is drawn and 2000 ends the inner
            // loop. The small tolerance keeps the top line from being lost to rounding.
            const double v = m * std::pow(10.0, d);
            if (std::log10(v) > decadeHi + 1e-9) break;
            svg << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << Num(y(v)) << "\" y2=\""
                << Num(y(v)) << "\" stroke=\"#d0d4da\" stroke-width=\"" << (m == 1 ? 1 : 0.5) << "\"/>\n"
                << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(y(v) + 4) << "\" text-anchor=\"end\">"
                << static_cast<long long>(v) << "</text>\n";
        }
    svg << "<text x=\"18\" y=\"" << (kTop + kCurveBottom) / 2 << "\" transform=\"rotate(-90 18 "
        << (kTop + kCurveBottom) / 2 << ")\" text-anchor=\"middle\">level (log scale)</text>\n";

    // The bot's runner at the boss: lowest to highest of its plays, and the mean.
    std::string runnerLine, bossLine;
    // Draws each level's range bar at once but only collects the points of the two lines, because
    // a polyline needs all its "x,y" pairs in one attribute.
    for (size_t i = 0; i < levels.size(); ++i) {
        const BalanceLevel& l = levels[i];
        const Stats runner = Of(l.bot, [](const Attempt& a) { return static_cast<double>(a.runnerLevel); });
        svg << "<line x1=\"" << Num(x(i)) << "\" x2=\"" << Num(x(i)) << "\" y1=\"" << Num(y(runner.lo)) << "\" y2=\""
            << Num(y(runner.hi)) << "\" stroke=\"#3b6fd8\" stroke-width=\"3\" stroke-linecap=\"round\"/>\n";
        runnerLine += (runnerLine.empty() ? "" : " ") + Num(x(i)) + "," + Num(y(runner.mean));
        bossLine += (bossLine.empty() ? "" : " ") + Num(x(i)) + "," + Num(y(l.unsteered.bossLevel));
    }
    svg << "<polyline points=\"" << bossLine << "\" fill=\"none\" stroke=\"#d8453b\" stroke-width=\"2\"/>\n"
        << "<polyline points=\"" << runnerLine << "\" fill=\"none\" stroke=\"#3b6fd8\" stroke-width=\"2\"/>\n";
    // A second pass, so that the dots and problem rings lie on top of both finished lines. The
    // ring has the same centre as the runner's dot but a radius of 9 against 3.5, which leaves the
    // dot visible inside it.
    for (size_t i = 0; i < levels.size(); ++i) {
        const BalanceLevel& l = levels[i];
        const Stats runner = Of(l.bot, [](const Attempt& a) { return static_cast<double>(a.runnerLevel); });
        svg << "<circle cx=\"" << Num(x(i)) << "\" cy=\"" << Num(y(l.unsteered.bossLevel))
            << "\" r=\"3.5\" fill=\"#d8453b\"/>\n"
            << "<circle cx=\"" << Num(x(i)) << "\" cy=\"" << Num(y(runner.mean)) << "\" r=\"3.5\" fill=\"#3b6fd8\"/>\n";
        if (!l.problems.empty())
            svg << "<circle cx=\"" << Num(x(i)) << "\" cy=\"" << Num(y(runner.mean))
                << "\" r=\"9\" fill=\"none\" stroke=\"#e00000\" stroke-width=\"2\"/>\n";
    }

    // The reward and the gems picked up, on a scale of their own.
    double most = 1;
    // The scale follows the highest single reward, so every bar of mean rewards fits in the panel.
    // Starting at 1 avoids a division by zero when no play earned a reward.
    for (const BalanceLevel& l : levels)
        most = std::max(most, Of(l.bot, [](const Attempt& a) { return static_cast<double>(a.reward); }).hi);
    // With a highest reward of 200, a value of 50 gives 560 - 0.25 * 140 = 525.
    auto ry = [&](double v) { return kBottom - v / most * (kBottom - kRewardTop); };
    svg << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << kBottom << "\" y2=\"" << kBottom
        << "\" stroke=\"#889\"/>\n"
        << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(kRewardTop + 4) << "\" text-anchor=\"end\">"
        << static_cast<long long>(std::round(most)) << "</text>\n"
        << "<text x=\"" << kLeft - 6 << "\" y=\"" << kBottom + 4 << "\" text-anchor=\"end\">0</text>\n"
        << "<text x=\"18\" y=\"" << (kRewardTop + kBottom) / 2 << "\" transform=\"rotate(-90 18 "
        << (kRewardTop + kBottom) / 2 << ")\" text-anchor=\"middle\">gems</text>\n";
    // Both bars share a centre. The gems bar is half as wide and drawn second, so the reward bar
    // still shows on either side of it.
    for (size_t i = 0; i < levels.size(); ++i) {
        const double reward = Of(levels[i].bot, [](const Attempt& a) { return static_cast<double>(a.reward); }).mean;
        const double gems = Of(levels[i].bot, [](const Attempt& a) { return static_cast<double>(a.gems); }).mean;
        svg << "<rect x=\"" << Num(x(i) - step * 0.3) << "\" y=\"" << Num(ry(reward)) << "\" width=\"" << Num(step * 0.6)
            << "\" height=\"" << Num(kBottom - ry(reward)) << "\" fill=\"#e3b23c\"/>\n"
            << "<rect x=\"" << Num(x(i) - step * 0.15) << "\" y=\"" << Num(ry(gems)) << "\" width=\"" << Num(step * 0.3)
            << "\" height=\"" << Num(kBottom - ry(gems)) << "\" fill=\"#8a6a12\"/>\n";
    }

    // Level numbers along the bottom, every one while they fit, else every fifth.
    const size_t every = levels.size() <= 40 ? 1 : 5;
    // The step counts positions in the list, not level numbers: with 41 levels, the positions 0,
    // 5, 10 and so on up to 40 are labelled with whatever number each level has.
    for (size_t i = 0; i < levels.size(); i += every)
        svg << "<text x=\"" << Num(x(i)) << "\" y=\"" << kBottom + 18 << "\" text-anchor=\"middle\">" << levels[i].level
            << "</text>\n";
    svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << kBottom + 38
        << "\" text-anchor=\"middle\">level number</text>\n";

    // The legend.
    const double ly = kHeight - 24;
    // Legend entries stand at fixed offsets from the left margin, so a longer text means moving
    // the entries after it.
    svg << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + 24 << "\" y1=\"" << ly << "\" y2=\"" << ly
        << "\" stroke=\"#d8453b\" stroke-width=\"2\"/><text x=\"" << kLeft + 30 << "\" y=\"" << ly + 4
        << "\">boss level</text>\n"
        << "<line x1=\"" << kLeft + 130 << "\" x2=\"" << kLeft + 154 << "\" y1=\"" << ly << "\" y2=\"" << ly
        << "\" stroke=\"#3b6fd8\" stroke-width=\"2\"/><text x=\"" << kLeft + 160 << "\" y=\"" << ly + 4
        << "\">bot's level at the boss (lowest to highest)</text>\n"
        << "<rect x=\"" << kLeft + 450 << "\" y=\"" << ly - 6 << "\" width=\"16\" height=\"12\" fill=\"#e3b23c\"/><text x=\""
        << kLeft + 472 << "\" y=\"" << ly + 4 << "\">reward</text>\n"
        << "<rect x=\"" << kLeft + 540 << "\" y=\"" << ly - 6 << "\" width=\"16\" height=\"12\" fill=\"#8a6a12\"/><text x=\""
        << kLeft + 562 << "\" y=\"" << ly + 4 << "\">gems picked up</text>\n"
        << "<circle cx=\"" << kLeft + 690 << "\" cy=\"" << ly << "\" r=\"7\" fill=\"none\" stroke=\"#e00000\" "
        << "stroke-width=\"2\"/><text x=\"" << kLeft + 702 << "\" y=\"" << ly + 4 << "\">a problem</text>\n"
        << "</svg>\n";
    return svg.str();
}

}  // namespace gr
