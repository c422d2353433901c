#pragma once
// Keeps a placed object attached to a spline path while the level is edited:
// it remembers where along the path the object stands and how far it is
// offset from the path, and re-places the object whenever the path changes
// shape. Moving the object by hand re-measures the attachment. During play it
// does nothing, so the object stays where the level was saved.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/paths/EndOfPathInstruction.h"

namespace gr {

template <class T>
class TypeBuilder;
class PathCreator;

class SplineObjectPlacer : public Component {
    GR_COMPONENT(SplineObjectPlacer, 0)
public:
    Ref<PathCreator> path;            // the path the object is attached to (the scene's first path when unset)
    float distance = 0;               // measured: the object's distance along the path
    vec3 positionOffset{0};           // measured: object position minus the path point at `distance`
    vec3 roationOffset{0};            // measured: object Euler angles minus the path's at `distance`, axis by axis
    EndOfPathInstruction pathInstruction = EndOfPathInstruction::Stop;  // used when measuring
    bool useRoation = true;           // whether re-placing also sets the rotation
    bool lockX = false;               // when re-placing, keep the object's current Euler x angle
    bool lockY = false;               // the same for the y angle
    bool lockZ = false;               // the same for the z angle

    static void Describe(TypeBuilder<SplineObjectPlacer>& t);

    // Carries the object along after the path changed: same distance and offsets.
    void OnPathUpdated();

    // Set-up: takes the scene's first path when none is set, measures, attaches.
    void OnStart() override;
    // Measures and attaches to the path's notification.
    void OnEnable() override;
    // Detaches from the path's notification.
    void OnDisable() override;
    // Re-measures when the author moved or turned the object.
    void OnUpdate() override;

private:
    // Measures distance and offsets from the object's current placement.
    void OnTransfromChanged();
    // True while the game is played (not edited): every callback returns at once.
    bool Playing() const;
    // Listens to `path`'s notification (once; moves over when `path` changed).
    void Attach();
    // Stops listening.
    void Detach();

    // The notification listened to; a copy of the component starts detached.
    struct Attachment {
        Ref<PathCreator> to;
        ListenerId id = 0;
        Attachment() = default;
        Attachment(const Attachment&) {}
        Attachment& operator=(const Attachment&) { return *this; }
    };
    Attachment attachment_;
};

}  // namespace gr
