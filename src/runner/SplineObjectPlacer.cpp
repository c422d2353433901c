#include "runner/SplineObjectPlacer.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/paths/PathClasses.h"
#include "platform/paths/PathCreator.h"

namespace gr {

void SplineObjectPlacer::Describe(TypeBuilder<SplineObjectPlacer>& t) {
    t.Field("path", &SplineObjectPlacer::path)
        .Field("distance", &SplineObjectPlacer::distance)
        .Field("positionOffset", &SplineObjectPlacer::positionOffset)
        .Field("roationOffset", &SplineObjectPlacer::roationOffset)
        .Field("pathInstruction", &SplineObjectPlacer::pathInstruction)
        .Field("useRoation", &SplineObjectPlacer::useRoation)
        .Field("lockX", &SplineObjectPlacer::lockX)
        .Field("lockY", &SplineObjectPlacer::lockY)
        .Field("lockZ", &SplineObjectPlacer::lockZ);
}

bool SplineObjectPlacer::Playing() const { return !hasEngine() || !engine().config().editing; }

void SplineObjectPlacer::OnStart() {
    if (Playing()) return;
    if (!path)
        if (Scene* scene = object().scene()) path = scene->FindComponent<PathCreator>(true);
    OnTransfromChanged();
    Attach();
}

void SplineObjectPlacer::OnEnable() {
    if (Playing()) return;
    OnTransfromChanged();
    Attach();
}

void SplineObjectPlacer::OnDisable() {
    if (Playing()) return;
    Detach();
}

void SplineObjectPlacer::OnUpdate() {
    if (Playing()) return;
    Transform& t = transform();
    if (!t.hasChanged) return;
    OnTransfromChanged();
    t.hasChanged = false;
}

void SplineObjectPlacer::OnTransfromChanged() {
    if (Playing() || !path) return;
    Transform& t = transform();
    // 1. Where along the path the object stands.
    distance = path->GetClosestDistanceAlongPath(t.position());
    // 2. How far it stands off the path there.
    const vec3 p = path->GetPointAtDistance(distance, pathInstruction);
    positionOffset = t.position() - p;
    // 3. Tell the author.
    log().Warning("Change in position!" + FormatVector(p));  // contract text
    // 4. How it is turned against the path, axis by axis.
    const vec3 r = QuatToEuler(path->GetRotationAtDistance(distance, pathInstruction));
    roationOffset = t.eulerAngles() - r;
}

void SplineObjectPlacer::OnPathUpdated() {
    if (Playing() || !path) return;
    Transform& t = transform();
    // 1. The path's point and rotation at the stored distance; past the end counts again from the start.
    const vec3 p = path->GetPointAtDistance(distance, EndOfPathInstruction::Loop);
    const vec3 r = QuatToEuler(path->GetRotationAtDistance(distance, EndOfPathInstruction::Loop));
    // 2. The angles, each kept as it is when locked.
    const vec3 current = t.eulerAngles();
    const vec3 angles(lockX ? current.x : r.x + roationOffset.x, lockY ? current.y : r.y + roationOffset.y,
                      lockZ ? current.z : r.z + roationOffset.z);
    // 3. The position.
    t.SetPosition(p + positionOffset);
    t.hasChanged = false;
    // 4. The rotation, when asked for.
    if (useRoation) t.SetEulerAngles(angles);
    // 5. Re-placing is not the author moving the object.
    t.hasChanged = false;
}

void SplineObjectPlacer::Attach() {
    if (!path) return;
    if (attachment_.to && attachment_.to == path) return;
    Detach();
    Ref<SplineObjectPlacer> self(this);
    attachment_.id = path->pathUpdated.AddListener([self] {
        if (SplineObjectPlacer* placer = self.get()) placer->OnPathUpdated();
    });
    attachment_.to = path;
}

void SplineObjectPlacer::Detach() {
    if (PathCreator* from = attachment_.to.get()) from->pathUpdated.RemoveListener(attachment_.id);
    attachment_.to.reset();
    attachment_.id = 0;
}

}  // namespace gr
