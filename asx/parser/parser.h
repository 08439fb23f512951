#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asx/math/matrix.h"
#include "asx/parser/line_reader.h"
#include "asx/parser/parser_objects.h"
#include "asx/scene/camera.h"
#include "asx/scene/light.h"
#include "asx/scene/material.h"
#include "asx/scene/mesh.h"

class FileHandleC;
class ImportHostI;
class ParameterC;

// Reads one scene text file (the layout of the 3D Studio MAX ASCII export
// with this system's own lines) into scene objects: the node tree, the
// cameras, the lights, the materials and the scene timing, which the
// importer then takes over. Strict about nothing: unknown lines and blocks
// are skipped, missing values keep their defaults, and wherever the text
// ends, what was read so far stands.
class AsxParserC {
public:
    explicit AsxParserC(AsxParserObjectsI& objects = asxDefaultParserObjects());
    ~AsxParserC();
    AsxParserC(const AsxParserC&) = delete;
    AsxParserC& operator=(const AsxParserC&) = delete;

    // Reads the file at `path`; false (and nothing read) only when it cannot
    // be opened. The host turns texture names into file handles; without
    // one no texture is found.
    bool parse(const char* path, ImportHostI* host);
    // The same from text in memory.
    void parseText(std::string_view text, ImportHostI* host);

    const AsxNodeList& nodes() const { return nodes_; }
    const AsxCameraList& cameras() const { return cameras_; }
    const AsxLightList& lights() const { return lights_; }
    const AsxMaterialList& materials() const { return materials_; }
    AsxNodeList takeNodes() { return std::move(nodes_); }
    AsxCameraList takeCameras() { return std::move(cameras_); }
    AsxLightList takeLights() { return std::move(lights_); }
    AsxMaterialList takeMaterials() { return std::move(materials_); }
    // 0 until the text sets them.
    int32_t getFrameSpeed() const { return frameSpeed_; }
    int32_t getTicksPerFrame() const { return ticksPerFrame_; }
    int32_t getFirstFrame() const { return firstFrame_; }
    int32_t getLastFrame() const { return lastFrame_; }
    // What the parse reported on the debug output, without the line ends,
    // in order, with what was added by addWarning.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Those about the text itself: not the files the host could not find,
    // nor those added by addWarning.
    const std::vector<std::string>& textWarnings() const { return textWarnings_; }
    // A text the user is to see among the warnings, in its place: a message
    // box shown while the parse runs (the import's host installs a sink that
    // passes them here).
    void addWarning(std::string text) { warnings_.push_back(std::move(text)); }

    // Blocks skipped inside one another deeper than this end the parse: no
    // scene nests so deep, and a text that does holds nothing to read.
    static constexpr size_t MAX_BLOCK_DEPTH = 1000;

private:
    struct GroupS;
    struct NodeTmS;
    struct MeshListsS;
    enum class KeyRuleE { POSITION, POINT3, COLOUR, FLOAT, ROTATION, SCALE };

    void reset();
    void parseLines(AsxLineReaderC& lines, ImportHostI* host);
    // A UTF-16 file, read whole to be narrowed.
    bool parseWhole(std::FILE* file, const char* head, size_t headLength, ImportHostI* host);
    // The next line; in the material list, false while an object keyword
    // that ends it waits to be read again by the root rules.
    bool nextLine()
    {
        if (replay_) {
            if (inMaterials_)
                return false;
            replay_ = false;
            return true;
        }
        return lines_->readLine();
    }
    bool is(std::string_view keyword) const { return lines_->is(keyword); }
    // For a line no keyword took: skips the block it opens (false), or
    // answers true when it closes the block being read.
    bool leavesBlock();
    void skipBlock();
    // Blocks nested deeper than any scene nests them: the rest of the text
    // is not read.
    bool tooDeep(size_t depth);
    // An object keyword ("*GEOMOBJECT"...) read inside the material list,
    // where it cannot be: the list and its open blocks end there and the
    // root rules read the line again.
    bool endsMaterials();
    void warnAtEnd();
    // Reads the lines of a list up to its end after `count` entries; false
    // at the end of the text. Stops early at a line that closes a block.
    template <class Entry>
    bool readList(int32_t count, Entry entry);
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same, naming the current line.
    void warnAtLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void readRoot(GroupS* group, int depth);
    void readScene();
    void readMaterialList();
    bool readMaterials(int32_t count);
    void readMaterial(AsxMaterialC& material);
    void readMapBitmap(std::string& path);
    FileHandleC* resolveFile(const std::string& path, const char* missing);
    void readGeomObject(GroupS* group);
    void readHelperObject(GroupS* group);
    Owned<AsxMeshC> createNamedNode(std::string_view text);
    void readNodeTm(NodeTmS& tm);
    void readMesh(AsxMeshC& mesh, const MatrixC& rest);
    void settleMesh(AsxMeshC& mesh, MeshListsS& lists);
    void readMorph(AsxMeshC& mesh);
    void readMeshAnimation(AsxMeshC& mesh);
    void readCamera(GroupS* group);
    void readCameraAnimation(AsxCameraC& camera);
    void readLight();
    void readLightSettings(AsxLightC& light);
    void readLightAnimation(AsxLightC& light);
    void readCustomAttributes(AsxNodeC& node);
    bool readAttribute(AsxNodeC& node, std::string_view name);
    AsxPoint3TrackC* readPoint3Track(KeyRuleE rule);
    AsxFloatTrackC* readFloatTrack();
    AsxRotTrackC* readRotationTrack();
    void readScaleTracks(AsxMeshC& mesh);

    // Hangs a node into the tree (or the top level), its rest matrix made
    // local to its parent.
    void attach(Owned<AsxNodeC> node, const MatrixC& world, GroupS* group);
    AsxNodeC* findParent(const std::string& name, GroupS* group) const;

    AsxParserObjectsI& objects_;
    // The text being read, for the duration of a parse.
    AsxLineReaderC* lines_ = nullptr;
    ImportHostI* host_ = nullptr;
    AsxNodeList nodes_;
    AsxCameraList cameras_;
    AsxLightList lights_;
    AsxMaterialList materials_;
    int32_t frameSpeed_ = 0;
    int32_t ticksPerFrame_ = 0;
    int32_t firstFrame_ = 0;
    int32_t lastFrame_ = 0;
    // The file's world matrix of every node read: attaching replaces a
    // node's rest matrix by its local one, and a child attached later must
    // still be made local to its parent's place in the world.
    std::unordered_map<const AsxNodeC*, MatrixC> worldMatrices_;
    // Each attached node's parent, to bound the depth of the tree.
    std::unordered_map<const AsxNodeC*, const AsxNodeC*> parents_;
    std::vector<std::string> warnings_;
    // Only the warnings about the text itself, without those of files the
    // host did not find.
    std::vector<std::string> textWarnings_;
    bool inMaterials_ = false;
    bool replay_ = false;
    // Some line of the text was one of the root rules' keywords.
    bool recognised_ = false;
    bool stopped_ = false;
};

// The rest matrix of a node from its parts as the text gives them (already
// turned into the scene's axes): inverse(A) * S * A * R * T, with S the
// scale, A the rotation matrix of the scale axis, R that of the rotation and
// T the translation. Also the local matrix a node is drawn with, from its
// base parts.
MatrixC asxComposeRestMatrix(const Vector3C& position, const QuatC& rotation, const Vector3C& scale,
                             const QuatC& scaleAxis);

// A point of the text's Z-up frame in the scene's Y-up frame: (x, z, -y).
inline Vector3C asxConvertAxes(float x, float y, float z)
{
    return {x, z, -y};
}
// A scale: (sx, sz, sy).
inline Vector3C asxConvertScale(float x, float y, float z)
{
    return {x, z, y};
}
