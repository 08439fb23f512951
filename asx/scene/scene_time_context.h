#pragma once

class TimeContextC;

// The tempo with which scene files convert the keys of their custom
// attributes from scene frames into composition ticks. The effect that plays
// scenes hands over its document's time context whenever a device
// notification gives it one; until then the default tempo (120 beats per
// minute, 4 subdivisions, 2048 ticks per second) stands in, and importing
// warns that the keys may come out wrongly timed.
void asxSetSceneTimeContext(const TimeContextC& context);
// True once a document's time context has been handed over.
bool asxHasSceneTimeContext();
const TimeContextC& asxSceneTimeContext();
// Back to the default tempo and "not handed over" (for tests).
void asxResetSceneTimeContext();
