/*
 * Reads a scene's plain values and its animation tracks from project JSON. Vectors, UVs,
 * quaternions and colours go through floats, which demands an array of exactly the right length.
 * readTrack is one template for the four track kinds. It reads the interpolation and out-of-range
 * codes with readCode, reads each key's time and shape with readShape, and reads its value with
 * the readKeyValue overload for the track's key type. It then drops keys that fail, sorts the rest
 * and prepares their tangents.
 */
#include "tools/corvalux/project_scene_values.h"

#include <string>

namespace {

// Unlike the key readers, this stops at the first bad number, so [1, "a", "b"] reports only the
// second item. Numbers before the failure may already be written to out.
bool floats(const ProjectJsonT& value, size_t count, float* out, const JsonPathC& path,
            ProjectDiagnosticsC& diagnostics, const char* expected)
{
    if (!value.is_array() || value.size() != count) {
        diagnostics.error(path, std::string("expected ") + expected);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto number = readFloat(value[i], path / i, diagnostics);
        if (!number)
            return false;
        out[i] = *number;
    }
    return true;
}

// The five shape numbers of a key and its time.
bool readShape(AsxKeyC& key, const ProjectJsonT& json, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // The time is an integer in scene ticks, with no beat conversion. The shape numbers are
    // optional, and reading stops at the first bad one.
    if (!json.contains("time")) {
        diagnostics.error(path, "a key needs a \"time\" in scene ticks");
        return false;
    }
    const auto time = readInt(json["time"], path / "time", diagnostics);
    if (!time)
        return false;
    key.setTime(*time);
    // Pairs each JSON name with the AsxKeyC setter it feeds, so one loop serves all five numbers
    // through a pointer to member.
    struct ShapeS {
        const char* name;
        void (AsxKeyC::*set)(float);
    };
    const ShapeS shapes[] = {{"easeIn", &AsxKeyC::setEaseIn},
                             {"easeOut", &AsxKeyC::setEaseOut},
                             {"tension", &AsxKeyC::setTension},
                             {"continuity", &AsxKeyC::setContinuity},
                             {"bias", &AsxKeyC::setBias}};
    for (const ShapeS& shape : shapes)
        if (json.contains(shape.name)) {
            const auto number = readFloat(json[shape.name], path / shape.name, diagnostics);
            if (!number)
                return false;
            (key.*shape.set)(*number);
        }
    return true;
}

bool readKeyValue(AsxFloatKeyC& key, const ProjectJsonT& json, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (!json.contains("value")) {
        diagnostics.error(path, "a key needs a \"value\"");
        return false;
    }
    const auto value = readFloat(json["value"], path / "value", diagnostics);
    if (value)
        key.setValue(*value);
    return value.has_value();
}

bool readKeyValue(AsxPoint3KeyC& key, const ProjectJsonT& json, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    if (!json.contains("value")) {
        diagnostics.error(path, "a key needs a \"value\": [x, y, z]");
        return false;
    }
    const auto value = readVector3(json["value"], path / "value", diagnostics);
    if (value)
        key.setValue(*value);
    return value.has_value();
}

bool readKeyValue(AsxRotKeyC& key, const ProjectJsonT& json, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // "axis" and "angle" are required, and "turns" defaults to 0. All three are read before
    // checking, so every bad part is reported, and the key changes only when all of them read.
    if (!json.contains("axis") || !json.contains("angle")) {
        diagnostics.error(path, "a rotation key needs an \"axis\" and an \"angle\" (radians)");
        return false;
    }
    const auto axis = readVector3(json["axis"], path / "axis", diagnostics);
    const auto angle = readFloat(json["angle"], path / "angle", diagnostics);
    std::optional<int32_t> turns = 0;
    if (json.contains("turns"))
        turns = readInt(json["turns"], path / "turns", diagnostics);
    if (!axis || !angle || !turns)
        return false;
    key.setAxis(*axis);
    key.setAngle(*angle);
    key.setTurns(*turns);
    return true;
}

bool readKeyValue(AsxMorphKeyC& key, const ProjectJsonT& json, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // "values" is optional and set only when all of its numbers read. "weights" is required and is
    // appended in order, stopping at the first bad weight.
    if (json.contains("values")) {
        float values[AsxMorphKeyC::VALUE_COUNT] = {};
        if (!floats(json["values"], AsxMorphKeyC::VALUE_COUNT, values, path / "values", diagnostics,
                    "the seven numbers [m1, ..., m7]"))
            return false;
        for (int i = 0; i < AsxMorphKeyC::VALUE_COUNT; ++i)
            key.setValue(i, values[i]);
    }
    if (!json.contains("weights")) {
        diagnostics.error(path, "a morph key needs its \"weights\", one per morph target");
        return false;
    }
    const ProjectJsonT& weights = json["weights"];
    if (!expectArray(weights, path / "weights", diagnostics))
        return false;
    if (weights.size() > 65535) {
        diagnostics.error(path / "weights", "a key stores at most 65535 weights");
        return false;
    }
    for (size_t i = 0; i < weights.size(); ++i) {
        const auto weight = readFloat(weights[i], path / "weights" / i, diagnostics);
        if (!weight)
            return false;
        key.appendWeight(*weight);
    }
    return true;
}

// One of the codes, as a number or by name.
std::optional<uint8_t> readCode(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics,
                                std::initializer_list<std::pair<const char*, uint8_t>> names)
{
    // A string must equal one of the names exactly. The name list for the message grows as names
    // are compared, so it is complete only when none matched. A number must lie in 0..255: "loop"
    // among the range names gives ASX_RANGE_LOOP, and 300 is reported.
    if (value.is_string()) {
        std::string list;
        for (const auto& [name, code] : names) {
            if (value.get<std::string>() == name)
                return code;
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        diagnostics.error(path, "expected a number from 0 to 255 or one of " + list);
        return std::nullopt;
    }
    const auto number = readInt(value, path, diagnostics);
    if (number && (*number < 0 || *number > 255)) {
        diagnostics.error(path, "expected a number from 0 to 255");
        return std::nullopt;
    }
    return number ? std::optional<uint8_t>(static_cast<uint8_t>(*number)) : std::nullopt;
}

template <class Track>
Track* readTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    // A null value means no track and returns null without an error. Header fields that fail are
    // reported, but the track is still returned with them unset.
    if (value.is_null())
        return nullptr;
    if (!expectObject(value, path, diagnostics, {"interpolation", "before", "after", "keys"}))
        return nullptr;
    Owned<Track> track = adopt(new Track);
    const std::initializer_list<std::pair<const char*, uint8_t>> ranges = {
        {"hold", ASX_RANGE_HOLD}, {"cycle", ASX_RANGE_CYCLE}, {"loop", ASX_RANGE_LOOP}};
    if (value.contains("interpolation"))
        if (const auto code = readCode(value["interpolation"], path / "interpolation", diagnostics,
                                       {{"linear", ASX_INTERPOLATION_LINEAR}, {"smooth", ASX_INTERPOLATION_SMOOTH}}))
            track->setInterpolation(*code);
    if (value.contains("before"))
        if (const auto code = readCode(value["before"], path / "before", diagnostics, ranges))
            track->setOutOfRangeBefore(*code);
    if (value.contains("after"))
        if (const auto code = readCode(value["after"], path / "after", diagnostics, ranges))
            track->setOutOfRangeAfter(*code);
    if (value.contains("keys")) {
        const ProjectJsonT& keys = value["keys"];
        const JsonPathC keysPath = path / "keys";
        if (expectArray(keys, keysPath, diagnostics)) {
            for (size_t i = 0; i < keys.size(); ++i) {
                const JsonPathC keyPath = keysPath / i;
                if (!expectObject(keys[i], keyPath, diagnostics,
                                  {"time", "easeIn", "easeOut", "tension", "continuity", "bias", "value", "axis",
                                   "angle", "turns", "values", "weights"}))
                    continue;
                // The key is appended first so the readers fill it in place. If either reader
                // fails, it is still the last key and is removed again. readKeyValue runs only
                // after readShape succeeds, so a key with a bad time reports nothing about its
                // value.
                auto* key = track->appendKey();
                if (!readShape(*key, keys[i], keyPath, diagnostics) ||
                    !readKeyValue(*key, keys[i], keyPath, diagnostics))
                    track->removeKey(track->getKeyCount() - 1);
            }
        }
    }
    // Keys stay in document order until this sort. Tangents are prepared after sorting, even for a
    // track left with no keys.
    track->sortKeys();
    track->prepareTangents();
    // release hands the track to the caller, who owns it from then on.
    return track.release();
}

} // namespace

std::optional<Vector3C> readVector3(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    float v[3];
    if (!floats(value, 3, v, path, diagnostics, "[x, y, z]"))
        return std::nullopt;
    return Vector3C{v[0], v[1], v[2]};
}

std::optional<Vector2C> readUv(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    float v[2];
    if (!floats(value, 2, v, path, diagnostics, "[u, v]"))
        return std::nullopt;
    return Vector2C{v[0], v[1]};
}

std::optional<QuatC> readQuat(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    float v[4];
    if (!floats(value, 4, v, path, diagnostics, "a quaternion [x, y, z, w]"))
        return std::nullopt;
    return QuatC{v[0], v[1], v[2], v[3]};
}

std::optional<ColorC> readRgba(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // A four-item array gives the alpha. Any other input is read as three items with alpha 1, so
    // [1, 0, 0] is opaque red and a five-item array is reported.
    const size_t count = value.is_array() && value.size() == 4 ? 4 : 3;
    if (!floats(value, count, v, path, diagnostics, "a colour [r, g, b] or [r, g, b, a]"))
        return std::nullopt;
    return ColorC{v[0], v[1], v[2], v[3]};
}

// Each wrapper fixes the track type, and with it the key type whose readKeyValue overload
// readTrack calls.
AsxFloatTrackC* readFloatTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    return readTrack<AsxFloatTrackC>(value, path, diagnostics);
}

AsxPoint3TrackC* readPoint3Track(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    return readTrack<AsxPoint3TrackC>(value, path, diagnostics);
}

AsxRotTrackC* readRotTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    return readTrack<AsxRotTrackC>(value, path, diagnostics);
}

AsxMorphTrackC* readMorphTrack(const ProjectJsonT& value, const JsonPathC& path, ProjectDiagnosticsC& diagnostics)
{
    return readTrack<AsxMorphTrackC>(value, path, diagnostics);
}
