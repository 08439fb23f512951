/*
 * Applies the parameters in a project's "gizmos" object to an effect. applyGizmos finds each named
 * gizmo, and findParam resolves each key to a parameter by name, by heading and name, or by id.
 * applyParam then dispatches on the parameter's kind: file and text parameters have their own
 * readers, while the others take labels, range, increment, rate, value, animation and flags in
 * that order. headingsOf gives the heading each indented name sits under; both lookup and the name
 * lists in errors use it. Errors go to the context's diagnostics with their JSON paths, and an
 * entry that fails part way leaves earlier parts applied.
 */
#include "tools/corvalux/project_params.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "base/text_compare.h"
#include "chunk/document_text.h"
#include "composition/anim_controller.h"
#include "composition/effect.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/gizmo.h"
#include "composition/importable.h"
#include "composition/parameter_kinds.h"
#include "tools/corvalux/project_keys.h"

namespace {

// Strips only space characters from both ends. "  Frames " gives "Frames" (first 2, last 7, length
// 6), and a name made only of spaces gives an empty string.
std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// True for one to nine decimal digits. The length limit keeps std::stoi below 1000000000, which
// fits in int32_t, so "0042" is index 42 while "1234567890" is not an index.
bool isIndex(const std::string& key)
{
    return !key.empty() && key.size() < 10 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
}

// Returns the part after the last '/' or '\\'. A path with neither is returned whole, and one
// ending in a separator gives an empty name.
std::string fileNamePart(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A parameter whose name starts with spaces belongs under the nearest
// parameter before it whose name does not: the heading an editor shows.
std::vector<std::string> headingsOf(const GizmoBaseC& gizmo)
{
    std::vector<std::string> headings;
    std::string heading;
    // One heading per index, null parameters included, so headings[i] matches getParam(i). For
    // names "Time", "  Frames", "Blur", "  Frames" the headings are Time, Time, Blur, Blur.
    for (int i = 0; i < gizmo.getParamCount(); ++i) {
        const ParameterC* param = gizmo.getParam(i);
        const std::string name = param ? param->getName() : "";
        if (!name.starts_with(' '))
            heading = trimmed(name);
        headings.push_back(heading);
    }
    return headings;
}

// Indented names are listed as heading.name, so the list shows keys findParam accepts, such as
// "Time, Time.Frames, Blur, Blur.Frames".
std::string paramNames(const GizmoBaseC& gizmo)
{
    const std::vector<std::string> headings = headingsOf(gizmo);
    std::string text;
    for (int i = 0; i < gizmo.getParamCount(); ++i) {
        const ParameterC* param = gizmo.getParam(i);
        if (!param)
            continue;
        if (!text.empty())
            text += ", ";
        const std::string name = param->getName();
        text += name.starts_with(' ') ? headings[static_cast<size_t>(i)] + "." + trimmed(name) : name;
    }
    return text;
}

// The current bounds are the defaults, so giving only "max" keeps the minimum. The range is set
// only if every given bound read, so one bad bound leaves both bounds unchanged.
void applyIntRange(IntParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                   ProjectDiagnosticsC& diagnostics)
{
    int32_t minimum = param.getMinimum();
    int32_t maximum = param.getMaximum();
    bool valid = true;
    if (entry.contains("min")) {
        const auto value = readInt(entry["min"], path / "min", diagnostics);
        valid = valid && value;
        minimum = value.value_or(minimum);
    }
    if (entry.contains("max")) {
        const auto value = readInt(entry["max"], path / "max", diagnostics);
        valid = valid && value;
        maximum = value.value_or(maximum);
    }
    if (valid)
        param.setRange(minimum, maximum);
}

// The float, vector2 and vector3 kinds keep their bounds per component.
void applyFloatRange(ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                     ProjectDiagnosticsC& diagnostics)
{
    // Four floats cover every kind's components. getRange fills in the current bounds, so an
    // absent "min" or "max" keeps its old value.
    float minimum[4] = {};
    float maximum[4] = {};
    param.getRange(minimum, maximum);
    bool valid = true;
    for (const char* bound : {"min", "max"}) {
        if (!entry.contains(bound))
            continue;
        const auto value = readParamValue(entry[bound], param, path / bound, diagnostics);
        valid = valid && value;
        // bound[1] is 'i' only for "min", which picks the array to fill.
        if (value)
            std::copy_n(value->components, 4, bound[1] == 'i' ? minimum : maximum);
    }
    if (!valid)
        return;
    switch (param.getKind()) {
    case PARAM_FLOAT:
        static_cast<FloatParameterC&>(param).setRange(minimum[0], maximum[0]);
        break;
    case PARAM_VECTOR2:
        static_cast<Vector2ParameterC&>(param).setRange({minimum[0], minimum[1]}, {maximum[0], maximum[1]});
        break;
    case PARAM_VECTOR3:
        static_cast<Vector3ParameterC&>(param).setRange({minimum[0], minimum[1], minimum[2]},
                                                        {maximum[0], maximum[1], maximum[2]});
        break;
    // Kinds other than these three leave their range unchanged.
    default:
        break;
    }
}

void applyLabels(IntParameterC& param, const ProjectJsonT& labels, const JsonPathC& path,
                 ProjectDiagnosticsC& diagnostics)
{
    // A bad pair, an over-long text or a second label for a value already seen is reported and
    // skipped, while the other labels are still added. For [[0, "a"], [0, "b"]] only "a" is kept.
    if (!expectArray(labels, path, diagnostics))
        return;
    std::vector<std::pair<int32_t, std::string>> read;
    std::set<int32_t> values;
    for (size_t i = 0; i < labels.size(); ++i) {
        const ProjectJsonT& label = labels[i];
        if (!label.is_array() || label.size() != 2) {
            diagnostics.error(path / i, "expected a label: [value, \"text\"]");
            continue;
        }
        const auto value = readInt(label[0], path / i / 0, diagnostics);
        const auto text = readDocumentText(label[1], path / i / 1, diagnostics);
        if (!value || !text)
            continue;
        if (text->size() > MAX_LABEL_LENGTH)
            diagnostics.error(path / i / 1, "a label holds at most 255 characters");
        else if (!values.insert(*value).second)
            diagnostics.error(path / i / 0, "two labels for the value " + std::to_string(*value));
        else
            read.emplace_back(*value, *text);
    }
    // Loading adds stored labels to the ones the parameter's creator gave it,
    // so a document can rename or add labels but never drop one: building
    // does the same, so the document holds what was built.
    for (const auto& [value, text] : read)
        param.addLabel(value, text);
}

// A stored value is clamped into the parameter's range when it is set, so
// one outside the range would not be what the document holds.
bool checkInRange(const ParameterC& param, const ParamValueS& value, const JsonPathC& path,
                  ProjectDiagnosticsC& diagnostics)
{
    const int kind = param.getKind();
    // An int is checked only when its range flag is set. With range 0..10, a value of 12 is
    // reported as "12 is outside the parameter's range 0..10".
    if (kind == PARAM_INT) {
        const auto& intParam = static_cast<const IntParameterC&>(param);
        if (!(intParam.getFlags() & PARAM_FLAG_RANGED) ||
            (value.integer >= intParam.getMinimum() && value.integer <= intParam.getMaximum()))
            return true;
        diagnostics.error(path, std::to_string(value.integer) + " is outside the parameter's range " +
                                    std::to_string(intParam.getMinimum()) + ".." +
                                    std::to_string(intParam.getMaximum()));
        return false;
    }
    float minimum[4] = {};
    float maximum[4] = {};
    // Here & binds before ||, so other kinds are checked when getRange gives bounds and either the
    // ranged flag is set or the kind is a colour. Each of the kind's components must then lie
    // within its own pair of bounds.
    const bool ranged = param.getRange(minimum, maximum) && (param.getFlags() & PARAM_FLAG_RANGED || kind == PARAM_COLOR);
    for (int i = 0; ranged && i < componentsOfKind(kind); ++i) {
        if (value.components[i] < minimum[i] || value.components[i] > maximum[i]) {
            diagnostics.error(path, kind == PARAM_COLOR ? "colour components go from 0 to 1"
                                                        : "the value is outside the parameter's range");
            return false;
        }
    }
    return true;
}

// Sets the stored value without touching keys: an animated parameter
// would otherwise also write it into a key at time 0.
void setStoredValue(ParameterC& param, const ParamValueS& value)
{
    const uint32_t flags = param.getFlags();
    param.setFlags(flags & ~PARAM_FLAG_ANIMATED);
    const float* c = value.components;
    switch (param.getKind()) {
    case PARAM_INT: static_cast<IntParameterC&>(param).setValue(0, value.integer); break;
    case PARAM_FLOAT: static_cast<FloatParameterC&>(param).setValue(0, c[0]); break;
    case PARAM_VECTOR2: static_cast<Vector2ParameterC&>(param).setValue(0, Vector2C{c[0], c[1]}); break;
    case PARAM_VECTOR3: static_cast<Vector3ParameterC&>(param).setValue(0, Vector3C{c[0], c[1], c[2]}); break;
    case PARAM_COLOR: static_cast<ColorParameterC&>(param).setValue(0, ColorC{c[0], c[1], c[2], c[3]}); break;
    default: break;
    }
    // The saved flags word is written back whole, so every other flag is left as it was.
    param.setFlags(flags);
}

// A file named by its index in "files", by the path as the project writes
// it, or by its file name alone (case ignored, as the file list finds files).
FileHandleC* findFileReference(const ProjectJsonT& value, const JsonPathC& path, const ProjectContextS& context)
{
    // With no file list the count is 0, so every index is out of range and files is never read
    // through a null pointer.
    const FileListC* files = context.files;
    const int count = files ? files->getFileCount() : 0;
    if (value.is_number()) {
        const auto index = readInt(value, path, context.diagnostics);
        if (!index)
            return nullptr;
        if (*index < 0 || *index >= count) {
            context.diagnostics.error(path, "no file with index " + std::to_string(*index) + " (the project has " +
                                                std::to_string(count) + ")");
            return nullptr;
        }
        return files->getFile(*index);
    }
    if (!value.is_string()) {
        context.diagnostics.error(path, "expected a file: its index in \"files\", its path or its file name");
        return nullptr;
    }
    const std::string& reference = value.get_ref<const std::string&>();
    // Documents name files in their own code page; a name that it cannot
    // hold names no file.
    const std::string stored = utf8ToDocumentText(reference).value_or(std::string());
    // An exact path match wins. A file-name match is used only when no path matched and exactly
    // one file has that name. With "img/Logo.png" and "old/logo.PNG" listed, "logo.png" names both
    // and is reported, while "img/Logo.png" picks the first.
    std::vector<FileHandleC*> exact;
    std::vector<FileHandleC*> byName;
    for (int i = 0; i < count; ++i) {
        FileHandleC* handle = files->getFile(i);
        const ImportableI* importer = handle ? handle->getImporter() : nullptr;
        if (!importer)
            continue;
        if (stored == importer->getFileName())
            exact.push_back(handle);
        if (equalIgnoringCase(fileNamePart(stored), fileNamePart(importer->getFileName())))
            byName.push_back(handle);
    }
    if (exact.size() == 1)
        return exact.front();
    if (byName.size() == 1 && exact.empty())
        return byName.front();
    context.diagnostics.error(path, byName.empty() ? "no file named \"" + reference + "\" in \"files\""
                                                   : "\"" + reference + "\" names several files; use the index");
    return nullptr;
}

// Takes either a bare reference or an object. In the object form, "timeOffset" and "timeScale" are
// applied even without a "value", and a null value clears the file. The file is read back after
// setFile, so a handle the parameter refused is reported with its importer's class name.
void applyFileParam(FileParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                    const ProjectContextS& context)
{
    ProjectDiagnosticsC& diagnostics = context.diagnostics;
    const bool detailed = entry.is_object();
    if (detailed && !expectObject(entry, path, diagnostics, {"value", "timeOffset", "timeScale"}))
        return;
    if (detailed && entry.contains("timeOffset"))
        if (const auto offset = readTime(entry["timeOffset"], context.ticksPerBeat, path / "timeOffset", diagnostics))
            param.setTimeOffset(*offset);
    if (detailed && entry.contains("timeScale"))
        if (const auto scale = readFloat(entry["timeScale"], path / "timeScale", diagnostics))
            param.setTimeScale(*scale);
    if (detailed && !entry.contains("value"))
        return;
    const JsonPathC valuePath = detailed ? path / "value" : path;
    const ProjectJsonT& value = detailed ? entry["value"] : entry;
    if (value.is_null()) {
        param.setFile(nullptr);
        return;
    }
    FileHandleC* handle = findFileReference(value, valuePath, context);
    if (!handle)
        return;
    param.setFile(handle);
    if (param.getFile() != handle)
        diagnostics.error(valuePath, "the parameter does not take a " + std::string(handle->getImporter()->getClassName()) +
                                         " file");
}

// Takes the same two forms as file parameters, but the object holds only "value". An over-long
// text is reported and the old text is kept.
void applyTextParam(TextParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                    ProjectDiagnosticsC& diagnostics)
{
    const bool detailed = entry.is_object();
    if (detailed && !expectObject(entry, path, diagnostics, {"value"}))
        return;
    if (detailed && !entry.contains("value"))
        return;
    const JsonPathC valuePath = detailed ? path / "value" : path;
    const auto text = readDocumentText(detailed ? entry["value"] : entry, valuePath, diagnostics);
    if (!text)
        return;
    if (text->size() > MAX_TEXT_VALUE_LENGTH)
        diagnostics.error(valuePath, "a text value holds at most 1024 characters");
    else
        param.setValue(0, text->c_str());
}

} // namespace

ParameterC* findParam(const GizmoBaseC& gizmo, const std::string& key, const JsonPathC& path,
                      ProjectDiagnosticsC& diagnostics)
{
    // A single exact match wins even when loose matches exist. Failing that, a single loose match
    // is used: equal after trimming, or "Heading.Name" for an indented name under that heading.
    // More than one match in all is an error. A digits-only key is tried as an id only when no
    // name matched, so a parameter named "3" wins over id 3.
    const std::vector<std::string> headings = headingsOf(gizmo);
    std::vector<ParameterC*> exact;
    std::vector<ParameterC*> loose;
    const size_t dot = key.find('.');
    // For "Time.Frames" the heading is "Time" and qualified is "Frames". A key without a dot
    // leaves both empty, so only the trimmed-name test can match loosely.
    const std::string heading = dot == std::string::npos ? std::string() : trimmed(key.substr(0, dot));
    const std::string qualified = dot == std::string::npos ? std::string() : trimmed(key.substr(dot + 1));
    for (int i = 0; i < gizmo.getParamCount(); ++i) {
        ParameterC* param = gizmo.getParam(i);
        if (!param)
            continue;
        const std::string name = param->getName();
        if (name == key)
            exact.push_back(param);
        else if (trimmed(name) == trimmed(key) ||
                 (dot != std::string::npos && trimmed(name) == qualified && headings[static_cast<size_t>(i)] == heading &&
                  name.starts_with(' ')))
            loose.push_back(param);
    }
    if (exact.size() == 1)
        return exact.front();
    if (exact.empty() && loose.size() == 1)
        return loose.front();
    if (exact.size() + loose.size() > 1) {
        diagnostics.error(path, "'" + key + "' names several parameters of the gizmo \"" + gizmo.getName() +
                                    "\"; write it under its heading (such as \"Time.Frames\") or give the id");
        return nullptr;
    }
    if (isIndex(key)) {
        const int32_t id = std::stoi(key);
        for (int i = 0; i < gizmo.getParamCount(); ++i)
            if (ParameterC* param = gizmo.getParam(i); param && param->getId() == id)
                return param;
    }
    diagnostics.error(path, "the gizmo \"" + std::string(gizmo.getName()) + "\" has no parameter '" + key +
                                "'; it has " + paramNames(gizmo));
    return nullptr;
}

void applyParam(ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path, const ProjectContextS& context)
{
    // A bare value is checked against the range and then stored. An object's allowed names depend
    // on the kind: "labels" only for ints, and "min", "max" and "increment" never for colours.
    ProjectDiagnosticsC& diagnostics = context.diagnostics;
    const int kind = param.getKind();
    if (kind == PARAM_FILE) {
        applyFileParam(static_cast<FileParameterC&>(param), entry, path, context);
        return;
    }
    if (kind == PARAM_TEXT) {
        applyTextParam(static_cast<TextParameterC&>(param), entry, path, diagnostics);
        return;
    }
    if (!entry.is_object()) {
        if (const auto value = readParamValue(entry, param, path, diagnostics))
            if (checkInRange(param, *value, path, diagnostics))
                setStoredValue(param, *value);
        return;
    }
    if (kind == PARAM_INT) {
        if (!expectObject(entry, path, diagnostics,
                          {"value", "keys", "min", "max", "labels", "increment", "rate", "flags", "beforeMode",
                           "afterMode"}))
            return;
    } else if (kind == PARAM_COLOR) {
        if (!expectObject(entry, path, diagnostics, {"value", "keys", "rate", "flags", "beforeMode", "afterMode"}))
            return;
    } else if (!expectObject(entry, path, diagnostics,
                             {"value", "keys", "min", "max", "increment", "rate", "flags", "beforeMode",
                              "afterMode"})) {
        return;
    }

    // Labels and the range are applied before "value", so the value is checked against the new
    // bounds.
    if (kind == PARAM_INT) {
        auto& intParam = static_cast<IntParameterC&>(param);
        if (entry.contains("labels"))
            applyLabels(intParam, entry["labels"], path / "labels", diagnostics);
        applyIntRange(intParam, entry, path, diagnostics);
        if (entry.contains("increment"))
            if (const auto increment = readInt(entry["increment"], path / "increment", diagnostics))
                intParam.setIncrement(static_cast<float>(*increment));
    } else if (kind != PARAM_COLOR) {
        applyFloatRange(param, entry, path, diagnostics);
        if (entry.contains("increment"))
            if (const auto increment = readFloat(entry["increment"], path / "increment", diagnostics))
                param.setIncrement(*increment);
    }
    if (entry.contains("rate"))
        if (const auto rate = readIntAtLeast(entry["rate"], 1, path / "rate", diagnostics))
            param.setRate(*rate);
    if (entry.contains("value"))
        if (const auto value = readParamValue(entry["value"], param, path / "value", diagnostics))
            if (checkInRange(param, *value, path / "value", diagnostics))
                setStoredValue(param, *value);
    // Keys come after the stored value and "flags" comes last. So a given flags word replaces the
    // animated mark that applyAnimation set or cleared, and the range check above used the
    // parameter's flags from before this entry.
    applyAnimation(param, entry, path, context);
    if (entry.contains("flags"))
        if (const auto flags = readFlags(entry["flags"], path / "flags", diagnostics))
            param.setFlags(*flags);
}

void applyGizmos(EffectC& effect, const ProjectJsonT& gizmos, const JsonPathC& path, const ProjectContextS& context)
{
    ProjectDiagnosticsC& diagnostics = context.diagnostics;
    if (!gizmos.is_object()) {
        diagnostics.error(path, "expected an object of gizmos by name, such as {\"Transform\": {...}}");
        return;
    }
    for (const auto& [name, params] : gizmos.items()) {
        const JsonPathC gizmoPath = path / name;
        GizmoBaseC* gizmo = nullptr;
        std::string names;
        // The loop does not stop at a match, so names lists every gizmo for the error message, and
        // when several candidates match, the last one is used.
        for (int i = 0; i < effect.getGizmoCount(); ++i) {
            GizmoBaseC* candidate = effect.getGizmo(i);
            if (!candidate)
                continue;
            if (name == candidate->getName() || (isIndex(name) && std::stoi(name) == i))
                gizmo = candidate;
            names += (names.empty() ? "\"" : ", \"") + std::string(candidate->getName()) + "\"";
        }
        if (!gizmo) {
            diagnostics.error(gizmoPath, "the effect \"" + std::string(effect.getClassName()) + "\" has no gizmo '" +
                                             name + "'; it has " + names);
            continue;
        }
        if (!params.is_object()) {
            diagnostics.error(gizmoPath, "expected an object of parameters by name, such as {\"Position\": [0, 0]}");
            continue;
        }
        // A key findParam cannot resolve is skipped after its report, and the remaining parameters
        // are still applied.
        for (const auto& [key, entry] : params.items()) {
            const JsonPathC paramPath = gizmoPath / key;
            if (ParameterC* param = findParam(*gizmo, key, paramPath, diagnostics))
                applyParam(*param, entry, paramPath, context);
        }
    }
}
