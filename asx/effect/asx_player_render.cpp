#include "asx/effect/asx_player.h"

#include <GL/gl.h>

#include <cmath>

#include "asx/importer/asx_scene.h"
#include "asx/math/vector3_ops.h"
#include "asx/render/scene_draw.h"
#include "device/box_projection.h"
#include "device/opengl_viewport.h"
#include "effects/effect_parts.h"
#include "effects/render_gizmo.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"

namespace {

constexpr double DEGREES_PER_RADIAN = 57.295779512896175;
// The near plane lies this far beyond the camera's near distance.
constexpr float NEAR_PLANE_OFFSET = 1.0f;
constexpr uint8_t SWITCH_NOT_SET = 0xFF;

// A camera without a field of view (a scene that gives none), or whose
// clipping planes leave no depth, has no projection: glFrustum would be
// handed a division by zero or an empty range.
bool canProject(float fieldOfViewDegrees, float nearPlane, float farPlane)
{
    return std::isfinite(fieldOfViewDegrees) && fieldOfViewDegrees > 0.0f && fieldOfViewDegrees < 180.0f &&
           std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane > 0.0f && nearPlane < farPlane;
}

void setFog(const AsxFogS& fog)
{
    if (fog.mode == 0) {
        glDisable(GL_FOG);
        return;
    }
    const GLfloat colour[] = {fog.color.r, fog.color.g, fog.color.b, fog.color.a};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, fog.mode);
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_DENSITY, fog.density);
    glFogf(GL_FOG_START, fog.start);
    glFogf(GL_FOG_END, fog.end);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
}

} // namespace

void AsxPlayerC::render(DeviceContextC* devices)
{
    DeviceDriverC* device = devices ? devices->findByClass(CLASS_OPENGL_DEVICEDRIVER) : nullptr;
    OpenGLViewportC* viewport = openGLViewportOf(device);
    if (!viewport)
        return;
    setBoxOrtho(*viewport, bbox_);

    const BorderGizmoC* border = slotGizmo<BorderGizmoC>(GIZMO_BORDER);
    if (border && border->isEnabled()) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        beginBorderQuads(*border);
        emitQuad(state_.borderCorners);
        glEnd();
    }

    AsxSceneC* scene = getScene();
    if (!scene || !state_.camera)
        return;
    renderScene(*scene, device, *viewport);
}

void AsxPlayerC::renderScene(AsxSceneC& scene, DeviceDriverC* device, OpenGLViewportC& viewport)
{
    AsxCameraC& camera = *state_.camera;
    camera.evaluate(state_.sceneTime, state_.compositionTime);
    const auto fieldOfView = static_cast<float>(camera.getFieldOfView() * DEGREES_PER_RADIAN);
    const float nearPlane = camera.getNear() + NEAR_PLANE_OFFSET;
    // The scene is drawn into the effect's box through the camera; a box
    // without area or a camera without a projection leaves out only the
    // scene. The clear and the render state still happen: the effects drawn
    // after this one rely on them as on any other frame.
    const bool projects = boxHasArea(bbox_) && canProject(fieldOfView, nearPlane, camera.getFar());
    if (projects)
        viewport.setPerspective(bbox_, fieldOfView, state_.aspect, nearPlane, camera.getFar());

    RenderGizmoC* render = slotGizmo<RenderGizmoC>(GIZMO_RENDER);
    if (render) {
        render->clearBuffers();
        render->applyState();
    }
    if (!projects)
        return;
    const RenderStateS* state = render ? &render->getState() : nullptr;

    glMatrixMode(GL_MODELVIEW);
    const Vector3C origin = camera.chainedPosition(scene.nodes(), state_.sceneTime);
    asxLookAtWithRoll(origin + camera.getPosition(), origin + camera.getTarget(), {0.0f, 1.0f, 0.0f},
                      camera.getRoll());
    setFog(state_.fog);

    const AsxRenderModeS mode = asxRenderMode(state_.mode);
    if (mode.colorMaterial)
        glEnable(GL_COLOR_MATERIAL);

    const uint8_t lighting = state ? state->lighting : SWITCH_NOT_SET;
    int lights = 0;
    if (lighting == 0)
        glDisable(GL_LIGHTING);
    else if (lighting == 1)
        lights = asxSetUpLights(scene.lights(), state_.sceneTime, state_.compositionTime);

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The vertex-array mode draws from client arrays; enabled here rather
    // than when the effect is made, when there may be no OpenGL context.
    glEnableClientState(GL_VERTEX_ARRAY);

    AsxMeshDrawSettingsS settings;
    settings.mode = mode;
    settings.wireColor = state_.wireColor;
    settings.hiddenLineFill = !state || state->depthTest != 0;
    settings.polygonOffsetFactor = state ? state->polygonOffsetFactor : 0.0f;
    settings.polygonOffsetUnits = state ? state->polygonOffsetUnits : 0.0f;
    settings.sceneTime = state_.sceneTime;
    settings.compositionTime = state_.compositionTime;
    settings.device = device;
    asxDrawNodes(scene.nodes(), scene.materials(), settings);

    asxSwitchOffLights(lights);
    glDisable(GL_FOG);
}
