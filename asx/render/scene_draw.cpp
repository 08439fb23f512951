/*
 * Draws a scene's parts with the fixed-function OpenGL pipeline: it places the camera with a
 * look-at matrix and a roll, numbers the lights from GL_LIGHT0 up, and walks the node tree
 * recursively. The walk applies each mesh's base transform and hands the mesh to
 * asxDrawMeshInMode. Each node saves the model-view matrix on the GL stack while there is room,
 * and in a local array once there is not. asxSetUpLights answers the count that asxSwitchOffLights
 * needs later to switch those lights off again.
 */
#include "asx/render/scene_draw.h"

#include <GL/gl.h>

#include <cmath>

#include "asx/math/vector3_ops.h"
#include "asx/scene/mesh.h"

namespace {

// glRotatef takes degrees, so each quaternion angle is multiplied by this before use.
constexpr float DEGREES_PER_RADIAN = 57.295776f;

// The turn is q's own, or its conjugate's when inverse is set; for a unit quaternion the conjugate
// undoes q, so a call with false followed by one with true cancels out. The angle is negated
// before it reaches glRotatef.
void rotateBy(const QuatC& q, bool inverse)
{
    Vector3C axis;
    float angle = 0.0f;
    (inverse ? q.conjugate() : q).toAxisAngle(axis, angle);
    glRotatef(-angle * DEGREES_PER_RADIAN, axis.x, axis.y, axis.z);
}

class NodeWalkC {
public:
    NodeWalkC(const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings)
        : materials_(materials), settings_(settings)
    {
        // The free stack room is measured once, when the walk is built, so every root in
        // asxDrawNodes shares it. For example, a maximum of 32 with 2 in use gives 30: depths 0 to
        // 29 push, and depth 30 and deeper save in the array.
        GLint most = 0, used = 0;
        glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &most);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &used);
        stackRoom_ = most - used;
    }

    void draw(AsxNodeC& node, int depth)
    {
        // Evaluated before its base transform is read, so the transform is the one at this time.
        node.evaluate(settings_.sceneTime, settings_.compositionTime);
        // The model-view stack holds only a few dozen matrices; deeper trees
        // keep their matrices here instead of overflowing it.
        const bool pushed = depth < stackRoom_;
        // Written only when the stack is not used, and read back only in that case.
        GLfloat saved[16];
        if (pushed)
            glPushMatrix();
        else
            glGetFloatv(GL_MODELVIEW_MATRIX, saved);
        if (node.getTypeCode() == ASX_TYPE_MESH) {
            auto& mesh = static_cast<AsxMeshC&>(node);
            const Vector3C& p = mesh.getBasePosition();
            const Vector3C& s = mesh.getBaseScale();
            glTranslatef(p.x, p.y, p.z);
            rotateBy(mesh.getBaseRotation(), false);
            rotateBy(mesh.getBaseScaleAxis(), false);
            // Under OpenGL's post-multiplication, vertices are first turned into the scale axis's
            // frame, scaled there, turned back, then rotated and moved. The scale therefore acts
            // along the scale axis rather than the node's own axes.
            glScalef(s.x, s.y, s.z);
            rotateBy(mesh.getBaseScaleAxis(), true);
            asxDrawMeshInMode(mesh, materials_, settings_);
        }
        // Children inherit this node's matrix; a node that is not a mesh adds nothing to it.
        const int count = node.getChildCount();
        for (int i = 0; i < count; ++i)
            draw(*node.getChild(i), depth + 1);
        // Restoring the matrix lets the next sibling start from the parent's matrix.
        if (pushed)
            glPopMatrix();
        else
            glLoadMatrixf(saved);
    }

private:
    // Held by reference; the walk lives only inside asxDrawNodes, during the call.
    const AsxMaterialList& materials_;
    const AsxMeshDrawSettingsS& settings_;
    int stackRoom_ = 0;
};

} // namespace

// Example: eye (0,0,5), centre at the origin and up (0,1,0) give f=(0,0,1), s=(1,0,0) and
// v=(0,1,0), the identity rows. f points from the centre back to the eye.
void asxLookAtRows(const Vector3C& eye, const Vector3C& centre, const Vector3C& up, Vector3C (&rows)[3])
{
    const Vector3C f = normalised(eye - centre);
    const Vector3C s = normalised(cross(up, f));
    const Vector3C v = normalised(cross(f, s));
    rows[0] = s;
    rows[1] = v;
    rows[2] = f;
}

void asxLookAtWithRoll(const Vector3C& eye, const Vector3C& centre, const Vector3C& up, float roll)
{
    Vector3C rows[3];
    asxLookAtRows(eye, centre, up, rows);
    // Column-major: the rows of the rotation go across the columns.
    const GLfloat m[16] = {rows[0].x, rows[1].x, rows[2].x, 0.0f, rows[0].y, rows[1].y, rows[2].y, 0.0f,
                           rows[0].z, rows[1].z, rows[2].z, 0.0f, 0.0f,      0.0f,      0.0f,      1.0f};
    glMultMatrixf(m);
    const Vector3C& f = rows[2];
    // The roll in radians becomes degrees, negated, about the view direction f.
    glRotatef(-roll * 180.0f / 3.14159265358979f, f.x, f.y, f.z);
    // Issued last, so it acts on vertices first: the eye moves to the origin before the rotation.
    glTranslatef(-eye.x, -eye.y, -eye.z);
}

int asxSetUpLights(const AsxLightList& lights, int32_t sceneTime, int32_t compositionTime)
{
    // The scene format sets no limit on lights; OpenGL numbers only so many.
    GLint most = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &most);
    // The smaller of the list's size and the implementation's GL_MAX_LIGHTS; extra lights get no
    // number and are never evaluated.
    const int count = static_cast<int>(lights.size()) < most ? static_cast<int>(lights.size()) : most;
    // One-sided lighting is set for the whole scene.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    for (int i = 0; i < count; ++i) {
        AsxLightC& light = *lights[static_cast<size_t>(i)];
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(i);
        light.evaluate(sceneTime, compositionTime);
        if (!light.isEnabled()) {
            glDisable(id);
            continue;
        }
        const AsxLightSettingsS& s = light.getSettings();
        glLightf(id, GL_CONSTANT_ATTENUATION, s.constantAttenuation);
        glLightf(id, GL_LINEAR_ATTENUATION, s.linearAttenuation);
        glLightf(id, GL_QUADRATIC_ATTENUATION, s.quadraticAttenuation);
        // Only the diffuse colour is scaled by the intensity; the specular colour is used as
        // stored.
        const GLfloat diffuse[] = {s.intensity * s.diffuse.r, s.intensity * s.diffuse.g, s.intensity * s.diffuse.b,
                                   1.0f};
        const GLfloat specular[] = {s.specular.r, s.specular.g, s.specular.b, 1.0f};
        const Vector3C& p = light.getPosition();
        // w=1 makes a positional light; OpenGL transforms it by the model-view matrix current at
        // this call, so the camera must be set up before.
        const GLfloat position[] = {p.x, p.y, p.z, 1.0f};
        glLightfv(id, GL_DIFFUSE, diffuse);
        glLightfv(id, GL_SPECULAR, specular);
        glLightfv(id, GL_POSITION, position);
        glEnable(id);
    }
    // Lighting is switched on even when no light was numbered.
    glEnable(GL_LIGHTING);
    return count;
}

void asxSwitchOffLights(int count)
{
    // Leaves GL_LIGHTING on; only the numbered lights go off.
    for (int i = 0; i < count; ++i)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
}

void asxDrawNodes(const AsxNodeList& nodes, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings)
{
    NodeWalkC walk(materials, settings);
    for (const auto& node : nodes)
        walk.draw(*node, 0);
}
