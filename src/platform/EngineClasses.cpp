#include "platform/EngineClasses.h"

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/CameraBrain.h"
#include "platform/CameraMixer.h"
#include "platform/CameraView.h"
#include "platform/Canvas.h"
#include "platform/DebugLog.h"
#include "platform/HorizontalLayout.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MotionClasses.h"
#include "platform/ObjectSwitch.h"
#include "platform/PhysicsClasses.h"
#include "platform/RectTransform.h"
#include "platform/Registry.h"
#include "platform/Renderer.h"
#include "platform/Slider.h"

namespace gr {

void RegisterEngineClasses(Registry& registry) {
    registry.AddComponent<RectTransform>("RectTransform");
    registry.AddComponent<Canvas>("Canvas");
    registry.AddComponent<Image>("Image");
    registry.AddComponent<Label>("Label");
    registry.AddComponent<Button>("Button");
    registry.AddComponent<Slider>("Slider");
    registry.AddComponent<HorizontalLayout>("HorizontalLayout");
    registry.AddComponent<Camera>("Camera");
    registry.AddComponent<CameraView>("CameraView");
    registry.AddComponent<CameraMixer>("CameraMixer");
    registry.AddComponent<CameraBrain>("CameraBrain");
    registry.AddComponent<Renderer>("Renderer");
    registry.AddComponent<ObjectSwitch>("ObjectSwitch");
    registry.AddComponent<DebugLog>("DebugLog");
    RegisterPhysicsClasses(registry);
    RegisterMotionClasses(registry);
}

}  // namespace gr
