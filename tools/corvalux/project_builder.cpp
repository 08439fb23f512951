/*
 * Builds a document from a parsed JSON project: a composition with its header, markers, layers and
 * effects, a file list, device drivers and scenes. buildProjectDocument clears the document and
 * hands it to a ProjectBuilderC. Its build checks the top-level keys and reads the sections in a
 * fixed order, because later sections depend on earlier ones. The tempo fixes the ticks per beat
 * behind every time, files and scenes come before scene import, and templates come before the
 * layers that use them. Each problem goes to the shared diagnostics with its JSON path. A faulty
 * entry is usually skipped while the rest is still built.
 */
#include "tools/corvalux/project_builder.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "asx/scene/scene_time_context.h"
#include "composition/anim_key.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_list.h"
#include "composition/time_context.h"
#include "composition/time_span.h"
#include "document/document.h"
#include "plugin/class_desc.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "plugin/device_driver.h"
#include "tools/corvalux/project_files.h"
#include "tools/corvalux/project_params.h"
#include "tools/corvalux/project_scenes.h"

namespace {

// readName rejects longer names rather than letting them be cut.
constexpr size_t MAX_STORED_NAME = 255;
// Added only when the project has no "devices" key; an empty "devices" array adds none.
constexpr const char* DEFAULT_DEVICE = "OpenGL Device Driver";

// A quoted, comma-separated list of the registered class names of one type, for error messages,
// e.g. "A", "B". The result is empty when none exist.
std::string classNames(const ClassRegistryC& registry, int classType)
{
    std::string names;
    for (int i = 0; i < registry.classCount(); ++i) {
        const PluginClass::ClassDescC* desc = registry.classAt(i);
        if (desc && desc->classType() == classType)
            names += (names.empty() ? "\"" : ", \"") + std::string(desc->name()) + "\"";
    }
    return names;
}

// A linear scan that returns the first class of that type whose name matches exactly, or null.
const PluginClass::ClassDescC* findClass(const ClassRegistryC& registry, int classType, const std::string& name)
{
    for (int i = 0; i < registry.classCount(); ++i) {
        const PluginClass::ClassDescC* desc = registry.classAt(i);
        if (desc && desc->classType() == classType && name == desc->name())
            return desc;
    }
    return nullptr;
}

// Names are cut to 255 characters when written: a longer one would not be
// what the document holds.
std::optional<std::string> readName(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    std::optional<std::string> name = readDocumentText(value, path, diagnostics);
    // The limit applies to the bytes of the text readDocumentText returns.
    if (name && name->size() > MAX_STORED_NAME) {
        diagnostics.error(path, "a document stores at most 255 characters here");
        return std::nullopt;
    }
    return name;
}

// Holds references to everything it builds into, along with the ticks per beat and templates found
// while reading. The referenced objects must outlive it.
class ProjectBuilderC {
public:
    ProjectBuilderC(const std::filesystem::path& baseDirectory, ClassRegistryC& registry, DocumentC& document,
                    DeviceContextC& devices, ProjectDiagnosticsC& diagnostics)
        : baseDirectory_(baseDirectory), registry_(registry), document_(document), devices_(devices),
          diagnostics_(diagnostics)
    {
    }

    void build(const ProjectJsonT& project)
    {
        // If the project is rejected here, nothing is built, not even the composition.
        if (!expectObject(project, JsonPathC(), diagnostics_,
                          {"name", "width", "height", "length", "beatsPerMinute", "subdivisionsPerBeat", "timeParamA",
                           "timeParamB", "music", "devices", "markers", "files", "scenes", "templates", "layers"}))
            return;
        // The composition and file list exist before any section is read, so every reader below
        // can dereference them.
        document_.composition = adopt(new CompositionC());
        document_.files = adopt(new FileListC());
        // The header comes first because it sets ticksPerBeat_, which the length, markers, files,
        // scenes and segments all read times with.
        readHeader(project);
        if (project.contains("music"))
            if (const auto music = readName(project["music"], JsonPathC() / "music", diagnostics_))
                document_.musicFileName = *music;
        // Called even without a "devices" key, which is how the default device is added.
        readDevices(project);
        if (project.contains("markers"))
            readMarkers(project["markers"], JsonPathC() / "markers");
        // Gathers scene files while the file list and scenes are read, and imports them only at
        // importAll below.
        ProjectSceneFilesC sceneFiles(registry_, *document_.files, baseDirectory_);
        if (project.contains("files"))
            importProjectFiles(project["files"], JsonPathC() / "files", baseDirectory_, registry_,
                               *document_.files, diagnostics_, sceneFiles);
        if (project.contains("scenes"))
            buildProjectScenes(project["scenes"], JsonPathC() / "scenes", context(diagnostics_), *document_.files);
        // A scene file is imported for the project's 3D effects, which in a
        // playing document hand it the document's timing before anything
        // else: custom attributes are keyed in this project's ticks, and
        // the parser need not warn that it is guessing them.
        const CompositionC& composition = *document_.composition;
        // Uses the composition's values after readHeader, so defaults stand wherever the project
        // gave none or gave a rejected value.
        asxSetSceneTimeContext(TimeContextC(composition.getBeatsPerMinute(), composition.getSubdivisionsPerBeat(),
                                            composition.getTimeParamA()));
        sceneFiles.importAll(diagnostics_);
        if (project.contains("templates"))
            readTemplates(project["templates"], JsonPathC() / "templates");
        if (project.contains("layers"))
            readLayers(project["layers"], JsonPathC() / "layers");
    }

private:
    // json points into the project passed to build and is valid only while that project lives.
    // effectClass is the registry's own descriptor.
    struct TemplateS {
        const ProjectJsonT* json;
        JsonPathC path;
        const PluginClass::ClassDescC* effectClass;
    };

    ProjectContextS context(ProjectDiagnosticsC& diagnostics) const
    {
        // The diagnostics are passed in rather than taken from diagnostics_, so callers can send
        // reports to a throwaway sink.
        return {diagnostics, ticksPerBeat_, document_.files.get()};
    }

    void readHeader(const ProjectJsonT& project)
    {
        CompositionC& composition = *document_.composition;
        const JsonPathC root;
        // Starting from the composition's own values means a missing or rejected key keeps its
        // current value. All values are applied together after every key is read.
        int32_t width = composition.getWidth();
        int32_t height = composition.getHeight();
        int32_t beatsPerMinute = composition.getBeatsPerMinute();
        int32_t subdivisions = composition.getSubdivisionsPerBeat();
        int32_t timeParamA = composition.getTimeParamA();
        int32_t timeParamB = composition.getTimeParamB();
        auto readPositive = [&](const char* key, int32_t& field) {
            if (project.contains(key))
                field = readIntAtLeast(project[key], 1, root / key, diagnostics_).value_or(field);
        };
        auto readAny = [&](const char* key, int32_t& field) {
            if (project.contains(key))
                field = readInt(project[key], root / key, diagnostics_).value_or(field);
        };
        if (project.contains("name"))
            if (const auto name = readName(project["name"], root / "name", diagnostics_))
                composition.setName(name->c_str());
        readPositive("width", width);
        readPositive("height", height);
        readPositive("beatsPerMinute", beatsPerMinute);
        readPositive("subdivisionsPerBeat", subdivisions);
        readAny("timeParamA", timeParamA);
        readAny("timeParamB", timeParamB);
        composition.setSize(width, height);
        composition.setTempo(beatsPerMinute, subdivisions);
        composition.setTimeParams(timeParamA, timeParamB);
        // Every time below may be written in beats of this tempo.
        ticksPerBeat_ = subdivisions <= INT32_MAX / 256 ? 256 * subdivisions : 256;
        if (project.contains("length")) {
            // The length is read after ticksPerBeat_ is set, so a length given in beats uses this
            // tempo. Zero or negative lengths are reported, and the composition keeps its length.
            const auto length = readTime(project["length"], ticksPerBeat_, root / "length", diagnostics_);
            if (length && *length <= 0)
                diagnostics_.error(root / "length", "the length is a positive number of ticks");
            else if (length)
                composition.setLength(*length);
        }
    }

    void readDevices(const ProjectJsonT& project)
    {
        if (!project.contains("devices")) {
            addDevice(DEFAULT_DEVICE, JsonPathC());
            return;
        }
        const JsonPathC path = JsonPathC() / "devices";
        // A "devices" value that is not an array adds no device at all, not even the default.
        if (!expectArray(project["devices"], path, diagnostics_))
            return;
        // Each entry names a device class, and entries that are not strings are reported and
        // skipped.
        for (size_t i = 0; i < project["devices"].size(); ++i)
            if (const auto name = readString(project["devices"][i], path / i, diagnostics_))
                addDevice(*name, path / i);
    }

    void addDevice(const std::string& name, const JsonPathC& path)
    {
        const PluginClass::ClassDescC* desc = findClass(registry_, CLASS_TYPE_DEVICE, name);
        // A missing class and an object that is not a DeviceDriverC give the same error, which
        // lists the device classes there are. A created object of the wrong kind is released
        // again.
        RootObjectC* object = desc ? registry_.createByClass(desc->classId()) : nullptr;
        auto* device = dynamic_cast<DeviceDriverC*>(object);
        if (!device) {
            if (object)
                object->release();
            diagnostics_.error(path, "no device driver class \"" + name + "\"; the program has " +
                                         classNames(registry_, CLASS_TYPE_DEVICE));
            return;
        }
        devices_.addDevice(device);
    }

    void readMarkers(const ProjectJsonT& markers, const JsonPathC& path)
    {
        // Each marker needs both keys. One whose time or name is rejected is skipped, and the
        // remaining markers are still read.
        if (!expectArray(markers, path, diagnostics_))
            return;
        std::set<int32_t> times;
        for (size_t i = 0; i < markers.size(); ++i) {
            const ProjectJsonT& marker = markers[i];
            if (!expectObject(marker, path / i, diagnostics_, {"time", "name"}))
                continue;
            if (!marker.contains("time") || !marker.contains("name")) {
                diagnostics_.error(path / i, "a marker needs a \"time\" and a \"name\"");
                continue;
            }
            const auto time = readTime(marker["time"], ticksPerBeat_, path / i / "time", diagnostics_);
            const auto name = readName(marker["name"], path / i / "name", diagnostics_);
            if (!time || !name)
                continue;
            // The composition keeps one marker per time.
            if (!times.insert(*time).second)
                diagnostics_.error(path / i / "time", "another marker has the time " + std::to_string(*time));
            else
                document_.composition->addMarker(*time, name->c_str());
        }
        // Sorted after all are added, so the markers may appear in any order in the project.
        document_.composition->sortMarkers();
    }

    // Resolves an effect class by name, reporting an unknown name together with the effect classes
    // there are.
    const PluginClass::ClassDescC* effectClass(const ProjectJsonT& value, const JsonPathC& path)
    {
        const auto name = readString(value, path, diagnostics_);
        if (!name)
            return nullptr;
        const PluginClass::ClassDescC* desc = findClass(registry_, CLASS_TYPE_EFFECT, *name);
        if (!desc)
            diagnostics_.error(path, "no effect class \"" + *name + "\"; the program has " +
                                         classNames(registry_, CLASS_TYPE_EFFECT));
        return desc;
    }

    Owned<EffectC> createEffect(const PluginClass::ClassDescC& desc, const JsonPathC& path)
    {
        // Returns an empty Owned when the registry gives nothing or something that is not an
        // EffectC, so callers test the result.
        RootObjectC* object = registry_.createByClass(desc.classId());
        auto* effect = dynamic_cast<EffectC*>(object);
        if (!effect) {
            if (object)
                object->release();
            diagnostics_.error(path, "the effect \"" + std::string(desc.name()) + "\" could not be created");
        }
        return Owned<EffectC>(effect);
    }

    // What a template and an effect both may give: name, flags, gizmos.
    void applyEffectFields(EffectC& effect, const ProjectJsonT& json, const JsonPathC& path,
                           ProjectDiagnosticsC& diagnostics)
    {
        if (json.contains("name"))
            if (const auto name = readName(json["name"], path / "name", diagnostics))
                effect.setName(name->c_str());
        if (json.contains("flags"))
            if (const auto flags = readFlags(json["flags"], path / "flags", diagnostics))
                effect.setFlags(*flags);
        if (json.contains("gizmos"))
            applyGizmos(effect, json["gizmos"], path / "gizmos", context(diagnostics));
    }

    // Each template is checked once here, on an effect of its own class, so
    // that its problems are reported once however often it is used.
    void readTemplates(const ProjectJsonT& templates, const JsonPathC& path)
    {
        if (!templates.is_object()) {
            diagnostics_.error(path, "expected an object of templates by name");
            return;
        }
        for (const auto& [name, json] : templates.items()) {
            const JsonPathC templatePath = path / name;
            if (!expectObject(json, templatePath, diagnostics_, {"class", "name", "flags", "gizmos"}))
                continue;
            if (!json.contains("class")) {
                diagnostics_.error(templatePath, "a template needs the \"class\" of its effects");
                continue;
            }
            const PluginClass::ClassDescC* desc = effectClass(json["class"], templatePath / "class");
            if (!desc)
                continue;
            Owned<EffectC> trial = createEffect(*desc, templatePath);
            if (!trial)
                continue;
            applyEffectFields(*trial, json, templatePath, diagnostics_);
            // Every effect that uses this template reapplies its fields from json and path later.
            templates_.emplace(name, TemplateS{&json, templatePath, desc});
        }
    }

    // Points relative to the offset, from "points" or from "spans"
    // [[start, end], ...]; a bare array is a list of spans with offset 0.
    void readSegment(TimeSpanC& segment, const ProjectJsonT& json, const JsonPathC& path)
    {
        // The offset defaults to 0, and a rejected offset also falls back to 0 while the points
        // are still read.
        int32_t offset = 0;
        const ProjectJsonT* spans = nullptr;
        JsonPathC spansPath = path;
        std::vector<int32_t> points;
        if (json.is_array()) {
            spans = &json;
        } else {
            if (!expectObject(json, path, diagnostics_, {"offset", "points", "spans"}))
                return;
            if (json.contains("offset"))
                offset = readTime(json["offset"], ticksPerBeat_, path / "offset", diagnostics_).value_or(0);
            // True both when the segment gives both keys and when it gives neither.
            if (json.contains("points") == json.contains("spans")) {
                diagnostics_.error(path, "a segment gives either \"points\" or \"spans\"");
                return;
            }
            if (json.contains("spans")) {
                spans = &json["spans"];
                spansPath = path / "spans";
            } else {
                const JsonPathC pointsPath = path / "points";
                if (!expectArray(json["points"], pointsPath, diagnostics_))
                    return;
                for (size_t i = 0; i < json["points"].size(); ++i) {
                    const auto point = readTime(json["points"][i], ticksPerBeat_, pointsPath / i, diagnostics_);
                    // Any rejected point or span ends the read before any point is added, so the
                    // segment stays empty and unshifted.
                    if (!point)
                        return;
                    // Equal points are allowed; only a decrease is rejected.
                    if (!points.empty() && *point < points.back()) {
                        diagnostics_.error(pointsPath / i, "points go in ascending order");
                        return;
                    }
                    points.push_back(*point);
                }
            }
        }
        if (spans) {
            if (!expectArray(*spans, spansPath, diagnostics_))
                return;
            for (size_t i = 0; i < spans->size(); ++i) {
                const ProjectJsonT& span = (*spans)[i];
                if (!span.is_array() || span.size() != 2) {
                    diagnostics_.error(spansPath / i, "expected a span: [start, end]");
                    return;
                }
                const auto start = readTime(span[0], ticksPerBeat_, spansPath / i / 0, diagnostics_);
                const auto end = readTime(span[1], ticksPerBeat_, spansPath / i / 1, diagnostics_);
                if (!start || !end)
                    return;
                if (*end <= *start) {
                    diagnostics_.error(spansPath / i, "a span ends after it starts");
                    return;
                }
                // A span may start exactly where the previous one ended. Example:
                // [[0,256],[256,512]] gives the points 0, 256, 256, 512.
                if (!points.empty() && *start < points.back()) {
                    diagnostics_.error(spansPath / i, "spans go in ascending order without overlapping");
                    return;
                }
                // Each span adds its start and end as two points, so [[0,256],[512,768]] becomes
                // 0, 256, 512, 768.
                points.push_back(*start);
                points.push_back(*end);
            }
        }
        // Added before the offset is set, so each point keeps the value written.
        for (int32_t point : points)
            segment.addPoint(point);
        segment.setOffset(offset);
    }

    // Without a segment of its own an effect is active whenever its layer is.
    static void copySegment(TimeSpanC& segment, const TimeSpanC& layerSegment)
    {
        // Copies the time of each of the layer's points, in order.
        for (int i = 0; i < layerSegment.getPointCount(); ++i)
            segment.addPoint(layerSegment.getPoint(i)->getTime());
    }

    Owned<EffectC> readEffect(const ProjectJsonT& json, const JsonPathC& path, const TimeSpanC& layerSegment)
    {
        // Returns null on any error, and readLayers skips null effects.
        if (!expectObject(json, path, diagnostics_, {"class", "template", "name", "flags", "segment", "gizmos"}))
            return nullptr;
        const TemplateS* base = nullptr;
        if (json.contains("template")) {
            const auto name = readString(json["template"], path / "template", diagnostics_);
            if (!name)
                return nullptr;
            const auto found = templates_.find(*name);
            if (found == templates_.end()) {
                diagnostics_.error(path / "template", "no template \"" + *name + "\" in \"templates\"");
                return nullptr;
            }
            base = &found->second;
        }
        const PluginClass::ClassDescC* desc = base ? base->effectClass : nullptr;
        if (json.contains("class")) {
            const PluginClass::ClassDescC* own = effectClass(json["class"], path / "class");
            if (!own)
                return nullptr;
            // Descriptors come from the registry, so the same class compares as the same pointer.
            // A class given next to a template must match the template's class.
            if (desc && own != desc) {
                // readString accepted this value above, so reading it as a string cannot fail
                // here.
                diagnostics_.error(path / "class", "the template \"" + json["template"].get<std::string>() +
                                                       "\" makes \"" + desc->name() + "\" effects");
                return nullptr;
            }
            desc = own;
        }
        if (!desc) {
            diagnostics_.error(path, "an effect needs a \"class\" or a \"template\"");
            return nullptr;
        }
        Owned<EffectC> effect = createEffect(*desc, path);
        if (!effect)
            return nullptr;
        if (base) {
            // Already checked: its problems were reported with the template.
            ProjectDiagnosticsC ignored;
            applyEffectFields(*effect, *base->json, base->path, ignored);
        }
        applyEffectFields(*effect, json, path, diagnostics_);
        if (json.contains("segment"))
            readSegment(*effect->getTimeSegment(), json["segment"], path / "segment");
        else
            copySegment(*effect->getTimeSegment(), layerSegment);
        return effect;
    }

    void readLayers(const ProjectJsonT& layers, const JsonPathC& path)
    {
        if (!expectArray(layers, path, diagnostics_))
            return;
        for (size_t i = 0; i < layers.size(); ++i) {
            const ProjectJsonT& json = layers[i];
            const JsonPathC layerPath = path / i;
            // A layer that fails this check is skipped entirely, along with its effects.
            if (!expectObject(json, layerPath, diagnostics_, {"name", "flags", "segment", "effects"}))
                continue;
            auto* layer = new EffectLayerC();
            // The layer joins the composition before its fields are read, so a layer with a faulty
            // name, flags or segment is still kept.
            document_.composition->addLayer(layer);
            if (json.contains("name"))
                if (const auto name = readName(json["name"], layerPath / "name", diagnostics_))
                    layer->setName(name->c_str());
            if (json.contains("flags"))
                if (const auto flags = readFlags(json["flags"], layerPath / "flags", diagnostics_))
                    layer->setFlags(*flags);
            // Without a segment a layer lasts the whole composition.
            if (json.contains("segment")) {
                readSegment(*layer->getTimeSegment(), json["segment"], layerPath / "segment");
            } else {
                // The layer runs from tick 0 to the composition's length, which readHeader has
                // already settled.
                layer->getTimeSegment()->addPoint(0);
                layer->getTimeSegment()->addPoint(document_.composition->getLength());
            }
            if (!json.contains("effects"))
                continue;
            const JsonPathC effectsPath = layerPath / "effects";
            if (!expectArray(json["effects"], effectsPath, diagnostics_))
                continue;
            std::vector<Owned<EffectC>> effects;
            // Each effect gets the layer's segment as already read, for effects that give none of
            // their own. A failed effect is stored as null, so the indices keep matching.
            for (size_t e = 0; e < json["effects"].size(); ++e)
                effects.push_back(readEffect(json["effects"][e], effectsPath / e, *layer->getTimeSegment()));
            // addEffect puts each effect in front: the last one goes in first.
            for (auto effect = effects.rbegin(); effect != effects.rend(); ++effect)
                if (*effect)
                    layer->addEffect(effect->release());
        }
    }

    const std::filesystem::path& baseDirectory_;
    ClassRegistryC& registry_;
    DocumentC& document_;
    DeviceContextC& devices_;
    ProjectDiagnosticsC& diagnostics_;
    // Replaced by readHeader before any time is read.
    int32_t ticksPerBeat_ = 1024;
    // Filled by readTemplates, keyed by template name; readEffect finds templates here.
    std::map<std::string, TemplateS> templates_;
};

} // namespace

bool buildProjectDocument(const ProjectJsonT& project, const std::filesystem::path& baseDirectory,
                          ClassRegistryC& registry, DocumentC& document, DeviceContextC& devices,
                          ProjectDiagnosticsC& diagnostics)
{
    // Cleared first so nothing of an earlier document remains.
    document.clear();
    ProjectBuilderC builder(baseDirectory, registry, document, devices, diagnostics);
    builder.build(project);
    // Nothing built is undone on failure: the document holds whatever could be built even when
    // this is false.
    return diagnostics.ok();
}
