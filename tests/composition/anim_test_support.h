#pragma once

#include <cstdint>
#include <vector>

#include "composition/anim_controller.h"
#include "plugin/editable_object.h"

// One key of a test curve: time, channel-0 value, flags and shape numbers.
struct KeySpec {
    int32_t time;
    float value;
    uint32_t flags = KEY_LINEAR;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeIn = 0.0f;
    float easeOut = 0.0f;
};

// A controller whose keys are exactly the given ones, with zero tangents
// before one updateTangents() (as after loading a document).
inline Owned<AnimControllerC> makeCurve(const std::vector<KeySpec>& specs, int32_t type = CONTROLLER_FLOAT,
                                        int32_t beforeMode = RANGE_HOLD, int32_t afterMode = RANGE_HOLD)
{
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(type));
    controller->setBeforeMode(beforeMode);
    controller->setAfterMode(afterMode);
    for (const KeySpec& spec : specs) {
        AnimKeyC* key = controller->addKey(spec.time);
        const float values[MAX_KEY_CHANNELS] = {spec.value, spec.value, spec.value, spec.value};
        key->setValues(values);
        key->setFlags(spec.flags);
        key->setTension(spec.tension);
        key->setContinuity(spec.continuity);
        key->setBias(spec.bias);
        key->setEaseIn(spec.easeIn);
        key->setEaseOut(spec.easeOut);
    }
    for (int i = 0; i < controller->getKeyCount(); ++i) {
        const float zero[MAX_KEY_CHANNELS] = {};
        controller->getKey(i)->setInTangent(zero);
        controller->getKey(i)->setOutTangent(zero);
    }
    controller->updateTangents();
    return controller;
}

inline float evalAt(const AnimControllerC& controller, int32_t time)
{
    float value = 0.0f;
    controller.evalFloat(time, value);
    return value;
}

// Keeps what an object hands to its undo record; owns the removed children
// and the restore copies, as an editing tool's record would.
class RecordingUndo : public UndoRecordC {
public:
    void storeRestoreCopy(EditableObjectC* copy) override { copies.push_back(adopt(copy)); }
    void storeAdded(EditableObjectC* child) override { added.push_back(child); }
    void storeRemoved(EditableObjectC* child) override { removed.push_back(adopt(child)); }

    std::vector<Owned<EditableObjectC>> copies;
    std::vector<EditableObjectC*> added;
    std::vector<Owned<EditableObjectC>> removed;
};
