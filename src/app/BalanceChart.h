#pragma once
// The difficulty curve of `gaterun balance --svg`, as an SVG picture: against
// the level number, the boss's level and the level the bot's runner had at the
// boss (its mean, with the lowest and highest of its plays), on a logarithmic
// scale, over bands that tell the scene of each stretch of levels; below them
// the bot's mean reward and the gems it picked up. A level with a problem is
// marked with a red ring.
#include <string>
#include <vector>

#include "app/BalanceLevel.h"

namespace gr {

class BalanceChart {
public:
    // The picture for these levels, in their order.
    static std::string Svg(const std::vector<BalanceLevel>& levels);
};

}  // namespace gr
