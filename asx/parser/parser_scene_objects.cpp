/*
 * Reads the material list, cameras and lights out of the line-based scene text, one block at a
 * time. Each reader pulls lines with nextLine, dispatches on the keyword with is, and stops when
 * leavesBlock reports the block's close. Nested blocks are handed to their own readers or to the
 * track readers, so each call ends at the close of its own block. Results are collected in
 * materials_, cameras_ and lights_, and a camera also gets a link node attached to the scene
 * graph. When an allocation fails, the block is passed over with skipBlock so the line stream
 * stays in step.
 */
#include <cstdio>
#include <new>

#include "asx/parser/parser_internal.h"
#include "composition/gizmo.h"
#include "composition/importable.h"
#include "composition/parameter.h"
#include "platform/debug_output.h"

void AsxParserC::readMaterialList()
{
    // The flag is raised only while the list is being read, and it is lowered below on every way
    // out of the loop, since the loop only ever breaks.
    inMaterials_ = true;
    while (nextLine()) {
        if (is("*MATERIAL_COUNT")) {
            int32_t count = 0;
            // A count that fails to scan stays 0, so readMaterials reads nothing and this loop
            // goes on to look for the list's close.
            AsxScanC(lines_->values()).read(count);
            // True means the list's close was already read where a material should have opened, or
            // the input ran out, so this loop must not look for another close.
            if (readMaterials(count))
                break;
        } else if (leavesBlock()) {
            break;
        }
    }
    inMaterials_ = false;
}

// Reads up to count material blocks. True means the list ended early and the caller must stop at
// once. False means all count materials were read and the list's close is still ahead. A zero or
// negative count reads nothing and returns false.
bool AsxParserC::readMaterials(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // Each material's own opening line; the list's end where a material
        // should open means the count lied.
        if (!nextLine() || endsMaterials())
            return true;
        if (lines_->closesBlock()) {
            // For example, a count of 3 with the close coming after two materials gives "the
            // material list ends after 2 of 3 materials".
            warn("the material list ends after %d of %d materials", i, count);
            return true;
        }
        // When the allocation fails, the material's block is skipped so the following lines stay
        // aligned, and nothing is added to materials_ for it.
        Owned<AsxMaterialC> material = adopt(new (std::nothrow) AsxMaterialC);
        if (!material) {
            skipBlock();
            continue;
        }
        readMaterial(*material);
        materials_.push_back(std::move(material));
    }
    return false;
}

void AsxParserC::readMaterial(AsxMaterialC& material)
{
    // The static colours and transparency of an export count where the
    // material has no track for them; the shine strength scales the
    // specular colour however the lines are ordered.
    struct StaticS {
        float value[3] = {};
        bool given = false;
    };
    // Static values are held here until the block ends, so they can be checked against any tracks
    // the block also set.
    StaticS ambient, diffuse, specular, transparency;
    float strength = 1.0f;
    bool strengthGiven = false;
    // A static value is marked given only when all count numbers scan. A partial line leaves it
    // unset and ignored, even though the numbers that did scan stay in value.
    auto readStatic = [&](StaticS& into, int count) {
        if (AsxScanC(lines_->values()).read(into.value, count).count() == count)
            into.given = true;
    };
    while (nextLine()) {
        if (is("*MAP_DIFFUSE")) {
            // The current path goes in so that a *MAP_DIFFUSE block without a *BITMAP line keeps
            // it.
            std::string path = material.getBitmapPath();
            readMapBitmap(path);
            material.setBitmapPath(path);
        } else if (is("*MATERIAL_AMBIENT")) {
            readStatic(ambient, 3);
        } else if (is("*MATERIAL_DIFFUSE")) {
            readStatic(diffuse, 3);
        } else if (is("*MATERIAL_SPECULAR")) {
            readStatic(specular, 3);
        } else if (is("*MATERIAL_TRANSPARENCY")) {
            readStatic(transparency, 1);
        } else if (is("*MATERIAL_SHINE")) {
            float shine = 0.0f;
            if (AsxScanC(lines_->values()).read(shine).count() == 1)
                material.setShininess(shine);
        } else if (is("*MATERIAL_SHINESTRENGTH")) {
            if (AsxScanC(lines_->values()).read(strength).count() == 1) {
                // Clamped to the range 0 to 1: for example, 1.5 becomes 1 and -0.2 becomes 0.
                strength = strength < 0.0f ? 0.0f : (strength > 1.0f ? 1.0f : strength);
                strengthGiven = true;
            }
        } else if (is("*CONTROL_MAT_AMBIENT")) {
            material.setAmbientTrack(readPoint3Track(KeyRuleE::POINT3));
        } else if (is("*CONTROL_MAT_DIFFUSE")) {
            material.setDiffuseTrack(readPoint3Track(KeyRuleE::POINT3));
        } else if (is("*CONTROL_MAT_SECULAR")) {
            material.setSpecularTrack(readPoint3Track(KeyRuleE::POINT3));
        } else if (is("*CONTROL_MAT_OPACITY")) {
            material.setOpacityTrack(readFloatTrack());
        } else if (leavesBlock()) {
            break;
        }
    }
    auto colour = [](const StaticS& from) { return ColorC{from.value[0], from.value[1], from.value[2], 1.0f}; };
    // A track always wins over the static value, whichever line came first in the block.
    if (ambient.given && !material.getAmbientTrack())
        material.setAmbient(colour(ambient));
    if (diffuse.given && !material.getDiffuseTrack())
        material.setDiffuse(colour(diffuse));
    if (specular.given && !material.getSpecularTrack())
        material.setSpecular(colour(specular));
    // Transparency turns into opacity: a transparency of 0.25 stores an opacity of 0.75.
    if (transparency.given && !material.getOpacityTrack())
        material.setOpacity(1.0f - transparency.value[0]);
    // This is applied after the static specular, and alpha is scaled too: a specular of (0.8, 0.6,
    // 0.4, 1) with strength 0.5 becomes (0.4, 0.3, 0.2, 0.5).
    if (strengthGiven) {
        const ColorC s = material.getSpecular();
        material.setSpecular({s.r * strength, s.g * strength, s.b * strength, s.a * strength});
    }
    // Resolved last, so the texture follows the final bitmap path. An empty path gives no handle
    // and no warning.
    material.setTexture(resolveFile(material.getBitmapPath(), "NO texture HANDLE!!!\n"));
}

// The last *BITMAP line in the block wins, and path is left unchanged when the block has none.
void AsxParserC::readMapBitmap(std::string& path)
{
    while (nextLine()) {
        if (is("*BITMAP"))
            path = lines_->quoted();
        else if (leavesBlock())
            break;
    }
}

FileHandleC* AsxParserC::resolveFile(const std::string& path, const char* missing)
{
    // Nothing to look for: a material without a picture asks the host for
    // nothing.
    if (path.empty())
        return nullptr;
    // "name!atx.ext" stands for the texture archive "name.atx".
    std::string name = path;
    // The name is cut at the first '!': "wood!atx.png" asks for "wood.atx", and "a!b!atx.png" asks
    // for "a.atx".
    if (path.rfind("!atx.") != std::string::npos)
        name = path.substr(0, path.find('!')) + ".atx";
    // Without a host nothing is looked up, so every non-empty path ends in a warning.
    FileHandleC* handle =
        host_ ? host_->requestFile(name.c_str(), SuperClassIdC(SUPERCLASS_IMAGE), ClassIdC()) : nullptr;
    if (!handle) {
        debugOutput(missing);
        // The last character of missing is dropped (the newline in the text readMaterial passes),
        // and the name that was looked for is added, giving "NO texture HANDLE!!! (wood.atx)".
        // missing must not be empty.
        warnings_.emplace_back(std::string(missing, missing + std::char_traits<char>::length(missing) - 1) + " (" +
                               name + ")");
    }
    return handle;
}

void AsxParserC::readCamera(GroupS* group)
{
    // When the allocation fails, the camera's whole block is skipped and nothing is stored or
    // attached.
    Owned<AsxCameraC> camera = adopt(new (std::nothrow) AsxCameraC);
    if (!camera) {
        skipBlock();
        return;
    }
    while (nextLine()) {
        if (is("*NODE_NAME")) {
            camera->setName(lines_->quoted());
        } else if (is("*NODE_PARENT")) {
            camera->setParentName(lines_->quoted());
        } else if (is("*NODE_TM")) {
            NodeTmS tm;
            readNodeTm(tm);
            const NodeTmS::RestS rest = tm.rest();
            // A transform block for the camera's target sets the target's position and rest
            // matrix; any other sets the camera's own.
            if (tm.target) {
                camera->setTarget(rest.position);
                camera->setTargetRestMatrix(rest.world);
            } else {
                camera->setPosition(rest.position);
                camera->setRestMatrix(rest.world);
            }
        } else if (is("*CAMERA_SETTINGS")) {
            while (nextLine()) {
                // Each known keyword picks the setter to call. Other lines leave it null, so their
                // values are ignored.
                void (AsxCameraC::*set)(float) = nullptr;
                if (is("*CAMERA_NEAR"))
                    set = &AsxCameraC::setNear;
                else if (is("*CAMERA_FAR"))
                    set = &AsxCameraC::setFar;
                else if (is("*CAMERA_FOV"))
                    set = &AsxCameraC::setFieldOfView;
                else if (leavesBlock())
                    break;
                float value = 0.0f;
                if (set && AsxScanC(lines_->values()).read(value).count() == 1)
                    (camera.get()->*set)(value);
            }
        } else if (is("*CUSTOM_ATTRIBUTES")) {
            readCustomAttributes(*camera);
        } else if (is("*TM_ANIMATION")) {
            readCameraAnimation(*camera);
        } else if (leavesBlock()) {
            break;
        }
    }
    // Called once all the lines are read, before the link copies the camera's name, parent and
    // rest matrix.
    camera->finish();
    // The link stands for the camera in the scene graph. Its camera index is the size of cameras_
    // before the push below, which is the index the camera is about to get.
    Owned<AsxCameraLinkC> link = adopt(new (std::nothrow) AsxCameraLinkC);
    if (link) {
        link->setParentName(camera->getParentName());
        link->setName(camera->getName());
        link->setRestMatrix(camera->getRestMatrix());
        link->setCameraIndex(static_cast<int32_t>(cameras_.size()));
    }
    // Taken before the move, because camera is empty after it.
    const MatrixC world = camera->getRestMatrix();
    cameras_.push_back(std::move(camera));
    // The camera is stored even when the link allocation failed and link is empty.
    attach(Owned<AsxNodeC>(link.release()), world, group);
}

void AsxParserC::readCameraAnimation(AsxCameraC& camera)
{
    // Once a name containing ".Target" has been seen, every later position track in this block
    // goes to the target; the flag is never reset.
    bool target = false;
    while (nextLine()) {
        if (is("*NODE_NAME")) {
            if (asxContains(lines_->quoted(), ".Target"))
                target = true;
        } else if (is("*CONTROL_POS_TCB") || is("*CONTROL_POS_LINEAR") || is("*CONTROL_POS_TRACK")) {
            AsxPoint3TrackC* track = readPoint3Track(KeyRuleE::POSITION);
            if (target)
                camera.setTargetTrack(track);
            else
                camera.setPositionTrack(track);
        } else if (is("*CONTROL_FLOAT_TCB") || is("*CONTROL_FLOAT_LINEAR") || is("*CONTROL_FLOAT_SAMPLE")) {
            // Any float controller in this block becomes the roll track.
            camera.setRollTrack(readFloatTrack());
        } else if (leavesBlock()) {
            break;
        }
    }
}

void AsxParserC::readLight()
{
    Owned<AsxLightC> light = adopt(new (std::nothrow) AsxLightC);
    if (!light) {
        skipBlock();
        return;
    }
    while (nextLine()) {
        if (is("*NODE_NAME")) {
            light->setName(lines_->quoted());
        } else if (is("*NODE_TM")) {
            // Only the position counts, and not that of the light's target.
            Vector3C position;
            // Set by the transform block's own *NODE_NAME, so only that block's name decides
            // whether it belongs to the target.
            bool target = false;
            while (nextLine()) {
                if (is("*TM_POS")) {
                    float v[3] = {};
                    AsxScanC(lines_->values()).read(v, 3);
                    position = asxConvertAxes(v[0], v[1], v[2]);
                } else if (is("*NODE_NAME")) {
                    target = asxContains(lines_->quoted(), ".Target");
                } else if (leavesBlock()) {
                    break;
                }
            }
            // A target's transform is read through and thrown away, so only the light's own
            // *TM_POS sets its position.
            if (!target)
                light->setPosition(position);
        } else if (is("*LIGHT_SETTINGS")) {
            readLightSettings(*light);
        } else if (is("*TM_ANIMATION")) {
            readLightAnimation(*light);
        } else if (leavesBlock()) {
            break;
        }
    }
    // Unlike cameras, lights get no node in the scene graph here; they are only collected.
    lights_.push_back(std::move(light));
}

void AsxParserC::readLightSettings(AsxLightC& light)
{
    // The gizmo may be null. The settings lines are still read so the block is used up, but colour
    // and intensity are then dropped.
    Owned<AsxLightGizmoC> gizmo = adopt(objects_.createLightGizmo());
    while (nextLine()) {
        if (is("*LIGHT_COLOR")) {
            // Alpha stays 1, since only three numbers are scanned.
            float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            AsxScanC(lines_->values()).read(c, 3);
            if (ParameterC* param = gizmo ? gizmo->getParam(LIGHT_PARAM_DIFFUSE) : nullptr)
                param->setValueFloats(0, c);
        } else if (is("*LIGHT_INTENS")) {
            float intensity = 0.0f;
            if (AsxScanC(lines_->values()).read(intensity).count() == 1)
                if (ParameterC* param = gizmo ? gizmo->getParam(LIGHT_PARAM_INTENSITY) : nullptr)
                    param->setValueFloats(0, &intensity);
        } else if (is("*CUSTOM_ATTRIBUTES")) {
            readCustomAttributes(light);
        } else if (leavesBlock()) {
            break;
        }
    }
    // The light is finished whether or not a gizmo exists.
    light.finish();
    if (!gizmo)
        return;
    char name[200];
    // This gives a name such as "Light: Lamp01"; snprintf cuts off anything that does not fit the
    // 200-byte buffer.
    std::snprintf(name, sizeof name, "Light: %s", light.getName().c_str());
    gizmo->setName(name);
    // From here on the light owns the gizmo.
    light.setLightGizmo(gizmo.release());
}

void AsxParserC::readLightAnimation(AsxLightC& light)
{
    bool target = false;
    while (nextLine()) {
        if (is("*NODE_NAME")) {
            if (asxContains(lines_->quoted(), ".Target"))
                target = true;
        } else if (is("*CONTROL_POS_TCB") || is("*CONTROL_POS_LINEAR") || is("*CONTROL_POS_TRACK")) {
            // A target's position track is skipped as a whole block, so the line stream stays in
            // step.
            if (target)
                skipBlock();
            else
                light.setPositionTrack(readPoint3Track(KeyRuleE::POSITION));
        } else if (leavesBlock()) {
            break;
        }
    }
}
