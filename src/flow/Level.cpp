/*
 * Ties together the objects of one track and checks them as authored. When the level starts, the
 * final wall component is taken from its object, and updates look for the boss's component until
 * one is held. A character handed in goes to the runner, which then rebuilds itself. The content
 * check projects the end of the run and the boss onto the same path and compares the two
 * distances.
 */
#include "flow/Level.h"

#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/paths/PathCreator.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void Level::Describe(TypeBuilder<Level>& t) {
    t.Check(&Level::CheckContent);
    t.Field("mainEnemy", &Level::mainEnemy)
        .Field("mainPlayer", &Level::mainPlayer)
        .Field("mainPlayerCamera", &Level::mainPlayerCamera)
        .Field("enemyCamera", &Level::enemyCamera)
        .Field("startCamera", &Level::startCamera)
        .Field("menuCamera", &Level::menuCamera)
        .Field("failCamera", &Level::failCamera)
        .Field("finalWinCamera", &Level::finalWinCamera)
        .Field("finalWallCamera", &Level::finalWallCamera)
        .Field("finalWallObject", &Level::finalWallObject)
        .Field("mainCharater", &Level::mainCharater)
        .Field("mainBoss", &Level::mainBoss)
        .Field("finalWall", &Level::finalWall);
}

void Level::OnStart() {
    // Replaces an authored finalWall too, with an empty reference when there is no
    // finalWallObject.
    finalWall = finalWallObject ? Ref<FinalWall>(finalWallObject->GetComponent<FinalWall>()) : Ref<FinalWall>();
}

void Level::OnUpdate() {
    // A mainBoss that is already set is kept, even if mainEnemy carries a different Enemy.
    if (!mainBoss && mainEnemy)
        if (Enemy* boss = mainEnemy->GetComponent<Enemy>()) mainBoss = boss;
}

void Level::SetCharacter(std::shared_ptr<CharacterLevelUpData> character) {
    if (!mainCharater) {
        log().Warning("Level \"" + object().path() + "\" has no runner (mainCharater) to take the character");
        return;
    }
    // The data must be in place first, because UpdateCharacter takes no argument and works from
    // the runner's own fields.
    mainCharater->characterData = std::move(character);
    mainCharater->UpdateCharacter();
}

void Level::CheckContent(ContentCheck& check) const {
    // The boss is the enemy waiting at the end of the track.
    const Enemy* boss = mainEnemy ? mainEnemy->GetComponent<Enemy>() : nullptr;
    if (mainEnemy && !boss) {
        check.Problem("Level.mainEnemy", mainEnemy->name() + " carries no Enemy; the showdown has no boss");
        return;
    }
    if (boss && !boss->isFinalEnemy) {
        check.Problem("Level.mainEnemy", mainEnemy->name() +
                                             " is an enemy on the track (isFinalEnemy is false), not the boss at its end");
        return;
    }
    // The run ends before the boss: the runner stops at its end position, then the showdown begins.
    const CharaterUpgradeSystem* runner = mainPlayer ? mainPlayer->GetComponent<CharaterUpgradeSystem>() : nullptr;
    const PathCreator* track = runner ? runner->pathCreator.get() : nullptr;
    // A distance needs a path of at least two points; without one, or without a boss, there is
    // nothing to compare.
    if (!track || !boss || track->points.size() < 2) return;
    const float bossAt = track->GetClosestDistanceAlongPath(mainEnemy->transform().position());
    // Without an endPosition the run is taken to last the whole track.
    const float endAt = runner->endPosition ? track->GetClosestDistanceAlongPath(runner->endPosition->position())
                                            : track->length();
    // Equal distances count as a problem: an end at 120 with the boss at 120 is reported, an end
    // at 118 is not.
    if (endAt >= bossAt)
        check.ProblemAt(runner->object(), "CharaterUpgradeSystem.endPosition",
                        "the run ends " + ContentCheck::Number(endAt) + " along the track, at or beyond the boss (" +
                            ContentCheck::Number(bossAt) + "); the runner would reach the boss before the showdown");
}

}  // namespace gr
