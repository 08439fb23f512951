#include "tools/corvalux/scene_json.h"

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/scene/mesh.h"
#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"
#include "tools/corvalux/json_values.h"

using Json = nlohmann::ordered_json;

namespace {

Json vector3Json(const Vector3C& v)
{
    return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
}

Json quatJson(const QuatC& q)
{
    return Json::array({floatJson(q.x), floatJson(q.y), floatJson(q.z), floatJson(q.w)});
}

Json colorJson(const ColorC& c)
{
    return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
}

Json rgbJson(const ColorC& c)
{
    return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b)});
}

Json shapeJson(const AsxKeyC& key)
{
    return {{"time", key.getTime()},
            {"easeIn", floatJson(key.getEaseIn())},
            {"easeOut", floatJson(key.getEaseOut())},
            {"tension", floatJson(key.getTension())},
            {"continuity", floatJson(key.getContinuity())},
            {"bias", floatJson(key.getBias())}};
}

Json keyValueJson(float value)
{
    return floatJson(value);
}

Json keyValueJson(const Vector3C& value)
{
    return vector3Json(value);
}

void addKeyFields(Json& json, const AsxFloatKeyC& key)
{
    json["value"] = keyValueJson(key.getValue());
}

void addKeyFields(Json& json, const AsxPoint3KeyC& key)
{
    json["value"] = keyValueJson(key.getValue());
}

void addKeyFields(Json& json, const AsxRotKeyC& key)
{
    json["axis"] = vector3Json(key.getAxis());
    json["angle"] = floatJson(key.getAngle());
    json["turns"] = key.getTurns();
}

void addKeyFields(Json& json, const AsxMorphKeyC& key)
{
    Json values = Json::array();
    for (int i = 0; i < AsxMorphKeyC::VALUE_COUNT; ++i)
        values.push_back(floatJson(key.getValue(i)));
    Json weights = Json::array();
    for (int i = 0; i < key.getWeightCount(); ++i)
        weights.push_back(floatJson(key.getWeight(i)));
    json["values"] = values;
    json["weights"] = weights;
}

template <class Track>
Json trackJson(const Track* track)
{
    if (!track)
        return nullptr;
    Json keys = Json::array();
    for (int i = 0; i < track->getKeyCount(); ++i) {
        const auto* key = track->getKey(i);
        Json json = shapeJson(*key);
        addKeyFields(json, *key);
        keys.push_back(json);
    }
    return {{"interpolation", track->getInterpolation()},
            {"before", track->getOutOfRangeBefore()},
            {"after", track->getOutOfRangeAfter()},
            {"keys", keys}};
}

const char* nodeType(const AsxNodeC& node)
{
    if (node.getTypeCode() == ASX_TYPE_CAMERA_LINK)
        return "cameraLink";
    switch (static_cast<const AsxMeshC&>(node).getSpriteKind()) {
    case ASX_SPRITE_BILLBOARDS: return "billboard";
    case ASX_SPRITE_STREAM: return "stream";
    default: return "mesh";
    }
}

class SceneJsonC {
public:
    explicit SceneJsonC(const SceneJsonContextS& context) : context_(context) {}

    Json cameraJson(const AsxCameraC& camera) const
    {
        return {{"name", textJson(camera.getName())},
                {"position", vector3Json(camera.getPosition())},
                {"target", vector3Json(camera.getTarget())},
                {"roll", floatJson(camera.getRoll())},
                {"fov", floatJson(camera.getFieldOfView())},
                {"near", floatJson(camera.getNear())},
                {"far", floatJson(camera.getFar())},
                {"tracks",
                 {{"position", trackJson(camera.getPositionTrack())},
                  {"target", trackJson(camera.getTargetTrack())},
                  {"roll", trackJson(camera.getRollTrack())}}}};
    }

    Json materialJson(const AsxMaterialC& material) const
    {
        return {{"ambient", colorJson(material.getAmbient())},
                {"diffuse", colorJson(material.getDiffuse())},
                {"specular", colorJson(material.getSpecular())},
                {"opacity", floatJson(material.getOpacity())},
                {"shininess", floatJson(material.getShininess())},
                {"third", floatJson(material.getThird())},
                {"texture", context_.file(material.getTexture())},
                {"tracks",
                 {{"diffuse", trackJson(material.getDiffuseTrack())},
                  {"ambient", trackJson(material.getAmbientTrack())},
                  {"specular", trackJson(material.getSpecularTrack())},
                  {"opacity", trackJson(material.getOpacityTrack())}}}};
    }

    Json lightJson(const AsxLightC& light) const
    {
        const GizmoBaseC* gizmo = light.getLightGizmo();
        return {{"name", textJson(light.getName())},
                {"position", vector3Json(light.getPosition())},
                {"tracks", {{"position", trackJson(light.getPositionTrack())}}},
                {"gizmo", gizmo ? context_.gizmo(*gizmo) : Json(nullptr)}};
    }

    void addNodes(Json& list, const AsxNodeC& node, int32_t parent) const
    {
        if (node.getTypeCode() == ASX_TYPE_MESH || node.getTypeCode() == ASX_TYPE_CAMERA_LINK)
            list.push_back(nodeJson(node, parent));
        for (int i = 0; i < node.getChildCount(); ++i)
            addNodes(list, *node.getChild(i), node.getIndex());
    }

private:
    Json nodeJson(const AsxNodeC& node, int32_t parent) const
    {
        Json files = Json::array();
        for (int i = 0; i < node.getFileHandleCount(); ++i)
            files.push_back(context_.file(node.getFileHandle(i)));
        const GizmoBaseC* attributes = node.getAttributeGizmo();
        Json json = {{"index", node.getIndex()},
                     {"parent", parent},
                     {"type", nodeType(node)},
                     {"kind", node.getKind()},
                     {"name", textJson(node.getName())},
                     {"parentName", textJson(node.getParentName())},
                     {"attributes", attributes ? context_.gizmo(*attributes) : Json(nullptr)},
                     {"files", files}};
        if (node.getTypeCode() == ASX_TYPE_CAMERA_LINK) {
            json["camera"] = static_cast<const AsxCameraLinkC&>(node).getCameraIndex();
            return json;
        }
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        json["vertices"] = mesh.getVertexCount();
        json["faces"] = mesh.getFaceIndexCount() / 3;
        json["textureVertices"] = mesh.getTextureVertexCount();
        json["colorVertices"] = mesh.getColorVertexCount();
        json["material"] = mesh.getMaterialIndex();
        json["basePosition"] = vector3Json(mesh.getBasePosition());
        json["baseRotation"] = quatJson(mesh.getBaseRotation());
        json["baseScale"] = vector3Json(mesh.getBaseScale());
        json["baseScaleAxis"] = quatJson(mesh.getBaseScaleAxis());
        json["wireColor"] = rgbJson(mesh.getWireColor());
        json["morphTargets"] = static_cast<int>(mesh.morphTargets().size());
        json["tracks"] = {{"position", trackJson(mesh.getPositionTrack())},
                          {"rotation", trackJson(mesh.getRotationTrack())},
                          {"scale", trackJson(mesh.getScaleTrack())},
                          {"scaleAxis", trackJson(mesh.getScaleAxisTrack())},
                          {"morph", trackJson(mesh.getMorphTrack())}};
        return json;
    }

    const SceneJsonContextS& context_;
};

} // namespace

Json sceneJson(const AsxSceneC& scene, const SceneJsonContextS& context)
{
    const SceneJsonC builder(context);
    const AsxSceneTimingS timing = scene.getTiming();
    Json cameras = Json::array();
    for (const auto& camera : scene.cameras())
        cameras.push_back(builder.cameraJson(*camera));
    Json materials = Json::array();
    for (const auto& material : scene.materials())
        materials.push_back(builder.materialJson(*material));
    Json lights = Json::array();
    for (const auto& light : scene.lights())
        lights.push_back(builder.lightJson(*light));
    Json nodes = Json::array();
    for (const auto& node : scene.nodes())
        builder.addNodes(nodes, *node, -1);
    return {{"info", textJson(scene.getInfo())},
            {"timing",
             {{"frameSpeed", timing.frameSpeed},
              {"ticksPerFrame", timing.ticksPerFrame},
              {"firstFrame", timing.firstFrame},
              {"lastFrame", timing.lastFrame}}},
            {"cameras", cameras},
            {"materials", materials},
            {"lights", lights},
            {"nodes", nodes}};
}

Json sceneAtJson(AsxSceneC* scene, int32_t tick, int32_t localTime)
{
    Json cameras = Json::array();
    Json nodes = Json::array();
    Json lights = Json::array();
    Json materials = Json::array();
    if (scene) {
        for (const auto& camera : scene->cameras()) {
            camera->evaluate(tick, localTime);
            cameras.push_back({{"position", vector3Json(camera->getPosition())},
                               {"target", vector3Json(camera->getTarget())},
                               {"roll", floatJson(camera->getRoll())}});
        }
        asxEachNode(scene->nodes(), [&](AsxNodeC& node) {
            if (node.getTypeCode() != ASX_TYPE_MESH)
                return;
            auto& mesh = static_cast<AsxMeshC&>(node);
            mesh.evaluate(tick, localTime);
            nodes.push_back({{"index", mesh.getIndex()},
                             {"position", vector3Json(mesh.getBasePosition())},
                             {"rotation", quatJson(mesh.getBaseRotation())},
                             {"scale", vector3Json(mesh.getBaseScale())},
                             {"scaleAxis", quatJson(mesh.getBaseScaleAxis())}});
        });
        for (const auto& light : scene->lights()) {
            light->evaluate(tick, localTime);
            const AsxLightSettingsS& s = light->getSettings();
            lights.push_back({{"enabled", light->isEnabled()},
                              {"position", vector3Json(light->getPosition())},
                              {"diffuse", colorJson(s.diffuse)},
                              {"specular", colorJson(s.specular)},
                              {"intensity", floatJson(s.intensity)}});
        }
        for (const auto& material : scene->materials()) {
            material->evaluate(tick);
            materials.push_back({{"ambient", colorJson(material->getAmbient())},
                                 {"diffuse", colorJson(material->getDiffuse())},
                                 {"specular", colorJson(material->getSpecular())},
                                 {"opacity", floatJson(material->getOpacity())}});
        }
    }
    return {{"cameras", cameras}, {"nodes", nodes}, {"lights", lights}, {"materials", materials}};
}

Json playerSceneJson(AsxPlayerC& effect, int32_t localTime, TimeContextC& timeContext)
{
    effect.evalState(localTime, &timeContext);
    const AsxPlayerStateS& state = effect.getState();
    const int32_t tick = state.sceneTime;
    Json json = {{"tick", tick}, {"camera", state.cameraIndex >= 0 ? Json(state.cameraIndex) : Json(nullptr)}};
    Json at = sceneAtJson(effect.getScene(), tick, localTime);
    for (const char* key : {"cameras", "nodes", "lights", "materials"})
        json[key] = std::move(at[key]);
    return json;
}
