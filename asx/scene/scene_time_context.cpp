/*
 * Holds one process-wide tempo record, built on first use by sceneTime(), that the setter, the
 * query and the reset all share.
 */
#include "asx/scene/scene_time_context.h"

#include "composition/time_context.h"

namespace {

const TimeContextC DEFAULT_CONTEXT(120, 4, 2);

struct SceneTimeS {
    TimeContextC context = DEFAULT_CONTEXT;
    bool received = false;
};

SceneTimeS& sceneTime()
{
    static SceneTimeS state;
    return state;
}

} // namespace

void asxSetSceneTimeContext(const TimeContextC& context)
{
    // Builds a new context from the three getters instead of assigning the argument, so only those
    // three values are kept.
    sceneTime().context = TimeContextC(context.getBeatsPerMinute(), context.getSubdivisionsPerBeat(),
                                       context.getTimeParamA());
    sceneTime().received = true;
}

bool asxHasSceneTimeContext()
{
    return sceneTime().received;
}

const TimeContextC& asxSceneTimeContext()
{
    return sceneTime().context;
}

void asxResetSceneTimeContext()
{
    sceneTime() = SceneTimeS{};
}
