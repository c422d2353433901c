/*
 * Maps linear progress to eased progress and converts easings to and from their content names.
 * Evaluate settles the two ends itself and passes what lies between to Curve, which computes in
 * double before the result is narrowed to float. One table serves both name directions, so a name
 * written by EaseName is read back by ParseEase.
 */
#include "platform/core/Easing.h"

#include <cmath>

namespace gr {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Overshoot of the back curves; the in-out form scales it by 1.525.
constexpr double kBack = 1.70158;
// A larger overshoot, about 2.5949, because each half of the in-out curve covers half the height.
constexpr double kBackInOut = kBack * 1.525;

double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// t strictly inside (0, 1); the ends are handled by Evaluate.
double Curve(Ease ease, double t) {
    // In-out forms run the in curve at double speed and half height, then its mirror image, so
    // both halves meet at 0.5. InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InQuart: return std::pow(t, 4);
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
        case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Ease::InQuint: return std::pow(t, 5);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
        case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo: return std::pow(2, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                           : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
        // Dips below zero before rising: at t = 0.5 it is about 0.3377 - 0.4254 = -0.0877, so
        // callers must accept values outside 0..1.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                           : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * (2 * kPi / 3));
        case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * (2 * kPi / 3)) + 1;
        // At t = 0.5 the sine is -1 and the power is 1, so both branches give 0.5 and the curve
        // has no jump.
        case Ease::InOutElastic:
            return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2
                           : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2 + 1;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, which then behaves as linear.
    return t;
}

struct NamedEase {
    Ease ease;
    const char* name;
};

// A new enumerator needs a row here as well; without it the easing is named "unknown" and cannot
// be parsed.
constexpr NamedEase kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::InQuad, "inQuad"},       {Ease::OutQuad, "outQuad"},       {Ease::InOutQuad, "inOutQuad"},
    {Ease::InCubic, "inCubic"},     {Ease::OutCubic, "outCubic"},     {Ease::InOutCubic, "inOutCubic"},
    {Ease::InQuart, "inQuart"},     {Ease::OutQuart, "outQuart"},     {Ease::InOutQuart, "inOutQuart"},
    {Ease::InQuint, "inQuint"},     {Ease::OutQuint, "outQuint"},     {Ease::InOutQuint, "inOutQuint"},
    {Ease::InSine, "inSine"},       {Ease::OutSine, "outSine"},       {Ease::InOutSine, "inOutSine"},
    {Ease::InExpo, "inExpo"},       {Ease::OutExpo, "outExpo"},       {Ease::InOutExpo, "inOutExpo"},
    {Ease::InCirc, "inCirc"},       {Ease::OutCirc, "outCirc"},       {Ease::InOutCirc, "inOutCirc"},
    {Ease::InBack, "inBack"},       {Ease::OutBack, "outBack"},       {Ease::InOutBack, "inOutBack"},
    {Ease::InElastic, "inElastic"}, {Ease::OutElastic, "outElastic"}, {Ease::InOutElastic, "inOutElastic"},
    {Ease::InBounce, "inBounce"},   {Ease::OutBounce, "outBounce"},   {Ease::InOutBounce, "inOutBounce"},
};

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve; NaN counts as the start.
    if (!(t > 0.0f)) return 0.0f;
    // The formulas alone would miss some ends: OutExpo at 1 gives 1 - 2^-10, about 0.999, and a
    // finished tween would stop short of its target.
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(Curve(ease, t));
}

const char* EaseName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease) return n.name;
    return "unknown";
}

// The match is exact and case-sensitive, so "inquad" fails. On failure out keeps its value, which
// lets a caller set a default beforehand.
bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& n : kNames) {
        if (name == n.name) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace gr
