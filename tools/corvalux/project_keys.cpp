/*
 * Reads a parameter's animation from project JSON into its animation controller. applyAnimation
 * sets the before and after range modes through readRangeMode, then hands "keys" to replaceKeys.
 * replaceKeys reads every entry with readKey (and readKeyFlags) into KeyS values before it touches
 * the controller. Only then are the old keys removed and the new ones added, sorted and given
 * tangents, and the parameter's animated flag follows whether any key survived. Problems go to the
 * diagnostics with their JSON path instead of being thrown.
 */
#include "tools/corvalux/project_keys.h"

#include <set>

#include "composition/anim_controller.h"
#include "composition/parameter.h"

namespace {

// A name a document may write in place of a number. The tables below are searched in order by
// exact, case-sensitive comparison, so "Smooth" matches nothing.
struct NamedValueS {
    const char* name;
    int32_t value;
};

constexpr NamedValueS KEY_SHAPES[] = {{"linear", KEY_LINEAR}, {"smooth", KEY_SMOOTH}, {"hold", KEY_HOLD}};
constexpr NamedValueS RANGE_MODES[] = {
    {"hold", RANGE_HOLD}, {"repeat", RANGE_REPEAT}, {"repeat-smooth", RANGE_REPEAT_SMOOTH}};

// A plain name from KEY_SHAPES gives its constant, while numbers and strings starting with "0x"
// are left to readFlags. An empty result means an error was already reported.
std::optional<uint32_t> readKeyFlags(const ProjectJsonT& value, const JsonPathC& path,
                                     ProjectDiagnosticsC& diagnostics)
{
    if (value.is_string() && !value.get_ref<const std::string&>().starts_with("0x")) {
        for (const NamedValueS& shape : KEY_SHAPES)
            if (value.get_ref<const std::string&>() == shape.name)
                return static_cast<uint32_t>(shape.value);
        diagnostics.error(path, "expected key flags: a number, or \"linear\", \"smooth\" or \"hold\"");
        return std::nullopt;
    }
    const std::optional<uint32_t> flags = readFlags(value, path, diagnostics);
    if (flags && (*flags & KEY_SELECTED)) {
        // A document never keeps the editing mark, so it would not load back.
        diagnostics.error(path, "the flag 0x1 marks keys selected in an editor and is never stored");
        return std::nullopt;
    }
    return flags;
}

// Takes a name from RANGE_MODES or a plain integer. For example "repeat" gives RANGE_REPEAT, and 7
// is returned as 7 although no name stands for it.
std::optional<int32_t> readRangeMode(const ProjectJsonT& value, const JsonPathC& path,
                                     ProjectDiagnosticsC& diagnostics)
{
    if (value.is_string()) {
        for (const NamedValueS& mode : RANGE_MODES)
            if (value.get_ref<const std::string&>() == mode.name)
                return mode.value;
        diagnostics.error(path, "expected a mode: \"hold\", \"repeat\", \"repeat-smooth\" or a number");
        return std::nullopt;
    }
    // The document keeps the mode in one byte.
    const std::optional<int32_t> mode = readInt(value, path, diagnostics);
    if (mode && (*mode < 0 || *mode > 255)) {
        diagnostics.error(path, "a mode goes from 0 to 255 (1 hold, 2 repeat, 3 repeat-smooth)");
        return std::nullopt;
    }
    return mode;
}

// A key held until every entry is checked. flags stays empty when the document gives none, so the
// controller's own flags are kept, and shape numbers that are not given stay 0.
struct KeyS {
    int32_t time = 0;
    ParamValueS value;
    std::optional<uint32_t> flags;
    float shape[5] = {}; // ease in, ease out, tension, continuity, bias
};

constexpr const char* SHAPE_NAMES[5] = {"easeIn", "easeOut", "tension", "continuity", "bias"};

// Every part is read before any result is checked, so a key with a bad time and a bad value
// reports both errors, and any failure drops the whole key.
std::optional<KeyS> readKey(const ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                            const ProjectContextS& context)
{
    ProjectDiagnosticsC& diagnostics = context.diagnostics;
    KeyS key;
    bool valid = true;
    if (entry.is_array()) {
        if (entry.size() != 2 && entry.size() != 3) {
            diagnostics.error(path, "expected a key: [time, value], [time, value, flags] or an object");
            return std::nullopt;
        }
        const auto time = readTime(entry[0], context.ticksPerBeat, path / 0, diagnostics);
        const auto value = readParamValue(entry[1], param, path / 1, diagnostics);
        if (entry.size() == 3) {
            key.flags = readKeyFlags(entry[2], path / 2, diagnostics);
            valid = key.flags.has_value();
        }
        if (!time || !value || !valid)
            return std::nullopt;
        key.time = *time;
        key.value = *value;
        return key;
    }
    if (!expectObject(entry, path, diagnostics,
                      {"time", "value", "flags", "easeIn", "easeOut", "tension", "continuity", "bias"}))
        return std::nullopt;
    for (const char* required : {"time", "value"}) {
        if (!entry.contains(required)) {
            diagnostics.error(path, std::string("a key needs a \"") + required + "\"");
            valid = false;
        }
    }
    if (!valid)
        return std::nullopt;
    const auto time = readTime(entry["time"], context.ticksPerBeat, path / "time", diagnostics);
    const auto value = readParamValue(entry["value"], param, path / "value", diagnostics);
    valid = time && value;
    if (entry.contains("flags")) {
        key.flags = readKeyFlags(entry["flags"], path / "flags", diagnostics);
        valid = valid && key.flags;
    }
    // Shape numbers are read even after an earlier failure, so their errors are reported too. A
    // failed number leaves 0, but the key is then discarded anyway.
    for (int i = 0; i < 5; ++i) {
        if (!entry.contains(SHAPE_NAMES[i]))
            continue;
        const auto number = readFloat(entry[SHAPE_NAMES[i]], path / SHAPE_NAMES[i], diagnostics);
        valid = valid && number;
        key.shape[i] = number.value_or(0.0f);
    }
    if (!valid)
        return std::nullopt;
    key.time = *time;
    key.value = *value;
    return key;
}

// An entry that fails to read is skipped, yet the old keys are still replaced. So a list whose
// entries all fail clears the controller and removes the animated flag.
void replaceKeys(ParameterC& param, AnimControllerC& controller, const ProjectJsonT& keys, const JsonPathC& path,
                 const ProjectContextS& context)
{
    if (!expectArray(keys, path, context.diagnostics))
        return;
    std::vector<KeyS> read;
    std::set<int32_t> times;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::optional<KeyS> key = readKey(param, keys[i], path / i, context);
        if (!key)
            continue;
        // A controller keeps one key per time; a second one would make the
        // curve's meaning depend on the sort.
        if (!times.insert(key->time).second) {
            // The first key with a given time is kept. For times [0, 48, 0] the third entry is
            // reported at path/2/0 (or path/2/"time" in the object form), and two keys remain.
            const JsonPathC timePath = keys[i].is_array() ? path / i / 0 : path / i / "time";
            context.diagnostics.error(timePath, "another key has the time " + std::to_string(key->time));
            continue;
        }
        read.push_back(*key);
    }
    // Keys are removed from the end, so each index passed to removeKey is still valid.
    while (controller.getKeyCount() > 0)
        controller.removeKey(controller.getKeyCount() - 1);
    for (const KeyS& key : read) {
        AnimKeyC* made = controller.addKey(key.time);
        if (!made)
            continue;
        made->setValues(key.value.components);
        if (key.flags)
            made->setFlags(*key.flags);
        made->setEaseIn(key.shape[0]);
        made->setEaseOut(key.shape[1]);
        made->setTension(key.shape[2]);
        made->setContinuity(key.shape[3]);
        made->setBias(key.shape[4]);
    }
    // Keys were added in document order, so they are sorted before tangents are computed from
    // their neighbours.
    controller.sortKeys();
    controller.updateTangents();
    if (read.empty())
        param.removeFlags(PARAM_FLAG_ANIMATED);
    else
        param.addFlags(PARAM_FLAG_ANIMATED);
}

} // namespace

// Does nothing when none of the three names is present, so a parameter without a controller fails
// only when animation is asked for. The modes are set before the keys, so the tangents computed
// after replacing the keys already see them. A mode that fails to read leaves the old mode in
// place, and the keys are still applied.
void applyAnimation(ParameterC& param, const ProjectJsonT& entry, const JsonPathC& path,
                    const ProjectContextS& context)
{
    const bool animates = entry.contains("keys") || entry.contains("beforeMode") || entry.contains("afterMode");
    AnimControllerC* controller = param.getController();
    if (!animates)
        return;
    if (!controller) {
        context.diagnostics.error(path, "this parameter cannot be animated");
        return;
    }
    if (entry.contains("beforeMode"))
        if (const auto mode = readRangeMode(entry["beforeMode"], path / "beforeMode", context.diagnostics))
            controller->setBeforeMode(*mode);
    if (entry.contains("afterMode"))
        if (const auto mode = readRangeMode(entry["afterMode"], path / "afterMode", context.diagnostics))
            controller->setAfterMode(*mode);
    if (entry.contains("keys"))
        replaceKeys(param, *controller, entry["keys"], path / "keys", context);
    else
        controller->updateTangents(); // the modes take part in the tangents
}
