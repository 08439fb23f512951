/*
 * Converts a loaded document into ordered JSON, so keys come out in insertion order: the music
 * file name, devices, imported files, and the composition with its markers, layers, effects,
 * gizmos, parameters and animation keys. With a tick, layers and effects also report whether they
 * are active and their local time, and parameters report their value at that time. DocumentJsonC
 * keeps a reference to the document for turning file handles into list indices and for reading the
 * composition's timing. sceneContext hands two callbacks to the scene_json functions, so gizmos
 * and files inside imported scenes take the same shape as the rest of the document.
 */
#include "tools/corvalux/document_json.h"

#include <cstdlib>

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "composition/anim_controller.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/gizmo.h"
#include "composition/importable.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "composition/time_span.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "tools/corvalux/scene_json.h"

using Json = nlohmann::ordered_json;

namespace {

// A class id becomes a two-element array [first, second].
Json classJson(const ClassIdC& id)
{
    return Json::array({id.first(), id.second()});
}

Json floatsJson(const float* values, int count)
{
    Json array = Json::array();
    for (int i = 0; i < count; ++i)
        array.push_back(floatJson(values[i]));
    return array;
}

// A segment is shown as its offset and the times of its points, in point order.
Json segmentJson(const TimeSpanC& segment)
{
    Json points = Json::array();
    for (int i = 0; i < segment.getPointCount(); ++i)
        points.push_back(segment.getPoint(i)->getTime());
    return {{"offset", segment.getOffset()}, {"points", points}};
}

// Any kind not listed here, including a future one, shows as "unknown".
const char* kindName(int kind)
{
    switch (kind) {
    case PARAM_INT: return "int";
    case PARAM_FLOAT: return "float";
    case PARAM_VECTOR2: return "vector2";
    case PARAM_VECTOR3: return "vector3";
    case PARAM_COLOR: return "color";
    case PARAM_TEXT: return "text";
    case PARAM_FILE: return "file";
    default: return "unknown";
    }
}

class DocumentJsonC {
public:
    // Holds only a reference, so the document must outlive the builder.
    explicit DocumentJsonC(const DocumentC& document) : document_(document) {}

    // A value in the form of its kind: a number for int and float, an array
    // for vectors and colours, a string for text, the file index for files.
    Json valueJson(const ParameterC& param, int32_t time) const
    {
        // Text and file values are answered before the float read, and ints are read as ints, so
        // only the float-based kinds go through getValueFloats.
        const int kind = param.getKind();
        if (kind == PARAM_TEXT)
            return textJson(static_cast<const TextParameterC&>(param).text());
        if (kind == PARAM_FILE)
            return fileIndexJson(static_cast<const FileParameterC&>(param).getFile());
        if (kind == PARAM_INT)
            return static_cast<const IntParameterC&>(param).getValue(time);
        // Zeroed four-entry buffer, which is enough for a colour, the widest kind read through
        // floats.
        float components[4] = {};
        param.getValueFloats(time, components);
        if (kind == PARAM_FLOAT)
            return floatJson(components[0]);
        // Vectors and colours return componentsOfKind(kind) entries from the buffer.
        return floatsJson(components, componentsOfKind(kind));
    }

    Json paramJson(const ParameterC& param, const std::optional<int32_t>& localTime) const
    {
        const int kind = param.getKind();
        Json json = {{"id", param.getId()},
                     {"name", textJson(param.getName())},
                     {"kind", kindName(kind)},
                     {"flags", param.getFlags()},
                     {"rate", param.getRate()},
                     {"value", storedValueJson(param)}};
        // A range is written only for int, float and the vector kinds. Colour, text and file
        // parameters have no min or max keys.
        if (kind == PARAM_INT) {
            const auto& p = static_cast<const IntParameterC&>(param);
            json["min"] = p.getMinimum();
            json["max"] = p.getMaximum();
        } else if (kind == PARAM_FLOAT || kind == PARAM_VECTOR2 || kind == PARAM_VECTOR3) {
            float minimum[4] = {}, maximum[4] = {};
            param.getRange(minimum, maximum);
            int n = componentsOfKind(kind);
            // A single component is written as a bare number rather than a one-element array.
            json["min"] = n == 1 ? floatJson(minimum[0]) : floatsJson(minimum, n);
            json["max"] = n == 1 ? floatJson(maximum[0]) : floatsJson(maximum, n);
        }
        json["increment"] = floatJson(param.getIncrement());
        if (kind == PARAM_INT) {
            const auto& p = static_cast<const IntParameterC&>(param);
            Json labels = Json::array();
            for (int i = 0; i < p.getLabelCount(); ++i)
                labels.push_back(Json::array({p.getLabelValue(i), textJson(p.getLabelText(i))}));
            json["labels"] = labels;
        }
        if (kind == PARAM_FILE) {
            const auto& p = static_cast<const FileParameterC&>(param);
            json["superClassFilter"] = p.getSuperClassFilter().value();
            json["classFilter"] = classJson(p.getClassFilter());
            json["timeOffset"] = p.getTimeOffset();
            json["timeScale"] = floatJson(p.getTimeScale());
        }
        const AnimControllerC* controller = param.getController();
        // Text and file parameters always get null here, even if a controller pointer exists; this
        // matches their chunks, which store none.
        json["controller"] = (kind == PARAM_TEXT || kind == PARAM_FILE || !controller)
                                 ? Json(nullptr)
                                 : controllerJson(*controller);
        // localTime is set only for an effect that is active at the tick, so inactive parameters
        // carry no valueAt.
        if (localTime)
            json["valueAt"] = valueJson(param, *localTime);
        return json;
    }

    Json gizmoJson(const GizmoBaseC& gizmo, const std::optional<int32_t>& localTime) const
    {
        Json params = Json::array();
        // Null parameter slots are skipped, so a parameter's position in "params" can differ from
        // its index in the gizmo.
        for (int i = 0; i < gizmo.getParamCount(); ++i)
            if (const ParameterC* param = gizmo.getParam(i))
                params.push_back(paramJson(*param, localTime));
        return {{"name", textJson(gizmo.getName())}, {"id", gizmo.getId()}, {"flags", gizmo.getFlags()}, {"params", params}};
    }

    Json effectJson(const EffectC& effect, bool layerActive, const std::optional<int32_t>& layerTime) const
    {
        // A scene effect's gizmos include its scene's, which it collects
        // when it is evaluated: evaluate it first where a time is asked for.
        Json scene;
        // The scene is evaluated first, while the effect is still being examined, so the gizmo
        // list further down includes the scene's gizmos. The const_cast is needed because
        // evaluation changes the player. Example: tick 500, layer offset 100 and effect offset 50
        // give a layer time of 400 and a scene time of 350.
        if (layerTime && effect.getClassId() == CLASS_ZED_AZERER)
            if (auto* player = dynamic_cast<AsxPlayerC*>(const_cast<EffectC*>(&effect))) {
                TimeContextC timing = timeContext();
                scene = playerSceneJson(*player, *layerTime - effect.getTimeSegment()->getOffset(), timing);
            }
        Json json = {{"class", classJson(effect.getClassId())},
                     {"className", textJson(effect.getClassName())},
                     {"name", textJson(effect.getName())},
                     {"flags", effect.getFlags()},
                     {"segment", segmentJson(*effect.getTimeSegment())}};
        std::optional<int32_t> localTime;
        if (layerTime) {
            const TimeSpanC& segment = *effect.getTimeSegment();
            // An effect counts as active only when its layer is active at the tick and its own
            // segment is active at the layer time.
            bool active = layerActive && segment.isActive(*layerTime);
            json["active"] = active;
            if (active) {
                // The effect's local time is the layer time minus the effect segment's offset. It
                // is sent down to every gizmo's parameters.
                localTime = *layerTime - segment.getOffset();
                json["localTime"] = *localTime;
            }
        }
        Json gizmos = Json::array();
        for (int i = 0; i < effect.getGizmoCount(); ++i)
            if (const GizmoBaseC* gizmo = effect.getGizmo(i))
                gizmos.push_back(gizmoJson(*gizmo, localTime));
        json["gizmos"] = gizmos;
        // The "scene" key appears only when a scene effect was evaluated at a tick.
        if (!scene.is_null())
            json["scene"] = scene;
        return json;
    }

    Json layerJson(const EffectLayerC& layer, const std::optional<int32_t>& tick) const
    {
        const TimeSpanC& segment = *layer.getTimeSegment();
        Json json = {{"name", textJson(layer.getName())}, {"flags", layer.getFlags()}, {"segment", segmentJson(segment)}};
        bool active = false;
        std::optional<int32_t> layerTime;
        // The layer time is worked out even when the layer is inactive, so each effect can still
        // report "active": false.
        if (tick) {
            active = segment.isActive(*tick);
            json["active"] = active;
            layerTime = *tick - segment.getOffset();
        }
        Json effects = Json::array();
        for (int i = 0; i < layer.getEffectCount(); ++i)
            if (const EffectC* effect = layer.getEffect(i))
                effects.push_back(effectJson(*effect, active, layerTime));
        json["effects"] = effects;
        return json;
    }

    Json compositionJson(const CompositionC& composition, const std::optional<int32_t>& tick) const
    {
        Json markers = Json::array();
        for (const auto& marker : composition.getMarkers())
            markers.push_back({{"time", marker.time}, {"name", textJson(marker.name)}});
        Json layers = Json::array();
        for (int i = 0; i < composition.getLayerCount(); ++i)
            if (const EffectLayerC* layer = composition.getLayer(i))
                layers.push_back(layerJson(*layer, tick));
        return {{"name", textJson(composition.getName())},
                {"width", composition.getWidth()},
                {"height", composition.getHeight()},
                {"length", composition.getLength()},
                {"beatsPerMinute", composition.getBeatsPerMinute()},
                {"subdivisionsPerBeat", composition.getSubdivisionsPerBeat()},
                {"timeParamA", composition.getTimeParamA()},
                {"timeParamB", composition.getTimeParamB()},
                {"markers", markers},
                {"layers", layers}};
    }

    Json filesJson() const
    {
        Json files = Json::array();
        const FileListC* list = document_.files.get();
        // Without a file list the result is an empty array.
        for (int i = 0; list && i < list->getFileCount(); ++i) {
            const ImportableI* importer = list->getFile(i)->getImporter();
            Json file = {{"index", i}};
            // A file with no importer is listed by its index alone.
            if (importer) {
                file["class"] = classJson(importer->getClassId());
                file["name"] = textJson(importer->getClassName());
                file["path"] = textJson(importer->getFileName());
                file["info"] = textJson(importer->getInfo());
                // The class id is checked first, and the dynamic_cast then confirms the importer
                // really is an AsxSceneC before the scene is written.
                if (importer->getClassId() == CLASS_ASX_IMPORTER)
                    if (const auto* scene = dynamic_cast<const AsxSceneC*>(importer))
                        file["scene"] = sceneJson(*scene, sceneContext());
            }
            files.push_back(file);
        }
        return files;
    }

private:
    TimeContextC timeContext() const
    {
        const CompositionC* composition = document_.composition.get();
        // The composition supplies the timing. A fixed fallback is used when the document has
        // none.
        return composition ? TimeContextC(composition->getBeatsPerMinute(), composition->getSubdivisionsPerBeat(),
                                          composition->getTimeParamA())
                           : TimeContextC(120, 4, 2);
    }

public:
    SceneJsonContextS sceneContext() const
    {
        // Both lambdas capture this, so the context is valid only while this builder lives. The
        // free functions below use it within that lifetime.
        return {[this](const GizmoBaseC& gizmo) { return gizmoJson(gizmo, std::nullopt); },
                [this](const FileHandleC* file) { return fileIndexJson(file); }};
    }

private:

    // The last value set or loaded, which the controller overrides while the
    // parameter is animated.
    Json storedValueJson(const ParameterC& param) const
    {
        // The stored value is read by kind. Text and file parameters fall back to valueJson at
        // time 0, which for those kinds does not depend on time.
        switch (param.getKind()) {
        case PARAM_INT:
            return static_cast<const IntParameterC&>(param).storedValue();
        case PARAM_FLOAT:
            return floatJson(static_cast<const FloatParameterC&>(param).storedValue());
        case PARAM_VECTOR2: {
            const Vector2C v = static_cast<const Vector2ParameterC&>(param).storedValue();
            return Json::array({floatJson(v.x), floatJson(v.y)});
        }
        case PARAM_VECTOR3: {
            const Vector3C v = static_cast<const Vector3ParameterC&>(param).storedValue();
            return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
        }
        case PARAM_COLOR: {
            const ColorC c = static_cast<const ColorParameterC&>(param).storedValue();
            return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
        }
        default:
            return valueJson(param, 0);
        }
    }

    Json fileIndexJson(const FileHandleC* handle) const
    {
        const FileListC* list = document_.files.get();
        // Handles are matched by pointer identity. A null handle, a missing list or a handle not
        // in the list gives JSON null.
        for (int i = 0; handle && list && i < list->getFileCount(); ++i)
            if (list->getFile(i) == handle)
                return i;
        return nullptr;
    }

    static Json controllerJson(const AnimControllerC& controller)
    {
        Json keys = Json::array();
        // Each key's values array holds one entry per channel of the controller.
        const int channels = controller.getChannelCount();
        for (int i = 0; i < controller.getKeyCount(); ++i) {
            const AnimKeyC* key = controller.getKey(i);
            keys.push_back({{"time", key->getTime()},
                            {"values", floatsJson(key->values(), channels)},
                            {"flags", key->getFlags()},
                            {"easeIn", floatJson(key->getEaseIn())},
                            {"easeOut", floatJson(key->getEaseOut())},
                            {"tension", floatJson(key->getTension())},
                            {"continuity", floatJson(key->getContinuity())},
                            {"bias", floatJson(key->getBias())}});
        }
        return {{"type", controller.getType()},
                {"channels", channels},
                {"beforeMode", controller.getBeforeMode()},
                {"afterMode", controller.getAfterMode()},
                {"keys", keys}};
    }

    const DocumentC& document_;
};

} // namespace

Json documentToJson(const DocumentC& document, const DeviceContextC& devices, std::optional<int32_t> tick)
{
    DocumentJsonC builder(document);
    Json devicesJson = Json::array();
    // Null device slots are skipped. Each device that remains is shown by class and name.
    for (int i = 0; i < devices.getDeviceCount(); ++i)
        if (const DeviceDriverC* device = devices.getDevice(i))
            devicesJson.push_back({{"class", classJson(device->getClassId())}, {"name", textJson(device->getName())}});
    Json json;
    json["music"] = textJson(document.musicFileName);
    json["devices"] = devicesJson;
    json["files"] = builder.filesJson();
    // A document without a composition gets null here, and the other keys are still written.
    json["composition"] = document.composition ? builder.compositionJson(*document.composition, tick) : Json(nullptr);
    return json;
}

Json importedSceneJson(const DocumentC& document, const AsxSceneC& scene)
{
    // Only sceneContext is needed here, so the scene's gizmos and file references are shaped the
    // same way as in documentToJson.
    const DocumentJsonC builder(document);
    return sceneJson(scene, builder.sceneContext());
}

void writeImportedSceneJson(JsonWriterC& out, const DocumentC& document, const AsxSceneC& scene)
{
    // Same as importedSceneJson, but written straight to the writer instead of building a Json
    // value first.
    const DocumentJsonC builder(document);
    writeSceneJson(out, scene, builder.sceneContext());
}
