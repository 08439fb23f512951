/*
 * Turns an imported 3D scene into JSON in two forms. writeSceneJson streams the stored scene
 * through a JsonWriterC, with SceneJsonC writing each camera, material, light and flattened node.
 * The context turns texture and node file handles into file references and gizmos into JSON, and
 * sceneJson parses the streamed text back into a value. sceneAtJson instead evaluates cameras,
 * meshes, lights and materials at a tick and reports their values then. playerSceneJson first runs
 * a player's state to find the scene tick and camera.
 */
#include "tools/corvalux/scene_json.h"

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/scene/mesh.h"
#include "asx/tracks/morph_track.h"
#include "asx/tracks/rot_track.h"
#include "asx/tracks/tcb_track.h"
#include "tools/corvalux/json_values.h"
#include "tools/corvalux/json_writer.h"

using Json = nlohmann::ordered_json;

namespace {

// The *Json helpers build values for sceneAtJson, while the write* helpers below stream the same
// shapes through the writer.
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


void writeVector3(JsonWriterC& out, const Vector3C& v)
{
    out.beginArray();
    out.number(v.x);
    out.number(v.y);
    out.number(v.z);
    out.endArray();
}

void writeQuat(JsonWriterC& out, const QuatC& q)
{
    out.beginArray();
    for (float component : {q.x, q.y, q.z, q.w})
        out.number(component);
    out.endArray();
}

// With alpha false only three components are written, as for a mesh's wire colour.
void writeColor(JsonWriterC& out, const ColorC& c, bool alpha = true)
{
    out.beginArray();
    out.number(c.r);
    out.number(c.g);
    out.number(c.b);
    if (alpha)
        out.number(c.a);
    out.endArray();
}

// Writes the timing and shape fields every key type shares; writeKeyFields then adds the type's
// own values.
void writeShape(JsonWriterC& out, const AsxKeyC& key)
{
    out.key("time").value(int64_t{key.getTime()});
    out.key("easeIn").number(key.getEaseIn());
    out.key("easeOut").number(key.getEaseOut());
    out.key("tension").number(key.getTension());
    out.key("continuity").number(key.getContinuity());
    out.key("bias").number(key.getBias());
}

void writeKeyFields(JsonWriterC& out, const AsxFloatKeyC& key)
{
    out.key("value").number(key.getValue());
}

void writeKeyFields(JsonWriterC& out, const AsxPoint3KeyC& key)
{
    writeVector3(out.key("value"), key.getValue());
}

void writeKeyFields(JsonWriterC& out, const AsxRotKeyC& key)
{
    writeVector3(out.key("axis"), key.getAxis());
    out.key("angle").number(key.getAngle());
    out.key("turns").value(int64_t{key.getTurns()});
}

// Morph keys always write VALUE_COUNT values, but each key has its own number of weights.
void writeKeyFields(JsonWriterC& out, const AsxMorphKeyC& key)
{
    out.key("values").beginArray();
    for (int i = 0; i < AsxMorphKeyC::VALUE_COUNT; ++i)
        out.number(key.getValue(i));
    out.endArray();
    out.key("weights").beginArray();
    for (int i = 0; i < key.getWeightCount(); ++i)
        out.number(key.getWeight(i));
    out.endArray();
}

// Instantiated once per track type. The type of getKey's result picks the writeKeyFields overload,
// so each track type needs a matching overload.
template <class Track>
void writeTrack(JsonWriterC& out, const Track* track)
{
    // A missing track is written as null, so every track key is present in the output.
    if (!track) {
        out.null();
        return;
    }
    out.beginObject();
    out.key("interpolation").value(int64_t{track->getInterpolation()});
    out.key("before").value(int64_t{track->getOutOfRangeBefore()});
    out.key("after").value(int64_t{track->getOutOfRangeAfter()});
    out.key("keys").beginArray();
    const int count = track->getKeyCount();
    for (int i = 0; i < count; ++i) {
        const auto* key = track->getKey(i);
        out.beginObject();
        writeShape(out, *key);
        writeKeyFields(out, *key);
        out.endObject();
    }
    out.endArray();
    out.endObject();
}

// Called only for mesh and camera-link nodes, so a node that is not a camera link is a mesh and
// the cast holds.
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
    SceneJsonC(JsonWriterC& out, const SceneJsonContextS& context) : out_(out), context_(context) {}

    void camera(const AsxCameraC& camera) const
    {
        out_.beginObject();
        out_.key("name").text(camera.getName());
        writeVector3(out_.key("position"), camera.getPosition());
        writeVector3(out_.key("target"), camera.getTarget());
        out_.key("roll").number(camera.getRoll());
        out_.key("fov").number(camera.getFieldOfView());
        out_.key("near").number(camera.getNear());
        out_.key("far").number(camera.getFar());
        out_.key("tracks").beginObject();
        writeTrack(out_.key("position"), camera.getPositionTrack());
        writeTrack(out_.key("target"), camera.getTargetTrack());
        writeTrack(out_.key("roll"), camera.getRollTrack());
        out_.endObject();
        out_.endObject();
    }

    void material(const AsxMaterialC& material) const
    {
        out_.beginObject();
        writeColor(out_.key("ambient"), material.getAmbient());
        writeColor(out_.key("diffuse"), material.getDiffuse());
        writeColor(out_.key("specular"), material.getSpecular());
        out_.key("opacity").number(material.getOpacity());
        out_.key("shininess").number(material.getShininess());
        out_.key("third").number(material.getThird());
        out_.key("texture").value(context_.file(material.getTexture()));
        out_.key("tracks").beginObject();
        writeTrack(out_.key("diffuse"), material.getDiffuseTrack());
        writeTrack(out_.key("ambient"), material.getAmbientTrack());
        writeTrack(out_.key("specular"), material.getSpecularTrack());
        writeTrack(out_.key("opacity"), material.getOpacityTrack());
        out_.endObject();
        out_.endObject();
    }

    void light(const AsxLightC& light) const
    {
        const GizmoBaseC* gizmo = light.getLightGizmo();
        out_.beginObject();
        out_.key("name").text(light.getName());
        writeVector3(out_.key("position"), light.getPosition());
        out_.key("tracks").beginObject();
        writeTrack(out_.key("position"), light.getPositionTrack());
        out_.endObject();
        out_.key("gizmo").value(gizmo ? context_.gizmo(*gizmo) : Json(nullptr));
        out_.endObject();
    }

    // Walks the tree depth first, parent before children, and writes a flat list. Only mesh and
    // camera-link nodes are written, but the children of every node are visited. Each child gets
    // its parent's index whether or not that parent was written; top-level nodes get -1.
    void nodes(const AsxNodeC& node, int32_t parent) const
    {
        if (node.getTypeCode() == ASX_TYPE_MESH || node.getTypeCode() == ASX_TYPE_CAMERA_LINK)
            this->node(node, parent);
        for (int i = 0; i < node.getChildCount(); ++i)
            nodes(*node.getChild(i), node.getIndex());
    }

private:
    void node(const AsxNodeC& node, int32_t parent) const
    {
        const GizmoBaseC* attributes = node.getAttributeGizmo();
        out_.beginObject();
        out_.key("index").value(int64_t{node.getIndex()});
        out_.key("parent").value(int64_t{parent});
        out_.key("type").value(nodeType(node));
        out_.key("kind").value(int64_t{node.getKind()});
        out_.key("name").text(node.getName());
        out_.key("parentName").text(node.getParentName());
        // The attribute gizmo and each file handle are converted through the context, and a
        // missing gizmo is written as null.
        out_.key("attributes").value(attributes ? context_.gizmo(*attributes) : Json(nullptr));
        out_.key("files").beginArray();
        for (int i = 0; i < node.getFileHandleCount(); ++i)
            out_.value(context_.file(node.getFileHandle(i)));
        out_.endArray();
        // A camera link stops after its camera index, with none of the mesh fields.
        if (node.getTypeCode() == ASX_TYPE_CAMERA_LINK) {
            out_.key("camera").value(int64_t{static_cast<const AsxCameraLinkC&>(node).getCameraIndex()});
            out_.endObject();
            return;
        }
        const auto& mesh = static_cast<const AsxMeshC&>(node);
        out_.key("vertices").value(int64_t{mesh.getVertexCount()});
        // Faces are stored as three indices each, so 36 face indices give 12 faces.
        out_.key("faces").value(int64_t{mesh.getFaceIndexCount() / 3});
        out_.key("textureVertices").value(int64_t{mesh.getTextureVertexCount()});
        out_.key("colorVertices").value(int64_t{mesh.getColorVertexCount()});
        out_.key("material").value(int64_t{mesh.getMaterialIndex()});
        writeVector3(out_.key("basePosition"), mesh.getBasePosition());
        writeQuat(out_.key("baseRotation"), mesh.getBaseRotation());
        writeVector3(out_.key("baseScale"), mesh.getBaseScale());
        writeQuat(out_.key("baseScaleAxis"), mesh.getBaseScaleAxis());
        writeColor(out_.key("wireColor"), mesh.getWireColor(), false);
        // Only the number of morph targets is written, not their data.
        out_.key("morphTargets").value(static_cast<int64_t>(mesh.morphTargets().size()));
        out_.key("tracks").beginObject();
        writeTrack(out_.key("position"), mesh.getPositionTrack());
        writeTrack(out_.key("rotation"), mesh.getRotationTrack());
        writeTrack(out_.key("scale"), mesh.getScaleTrack());
        writeTrack(out_.key("scaleAxis"), mesh.getScaleAxisTrack());
        writeTrack(out_.key("morph"), mesh.getMorphTrack());
        out_.endObject();
        out_.endObject();
    }

    JsonWriterC& out_;
    const SceneJsonContextS& context_;
};

} // namespace

void writeSceneJson(JsonWriterC& out, const AsxSceneC& scene, const SceneJsonContextS& context)
{
    const SceneJsonC writer(out, context);
    const AsxSceneTimingS timing = scene.getTiming();
    // The keys come in this order: info, timing, cameras, materials, lights, nodes.
    out.beginObject();
    out.key("info").text(scene.getInfo());
    out.key("timing").beginObject();
    out.key("frameSpeed").value(int64_t{timing.frameSpeed});
    out.key("ticksPerFrame").value(int64_t{timing.ticksPerFrame});
    out.key("firstFrame").value(int64_t{timing.firstFrame});
    out.key("lastFrame").value(int64_t{timing.lastFrame});
    out.endObject();
    out.key("cameras").beginArray();
    for (const auto& camera : scene.cameras())
        writer.camera(*camera);
    out.endArray();
    out.key("materials").beginArray();
    for (const auto& material : scene.materials())
        writer.material(*material);
    out.endArray();
    out.key("lights").beginArray();
    for (const auto& light : scene.lights())
        writer.light(*light);
    out.endArray();
    out.key("nodes").beginArray();
    for (const auto& node : scene.nodes())
        writer.nodes(*node, -1);
    out.endArray();
    out.endObject();
}

Json sceneJson(const AsxSceneC& scene, const SceneJsonContextS& context)
{
    JsonWriterC out(-1);
    writeSceneJson(out, scene, context);
    // The streamed text is parsed back, so the value keeps the same key order. Json::parse throws
    // if the text is not valid JSON.
    return Json::parse(out.str());
}

Json sceneAtJson(AsxSceneC* scene, int32_t tick, int32_t localTime)
{
    Json cameras = Json::array();
    Json nodes = Json::array();
    Json lights = Json::array();
    Json materials = Json::array();
    // A null scene gives the four keys with empty arrays.
    if (scene) {
        for (const auto& camera : scene->cameras()) {
            // The camera's position, target and roll are read back right after evaluate for this
            // tick.
            camera->evaluate(tick, localTime);
            cameras.push_back({{"position", vector3Json(camera->getPosition())},
                               {"target", vector3Json(camera->getTarget())},
                               {"roll", floatJson(camera->getRoll())}});
        }
        // Only mesh nodes are evaluated and reported, by their index. Their transform is read back
        // through the base getters after evaluate.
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
            // Materials are evaluated on the tick alone, without local time.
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
    // evalState must come first, because it fills the state that gives the scene tick and camera.
    // The scene is then evaluated at that scene tick, not at localTime.
    effect.evalState(localTime, &timeContext);
    const AsxPlayerStateS& state = effect.getState();
    const int32_t tick = state.sceneTime;
    // A camera index below 0 is written as null.
    Json json = {{"tick", tick}, {"camera", state.cameraIndex >= 0 ? Json(state.cameraIndex) : Json(nullptr)}};
    Json at = sceneAtJson(effect.getScene(), tick, localTime);
    // The four arrays are moved in after "tick" and "camera", so the object keeps that key order.
    for (const char* key : {"cameras", "nodes", "lights", "materials"})
        json[key] = std::move(at[key]);
    return json;
}
