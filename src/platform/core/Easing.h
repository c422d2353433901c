#pragma once
// The standard easing equations (Penner), evaluated on t in 0..1.
#include <string>
#include <string_view>

namespace gr {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The easing a tween gets when none is asked for.
constexpr Ease kDefaultEase = Ease::Linear;

// Eased progress for t in [0, 1] (t outside is clamped). Back and elastic
// curves leave 0..1 between the ends; every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

// Content names: "linear", "inQuad", "outBack", ... (lower camel case).
const char* EaseName(Ease ease);
// Parses a content name; false when unknown.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace gr
