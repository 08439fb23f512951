/*
 * Reads animation key blocks into point3, float and rotation tracks, and into a scale track with
 * its paired axis track. Each reader scans every key line it recognises and appends a key with its
 * time and shape. The whole track becomes linear when a line is brief or carries fewer values than
 * a full key. Unknown lines are passed over until leavesBlock ends the block. Afterwards the keys
 * are sorted only when they are out of order, and then prepared. When a track cannot be allocated,
 * its block is still used up and null is returned.
 */
#include <new>

#include "asx/parser/parser_internal.h"

namespace {

// Values of full key lines (the time included); fewer make the track linear.
constexpr int FULL_POINT3 = 9;
// A full point3 key is the time, three values and five shape numbers (1 + 3 + 5); a full float key
// is the time, one value and the shape (1 + 1 + 5).
constexpr int FULL_FLOAT = 7;
// Time, axis, angle and shape: 1 + 3 + 1 + 5.
constexpr int FULL_ROTATION = 10;
// Time, scale, axis, angle and shape: 1 + 3 + 3 + 1 + 5.
constexpr int FULL_SCALE = 13;

// Tension, continuity, bias, ease in, ease out: the order of the text.
void setShape(AsxKeyC& key, int32_t time, const float* shape)
{
    key.setTime(time);
    key.setTension(shape[0]);
    key.setContinuity(shape[1]);
    key.setBias(shape[2]);
    key.setEaseIn(shape[3]);
    key.setEaseOut(shape[4]);
}

// Exports write keys in time order; the sort is stable, so a track read in
// order is left as it is and spared the sort's buffer and moves.
void sortIfOutOfOrder(AsxTrackC& track)
{
    const int count = track.getKeyCount();
    for (int i = 1; i < count; ++i) {
        if (track.getKey(i)->getTime() < track.getKey(i - 1)->getTime()) {
            track.sortKeys();
            return;
        }
    }
}

template <class Track>
void prepare(Track& track)
{
    // The sort comes first, so the tangents are worked out over keys in time order.
    sortIfOutOfOrder(track);
    track.prepareTangents();
}

} // namespace

AsxPoint3TrackC* AsxParserC::readPoint3Track(KeyRuleE rule)
{
    Owned<AsxPoint3TrackC> track = adopt(new (std::nothrow) AsxPoint3TrackC);
    while (nextLine()) {
        bool full = false;
        bool brief = false;
        // Only POSITION and POINT3 have full key lines; COLOUR tracks take only brief ones.
        if (rule == KeyRuleE::POSITION)
            full = is("*CONTROL_TCB_POS_KEY") || is("*CONTROL_POS_KEY") || is("*CONTROL_POS_SAMPLE");
        else if (rule == KeyRuleE::POINT3)
            full = is("*CONTROL_TCB_POINT3_KEY") || is("*CONTROL_POINT3_KEY") || is("*CONTROL_POINT3_SAMPLE");
        if (!full)
            brief = (rule == KeyRuleE::POINT3 && is("KEY")) || (rule == KeyRuleE::COLOUR && is("*CONTROL_COLOR_KEY"));
        if (!full && !brief) {
            if (leavesBlock())
                break;
            continue;
        }
        int32_t time = 0;
        float v[8] = {};
        AsxScanC scan = AsxScanC(lines_->values());
        // Full lines scan up to 8 floats after the time (the value, then the shape); brief lines
        // scan 3 and leave the shape at zero.
        scan.read(time).read(v, full ? 8 : 3);
        // Without a track the line has still been read, so the block keeps its place.
        AsxPoint3KeyC* key = track ? track->appendKey() : nullptr;
        if (!key)
            continue;
        setShape(*key, time, v + 3);
        // Only positions have their axes converted; colours and other point3 values are kept as
        // written.
        key->setValue(rule == KeyRuleE::POSITION ? asxConvertAxes(v[0], v[1], v[2]) : Vector3C{v[0], v[1], v[2]});
        // The count includes the time. "*CONTROL_POS_KEY 160 1 2 3" scans 4, which is less than 9,
        // and one such key makes the whole track linear.
        if (brief || scan.count() < FULL_POINT3)
            track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    }
    if (track)
        prepare(*track);
    return track.release();
}

AsxFloatTrackC* AsxParserC::readFloatTrack()
{
    Owned<AsxFloatTrackC> track = adopt(new (std::nothrow) AsxFloatTrackC);
    while (nextLine()) {
        const bool full = is("*CONTROL_TCB_FLOAT_KEY") || is("*CONTROL_FLOAT_KEY");
        const bool brief = !full && is("KEY");
        if (!full && !brief) {
            if (leavesBlock())
                break;
            continue;
        }
        int32_t time = 0;
        float v[6] = {};
        AsxScanC scan = AsxScanC(lines_->values());
        // Full lines scan a value and five shape numbers; brief lines scan only the value, so
        // their shape stays zero.
        scan.read(time).read(v, full ? 6 : 1);
        AsxFloatKeyC* key = track ? track->appendKey() : nullptr;
        if (!key)
            continue;
        setShape(*key, time, v + 1);
        key->setValue(v[0]);
        if (brief || scan.count() < FULL_FLOAT)
            track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    }
    if (track)
        prepare(*track);
    return track.release();
}

AsxRotTrackC* AsxParserC::readRotationTrack()
{
    Owned<AsxRotTrackC> track = adopt(new (std::nothrow) AsxRotTrackC);
    while (nextLine()) {
        if (!is("*CONTROL_TCB_ROT_KEY") && !is("*CONTROL_ROT_KEY") && !is("*CONTROL_ROT_SAMPLE")) {
            if (leavesBlock())
                break;
            continue;
        }
        int32_t time = 0;
        float v[9] = {};
        AsxScanC scan = AsxScanC(lines_->values());
        // The numbers are the axis (3), the angle, and the shape starting at v[4].
        scan.read(time).read(v, 9);
        AsxRotKeyC* key = track ? track->appendKey() : nullptr;
        if (!key)
            continue;
        setShape(*key, time, v + 4);
        key->setAxis(asxConvertAxes(v[0], v[1], v[2]));
        key->setAngle(v[3]);
        if (scan.count() < FULL_ROTATION)
            track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    }
    // A missing track still uses up its block, and the caller receives null.
    if (!track)
        return nullptr;
    sortIfOutOfOrder(*track);
    track->prepareKeys(true);
    return track.release();
}

void AsxParserC::readScaleTracks(AsxMeshC& mesh)
{
    Owned<AsxPoint3TrackC> scale = adopt(new (std::nothrow) AsxPoint3TrackC);
    // Each scale line feeds both tracks with the same time and shape: the scale value goes to one,
    // the axis and angle to the other.
    Owned<AsxRotTrackC> axis = adopt(new (std::nothrow) AsxRotTrackC);
    while (nextLine()) {
        if (!is("*CONTROL_TCB_SCALE_KEY") && !is("*CONTROL_SCALE_KEY") && !is("*CONTROL_SCALE_SAMPLE")) {
            if (leavesBlock())
                break;
            continue;
        }
        int32_t time = 0;
        float v[12] = {};
        AsxScanC scan = AsxScanC(lines_->values());
        scan.read(time).read(v, 12);
        const bool linear = scan.count() < FULL_SCALE;
        if (AsxPoint3KeyC* key = scale ? scale->appendKey() : nullptr) {
            setShape(*key, time, v + 7);
            key->setValue(asxConvertScale(v[0], v[1], v[2]));
        }
        if (AsxRotKeyC* key = axis ? axis->appendKey() : nullptr) {
            setShape(*key, time, v + 7);
            key->setAxis(asxConvertAxes(v[3], v[4], v[5]));
            key->setAngle(v[6]);
        }
        // Linear is set only while both tracks exist.
        if (linear && scale && axis) {
            scale->setInterpolation(ASX_INTERPOLATION_LINEAR);
            axis->setInterpolation(ASX_INTERPOLATION_LINEAR);
        }
    }
    if (scale)
        prepare(*scale);
    if (axis) {
        sortIfOutOfOrder(*axis);
        axis->prepareKeys(false);
    }
    // Either track may be null here when its allocation failed.
    mesh.setScaleTrack(scale.release());
    mesh.setScaleAxisTrack(axis.release());
}
