#include "flow/Level.h"

#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void Level::Describe(TypeBuilder<Level>& t) {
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
    finalWall = finalWallObject ? Ref<FinalWall>(finalWallObject->GetComponent<FinalWall>()) : Ref<FinalWall>();
}

void Level::OnUpdate() {
    if (!mainBoss && mainEnemy)
        if (Enemy* boss = mainEnemy->GetComponent<Enemy>()) mainBoss = boss;
}

void Level::SetCharacter(std::shared_ptr<CharacterLevelUpData> character) {
    if (!mainCharater) {
        log().Warning("Level \"" + object().path() + "\" has no runner (mainCharater) to take the character");
        return;
    }
    mainCharater->characterData = std::move(character);
    mainCharater->UpdateCharacter();
}

}  // namespace gr
