#pragma once
// The form component every form template carries, for the runner's forms and
// the enemies' alike: the pieces of the body the runner or the enemy takes
// over when the form is spawned. A form under a runner keeps its player
// collider and hands its contacts to the runner; any other form (an enemy's)
// keeps its enemy collider and ignores its contacts.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Animator;
class AnimatorController;
class Collider;
class Label;
class SceneObject;
class Transform;
class CharaterUpgradeSystem;

class SubCharater : public Component {
    GR_COMPONENT(SubCharater, 0)
public:
    Ref<Animator> animController;             // the form's animator
    Ref<SceneObject> levelUpEffectObject;     // replayed on each level change; hidden when the form is created
    Ref<Label> levelTextLabel;                // "LVL." and the level number above the form
    Ref<SceneObject> canvas;                  // the label canvas, handed over when the form is spawned
    Ref<Transform> headBone;                  // the head bone the canvas and follow points track
    int numberOfDance = 0;                    // victory dances the animator offers
    float movementSpeed = 0;                  // running speed the runner takes over
    float punchTimeMovementSpeed = 0;         // running speed during a punch
    Ref<Collider> enemyCollider;              // kept when the form belongs to an enemy
    Ref<Collider> playerCollider;             // kept when the form belongs to the runner
    Ref<CharaterUpgradeSystem> mainScript;    // run time: the runner the form belongs to, if any
    bool isMainCharater = false;              // run time: true when the form belongs to the runner
    TemplateRef hitEffect;                    // spawned at the hand when a final punch lands
    Ref<Transform> handBone;                  // where hitEffect is spawned

    static void Describe(TypeBuilder<SubCharater>& t);
    // Notes in `check` what validate finds wrong with this form as authored.
    void CheckContent(ContentCheck& check) const;

    // Hides the level-up effect as soon as the form exists.
    void OnCreate() override;
    // Finds the runner above (mainScript) and drops the collider the form does not use.
    void OnStart() override;
    // Hands a solid contact to the runner, when the form is the runner's.
    void OnCollision(const Contact& contact) override;
    // Hands a trigger contact to the runner, when the form is the runner's.
    void OnTrigger(const Contact& contact) override;

    // The hit moment of the form's attack clip: lands the runner's punch; at the end of the track the hit effect shows.
    void Attack();

private:
    // Notes in `check` what the form's animator controller lacks of what the game sets and plays.
    static void CheckController(const AnimatorController* controller, ContentCheck& check);
};

}  // namespace gr
