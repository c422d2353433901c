#include "opponents/Enemy.h"

#include "platform/Animator.h"
#include "platform/FieldCodec.h"

namespace gr {

void Enemy::Describe(TypeBuilder<Enemy>& t) {
    t.Field("LEVEL_CHANGE", &Enemy::LEVEL_CHANGE)
        .Field("playerLevel", &Enemy::playerLevel)
        .Field("AdjustScaleFactor", &Enemy::AdjustScaleFactor)
        .Field("levelUpCharater", &Enemy::levelUpCharater)
        .Field("animController", &Enemy::animController)
        .Field("currentCanvas", &Enemy::currentCanvas)
        .Field("currentheadBone", &Enemy::currentheadBone)
        .Field("isDead", &Enemy::isDead)
        .Field("isFinalEnemy", &Enemy::isFinalEnemy);
}

}  // namespace gr
