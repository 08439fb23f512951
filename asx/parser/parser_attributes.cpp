/*
 * Turns a node's "*CUSTOM_ATTRIBUTES" block into parameters, which the parser objects attach to
 * the node. readCustomAttributes walks the block and passes each "*CA_NAME" entry to
 * readAttribute. readAttribute collects the entry's type, value, colour, value names, map and
 * optional key track in an AttributeS. At the entry's closing line it builds a float, int, colour
 * or file parameter from what it collected. Key times go from scene ticks to composition ticks
 * through compositionTime, using the frame speed, ticks per frame and first frame the parser has
 * read so far.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "asx/parser/parser_internal.h"
#include "asx/scene/scene_time_context.h"
#include "base/numeric.h"
#include "base/text_compare.h"
#include "composition/anim_controller.h"
#include "composition/parameter_kinds.h"
#include "composition/time_context.h"
#include "platform/message_box.h"

namespace {

// The values index TYPE_NAMES, and readAttribute loops from TYPE_FLOAT to TYPE_TEXMAP, so they
// must stay contiguous from 0.
enum AttributeTypeE : int {
    TYPE_FLOAT = 0,
    TYPE_INT = 1,
    TYPE_BOOL = 2,
    TYPE_COLOR = 3,
    TYPE_INODE = 4,
    TYPE_TEXMAP = 5,
};

// Compared without regard to case against the quoted "*CA_TYPE" text; a text that matches none
// leaves the type at TYPE_FLOAT.
const char* const TYPE_NAMES[] = {"TYPE_FLOAT", "TYPE_INT", "TYPE_BOOL", "TYPE_COLOR", "TYPE_INODE", "TYPE_TEXMAP"};

// 3D Studio's own ticks per frame, for a text that never gave its own: the
// key times are divided by it.
constexpr int32_t DEFAULT_TICKS_PER_FRAME = 160;

// An attribute as its lines describe it, until the line that closes it.
struct AttributeS {
    // One of AttributeTypeE; it stays float unless a "*CA_TYPE" line names a known type.
    int type = TYPE_FLOAT;
    // From "*CA_VALUE"; for int and bool attributes it is truncated with saturation when the
    // parameter is made, so 2.7 becomes 2.
    float value = 0.0f;
    ColorC colour{0.0f, 0.0f, 0.0f, 1.0f};
    // Labels of an int attribute, from index 0 on; when not empty they set the maximum to their
    // count minus one and make its keys linear.
    std::vector<std::string> valueNames;
    // What the host resolved for "*MAP_DIFFUSE"; null when there is no host or no file.
    FileHandleC* map = nullptr;
    // Replaced by each control block; it goes to the parameter if one is made, and is freed with
    // the attribute otherwise.
    Owned<AnimControllerC> controller;
};

// A key time of the text (scene ticks) as a composition tick.
int32_t compositionTime(int32_t sceneTime, int32_t ticksPerFrame, int32_t firstFrame, int32_t frameSpeed)
{
    // Worked example: 160 ticks per frame, first frame 10, scene time 3200 gives (3200 - 1600) /
    // 160 = frame 10. Integer division drops partial frames, so 3250 also gives 10. 64 bits keep
    // perFrame * firstFrame from overflowing.
    const int64_t perFrame = ticksPerFrame > 0 ? ticksPerFrame : DEFAULT_TICKS_PER_FRAME;
    const int64_t frame = (int64_t{sceneTime} - perFrame * firstFrame) / perFrame;
    const double ticks = std::trunc(asxSceneTimeContext().framesToTicks(static_cast<double>(frame), frameSpeed));
    // The negated test also sends a NaN to the minimum; values outside the int32 range are
    // clamped.
    if (!(ticks > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (ticks > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ticks);
}

} // namespace

void AsxParserC::readCustomAttributes(AsxNodeC& node)
{
    // Key times depend on the scene time context, so its absence is reported in a message box; the
    // block is still read.
    if (!asxHasSceneTimeContext())
        showMessageBox("Varovani", "Aby mohly byt spravne nacteny Custom Attributes, musis mit ve scene alespon jeden "
                                   "ASX_PLAYER.\nPokud jsi zmenil standardni nastaveni casovani (demo properties), "
                                   "tak muzou byt Custom Attributes blbe naklicovane.");
    while (nextLine()) {
        if (is("*CA_NAME")) {
            const std::string name(lines_->quoted());
            // An attribute without braces of its own ends at the block's
            // "}", which then ends the block as well.
            const bool braced = lines_->opensBlock();
            // readAttribute returns after the line that closes the attribute; for an unbraced
            // attribute that line was the whole block's end, so this loop must stop as well. It
            // also stops when the text ended.
            if (!readAttribute(node, name) || !braced)
                break;
        } else if (leavesBlock()) {
            break;
        }
    }
}

// False when the text ends inside the attribute.
bool AsxParserC::readAttribute(AsxNodeC& node, std::string_view name)
{
    AttributeS attribute;
    bool afterMap = false;
    // The key shape is fixed by the type read so far, so a "*CA_TYPE" after the control block does
    // not change it: bool keys hold, named int keys are linear, and other keys are linear or
    // smooth by the block's keyword.
    auto readControl = [&](bool colour, bool linear) {
        const int32_t type = colour ? CONTROLLER_COLOR : CONTROLLER_FLOAT;
        attribute.controller = adopt(AnimControllerC::createController(type));
        uint32_t shape = linear ? KEY_LINEAR : KEY_SMOOTH;
        if (attribute.type == TYPE_BOOL)
            shape = KEY_HOLD;
        else if (attribute.type == TYPE_INT && !attribute.valueNames.empty())
            shape = KEY_LINEAR;
        // The scene's keys in scene ticks, the controller's in composition
        // ticks.
        auto add = [&](const AsxKeyC& from, const float* values, const float* in, const float* out) {
            // When the controller could not be created, the track is still read, so its lines are
            // consumed, but no keys are added.
            if (!attribute.controller)
                return;
            const int32_t time = compositionTime(from.getTime(), ticksPerFrame_, firstFrame_, frameSpeed_);
            AnimKeyC* key = attribute.controller->addKey(time);
            if (!key)
                return;
            key->setFlags(shape);
            key->setValues(values);
            if (in)
                key->setInTangent(in);
            if (out)
                key->setOutTangent(out);
            key->setTension(from.getTension());
            key->setContinuity(from.getContinuity());
            key->setBias(from.getBias());
            key->setEaseIn(from.getEaseIn());
            key->setEaseOut(from.getEaseOut());
        };
        // Colour keys become RGBA with alpha 1 and no tangents; float keys bring their own in and
        // out tangents.
        if (colour) {
            Owned<AsxPoint3TrackC> track = adopt(readPoint3Track(KeyRuleE::COLOUR));
            for (int i = 0; track && i < track->getKeyCount(); ++i) {
                const AsxPoint3KeyC& key = *track->getKey(i);
                const float values[4] = {key.getValue().x, key.getValue().y, key.getValue().z, 1.0f};
                add(key, values, nullptr, nullptr);
            }
        } else {
            Owned<AsxFloatTrackC> track = adopt(readFloatTrack());
            for (int i = 0; track && i < track->getKeyCount(); ++i) {
                const AsxFloatKeyC& key = *track->getKey(i);
                const float value = key.getValue();
                const float in = key.getInTangent();
                const float out = key.getOutTangent();
                add(key, &value, &in, &out);
            }
        }
        // Keys were added in the text's order, so they are sorted by time before the tangents are
        // updated.
        if (attribute.controller) {
            attribute.controller->sortKeys();
            attribute.controller->updateTangents();
        }
    };

    while (nextLine()) {
        // The line after a map block is tested only for the value keywords
        // (and, so that an attribute whose map comes last still ends, for
        // its end).
        const bool onlyValues = afterMap;
        afterMap = false;
        if (!onlyValues && is("*CA_TYPE")) {
            const std::string_view text = lines_->quoted();
            for (int type = TYPE_FLOAT; type <= TYPE_TEXMAP; ++type)
                if (equalIgnoringCase(text, TYPE_NAMES[type]))
                    attribute.type = type;
        } else if (!onlyValues && is("*NODE_NAME")) {
            // Names the node of a TYPE_INODE attribute, which is not kept.
        } else if (!onlyValues && is("*MAP_DIFFUSE")) {
            std::string path;
            readMapBitmap(path);
            // resolveFile is given the text to report when no file is found for the path.
            attribute.map = resolveFile(path, "NO file HANDLE!!!\n");
            afterMap = true;
        } else if (is("*CA_VALUE")) {
            AsxScanC(lines_->values()).read(attribute.value);
        } else if (is("*CA_COLOR_VALUE")) {
            float c[3] = {};
            AsxScanC(lines_->values()).read(c, 3);
            attribute.colour = {c[0], c[1], c[2], 1.0f};
        } else if (is("*CA_VALUE_NAMES")) {
            // For ("Low","High") the split at commas yields Low and High, with the quotes stripped
            // from each.
            std::string_view list = lines_->parenthesised();
            while (true) {
                const size_t comma = list.find(',');
                attribute.valueNames.emplace_back(AsxLineReaderC::delimited(list.substr(0, comma), '"', '"'));
                if (comma == std::string_view::npos)
                    break;
                list.remove_prefix(comma + 1);
            }
        } else if (is("*CONTROL_COLOR_LINEAR")) {
            readControl(true, true);
        } else if (is("*CONTROL_FLOAT_TCB") || is("*CONTROL_FLOAT_SAMPLE")) {
            readControl(false, false);
        } else if (is("*CONTROL_FLOAT_LINEAR")) {
            readControl(false, true);
        } else if (onlyValues && !lines_->closesBlock()) {
            continue;
        } else if (leavesBlock()) {
            break;
        }
    }
    // The loop ends at the attribute's closing line or at the end of the text; only the first
    // makes a parameter.
    if (!lines_->closesBlock())
        return false;

    char label[100];
    // snprintf cuts the name to 99 characters.
    std::snprintf(label, sizeof label, "%s", std::string(name).c_str());
    ParameterC* param = nullptr;
    switch (attribute.type) {
    case TYPE_FLOAT:
        param = FloatParameterC::createParam(nullptr, label, attribute.value, 0, 1, true, 0.0f, 0.0f, 0.01f);
        break;
    case TYPE_INT:
    case TYPE_BOOL: {
        // Bool and named int attributes pass 2 instead of 1 and a maximum: 1 for bool, and for
        // three names 3 - 1 = 2. Plain ints pass maximum 0.
        const bool named = attribute.type == TYPE_BOOL || !attribute.valueNames.empty();
        const int32_t maximum =
            attribute.type == TYPE_BOOL ? 1 : static_cast<int32_t>(attribute.valueNames.size()) - 1;
        const int32_t value = saturatingTruncate(attribute.value);
        auto* ints = IntParameterC::createParam(nullptr, label, value, 0, named ? 2 : 1, true, 0, named ? maximum : 0,
                                                1);
        if (ints && attribute.type == TYPE_BOOL) {
            ints->addLabel(0, "false");
            ints->addLabel(1, "true");
        } else if (ints) {
            for (size_t i = 0; i < attribute.valueNames.size(); ++i)
                ints->addLabel(static_cast<int32_t>(i), attribute.valueNames[i]);
        }
        param = ints;
        break;
    }
    case TYPE_COLOR:
        param = ColorParameterC::createParam(nullptr, label, attribute.colour, 0, 16, true);
        break;
    case TYPE_TEXMAP: {
        auto* file = FileParameterC::createParam(nullptr, label, SuperClassIdC(SUPERCLASS_IMAGE), ClassIdC(), 0, 8);
        if (file) {
            // Every attribute is animatable; the file kind's factory has no
            // say in it.
            file->addFlags(PARAM_FLAG_ANIMATABLE);
            file->setFile(attribute.map);
            param = file;
        }
        break;
    }
    // Only TYPE_INODE reaches this, since the type is always one of the six listed.
    default:
        // TYPE_INODE: nothing to keep.
        return true;
    }
    // A factory that returned null drops the attribute, but the text was read to its end, so the
    // parse goes on; the controller is freed.
    if (!param)
        return true;
    if (attribute.controller) {
        // release hands the controller to the parameter, and the animated flag marks it as keyed.
        param->setController(attribute.controller.release());
        param->addFlags(PARAM_FLAG_ANIMATED);
    }
    objects_.addAttribute(node, param);
    return true;
}
