/*
 * Checks the render gizmo's parameter table and its stored form without a GL context. EXPECTED
 * gives, for each id, the name, kind, style, default, range, labels and the chunk id it is stored
 * under, and MatchTheTable compares every parameter against it. Other tests check how evalState
 * turns values into GL constants in RenderStateS, the chunk order saveGizmo writes, how loading
 * handles missing, unknown, other-version and damaged chunks, and how copy differs from a restore
 * copy, which shares parameters.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/render_gizmo.h"
#include "gizmo_test_support.h"
#include "plugin/root_object.h"

namespace {

using LabelsT = std::vector<std::pair<int32_t, std::string>>;

// Each list pairs a stored value with its label, in the order getLabelValue and getLabelText
// report them.
const LabelsT SWITCH = {{-1, "N/A"}, {0, "Disabled"}, {1, "Enabled"}};
// Clear switches have no -1 entry and run 0 to 1.
const LabelsT CLEAR = {{0, "Off"}, {1, "On"}};
// 0 is labelled GL_TRUE and 1 GL_FALSE, so a mask value of 1 blocks writing.
const LabelsT MASK = {{-1, "N/A"}, {0, "GL_TRUE"}, {1, "GL_FALSE"}};
const LabelsT COMPARE = {{-1, "N/A"},       {0, "GL_NEVER"},   {1, "GL_LESS"},     {2, "GL_EQUAL"},
                         {3, "GL_LEQUAL"},  {4, "GL_GREATER"}, {5, "GL_NOTEQUAL"}, {6, "GL_GEQUAL"},
                         {7, "GL_ALWAYS"}};
// Index 4 is GL_SRC_ALPHA_SATURATE, the source-only factor; the destination list leaves out it and
// the destination colours, so it ends at 7.
const LabelsT SRC = {{-1, "N/A"},
                     {0, "GL_ZERO"},
                     {1, "GL_ONE"},
                     {2, "GL_DST_COLOR"},
                     {3, "GL_ONE_MINUS_DST_COLOR"},
                     {4, "GL_SRC_ALPHA_SATURATE"},
                     {5, "GL_SRC_ALPHA"},
                     {6, "GL_ONE_MINUS_SRC_ALPHA"},
                     {7, "GL_DST_ALPHA"},
                     {8, "GL_ONE_MINUS_DST_ALPHA"}};
const LabelsT DST = {{-1, "N/A"},
                     {0, "GL_ZERO"},
                     {1, "GL_ONE"},
                     {2, "GL_SRC_COLOR"},
                     {3, "GL_ONE_MINUS_SRC_COLOR"},
                     {4, "GL_SRC_ALPHA"},
                     {5, "GL_ONE_MINUS_SRC_ALPHA"},
                     {6, "GL_DST_ALPHA"},
                     {7, "GL_ONE_MINUS_DST_ALPHA"}};
const LabelsT STENCIL_OP = {{-1, "N/A"},   {0, "GL_ZERO"}, {1, "GL_KEEP"},  {2, "GL_REPLACE"},
                            {3, "GL_INCR"}, {4, "GL_DECR"}, {5, "GL_INVERT"}};
const LabelsT LOGIC_OP = {{-1, "N/A"},          {0, "GL_CLEAR"},        {1, "GL_AND"},
                          {2, "GL_AND_REVERSE"}, {3, "GL_COPY"},         {4, "GL_AND_INVERTED"},
                          {5, "GL_NOOP"},        {6, "GL_XOR"},          {7, "GL_OR"},
                          {8, "GL_NOR"},         {9, "GL_EQUIV"},        {10, "GL_INVERT"},
                          {11, "GL_OR_REVERSE"}, {12, "GL_COPY_INVERTED"}, {13, "GL_OR_INVERTED"},
                          {14, "GL_NAND"},       {15, "GL_SET"}};
const LabelsT CULL = {{-1, "N/A"}, {0, "GL_FRONT"}, {1, "GL_BACK"}};
// Int parameters without labels compare against this empty list.
const LabelsT NONE = {};

struct ExpectedParam {
    int id;
    const char* label;
    // A PARAM_ kind constant, also used to pick which typed checks apply.
    int kind;
    int style;
    // Default at time 0, kept as float for every kind; int defaults are cast back before
    // comparing.
    float value;
    // What getRange is expected to return; unranged rows hold 0 and 0 as the expected minimum and
    // maximum.
    bool ranged;
    float minimum;
    float maximum;
    // Null for float and colour parameters, whose labels are never read.
    const LabelsT* labels;
    uint32_t chunkId;
};

// The parameter table as editing tools and stored documents know it.
const ExpectedParam EXPECTED[] = {
    {0, "Ambient Color", PARAM_COLOR, 16, 0, true, 0, 1, nullptr, 0x3000},
    {1, "Lighting", PARAM_INT, 2, 1, true, -1, 1, &SWITCH, 0x5000},
    {2, "Flat Model", PARAM_INT, 2, 0, true, -1, 1, &SWITCH, 0x7000},
    {3, "Blending", PARAM_INT, 2, 0, true, -1, 1, &SWITCH, 0x9000},
    {4, "Src Blend Factor", PARAM_INT, 2, 5, true, -1, 8, &SRC, 0x9001},
    {5, "Dst Blend Factor", PARAM_INT, 2, 5, true, -1, 7, &DST, 0x9002},
    {6, "Clear Color Buffer", PARAM_INT, 2, 0, true, 0, 1, &CLEAR, 0x9024},
    {7, "Color Value", PARAM_COLOR, 16, 0, true, 0, 1, nullptr, 0x9025},
    {8, "Red Color Mask", PARAM_INT, 2, 0, true, -1, 1, &MASK, 0x9026},
    {9, "Green Color Mask", PARAM_INT, 2, 0, true, -1, 1, &MASK, 0x9027},
    {10, "Blue Color Mask", PARAM_INT, 2, 0, true, -1, 1, &MASK, 0x9028},
    {11, "Alpha Color Mask", PARAM_INT, 2, 0, true, -1, 1, &MASK, 0x9029},
    {12, "Clear Depth Buffer", PARAM_INT, 2, 1, true, 0, 1, &CLEAR, 0x9030},
    {13, "Depth Value", PARAM_FLOAT, 1, 1.0f, true, 0, 1, nullptr, 0x9031},
    {14, "Depth Mask", PARAM_INT, 2, 0, true, -1, 1, &MASK, 0x9032},
    {15, "Depth Test", PARAM_INT, 2, 1, true, -1, 1, &SWITCH, 0x9006},
    {16, "Depth Function", PARAM_INT, 2, 3, true, -1, 7, &COMPARE, 0x9007},
    {17, "Clear Stencil Buffer", PARAM_INT, 2, 0, true, 0, 1, &CLEAR, 0x9033},
    {18, "Stencil Value", PARAM_INT, 2, 0, false, 0, 0, &NONE, 0x9034},
    {19, "Stencil Test", PARAM_INT, 2, 0, true, -1, 1, &SWITCH, 0x9009},
    {20, "Stencil Function", PARAM_INT, 2, 7, true, -1, 7, &COMPARE, 0x9010},
    {21, "Stencil Ref", PARAM_INT, 1, 0, false, 0, 0, &NONE, 0x9011},
    {22, "Stencil Mask", PARAM_INT, 1, -1, false, 0, 0, &NONE, 0x9012},
    {23, "Stencil sfail", PARAM_INT, 2, -1, true, -1, 5, &STENCIL_OP, 0x9013},
    {24, "Stencil dpfail", PARAM_INT, 2, -1, true, -1, 5, &STENCIL_OP, 0x9014},
    {25, "Stencil dppass", PARAM_INT, 2, -1, true, -1, 5, &STENCIL_OP, 0x9015},
    {26, "Alpha Test", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9003},
    {27, "Alpha Function", PARAM_INT, 2, -1, true, -1, 7, &COMPARE, 0x9004},
    {28, "Alpha Coef", PARAM_FLOAT, 1, 0.0f, true, 0, 1, nullptr, 0x9005},
    {29, "LogicOp", PARAM_INT, 2, 0, true, -1, 1, &SWITCH, 0x9016},
    {30, "LogicOpMode", PARAM_INT, 2, -1, true, -1, 15, &LOGIC_OP, 0x9017},
    {31, "Scissor Test", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9008},
    {32, "Polygon Smooth", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x8000},
    {33, "Polygon Offset Fill", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9020},
    {34, "Polygon Offset Line", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9035},
    {35, "Polygon Offset Point", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9036},
    {36, "Polygon Offset Factor", PARAM_FLOAT, 1, 1.0f, false, 0, 0, nullptr, 0x9021},
    {37, "Polygon Offset Units", PARAM_FLOAT, 1, 1.0f, false, 0, 0, nullptr, 0x9022},
    {38, "Line Smooth", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9037},
    {39, "Line Width", PARAM_FLOAT, 1, 1.0f, false, 0, 0, nullptr, 0x9019},
    {40, "Line Stipple", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9039},
    {41, "LS Factor", PARAM_INT, 1, 1, true, 1, 255, &NONE, 0x9041},
    {42, "LS Pattern", PARAM_INT, 1, 0, true, 0, 65535, &NONE, 0x9042},
    {43, "Point Smooth", PARAM_INT, 2, -1, true, -1, 1, &SWITCH, 0x9038},
    {44, "Point Size", PARAM_FLOAT, 1, 1.0f, false, 0, 0, nullptr, 0x9040},
    {45, "CullFace", PARAM_INT, 2, 0, true, -1, 1, &SWITCH, 0x9018},
    {46, "Culling", PARAM_INT, 2, -1, true, -1, 1, &CULL, 0x9043},
    {47, "Normalize", PARAM_INT, 2, 1, true, -1, 1, &SWITCH, 0x9023},
};

Owned<RenderGizmoC> newRenderGizmo()
{
    return adopt(RenderGizmoC::createGizmo(nullptr, 0));
}

TEST(RenderGizmoParams, MatchTheTable)
{
    auto gizmo = newRenderGizmo();
    ASSERT_TRUE(gizmo);
    EXPECT_STREQ(gizmo->getName(), "Render");
    // Both counts are asserted, so a parameter added to the gizmo or the table fails here, before
    // the per-row loop.
    ASSERT_EQ(gizmo->getParamCount(), 48);
    ASSERT_EQ(std::size(EXPECTED), 48u);
    for (const ExpectedParam& e : EXPECTED) {
        SCOPED_TRACE(e.label);
        ParameterC* param = gizmo->getParam(e.id);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getId(), e.id);
        EXPECT_STREQ(param->getName(), e.label);
        EXPECT_EQ(param->getKind(), e.kind);
        EXPECT_EQ(param->getStyle(), e.style);
        EXPECT_EQ(param->getParent(), gizmo.get());
        EXPECT_TRUE(param->getFlags() & PARAM_FLAG_ANIMATABLE);
        // The chunk id comes from the static mapping, so the stored form is fixed by id alone.
        EXPECT_EQ(RenderGizmoC::paramChunkId(e.id), e.chunkId);

        // Zero-filled, so an unranged parameter must leave or report 0 to match its row.
        float minimum[4] = {}, maximum[4] = {};
        EXPECT_EQ(param->getRange(minimum, maximum), e.ranged);
        EXPECT_EQ(minimum[0], e.minimum);
        EXPECT_EQ(maximum[0], e.maximum);

        if (e.kind == PARAM_INT) {
            auto* intParam = static_cast<IntParameterC*>(param);
            EXPECT_EQ(intParam->getValue(0), static_cast<int32_t>(e.value));
            EXPECT_EQ(intParam->getIncrement(), 1.0f);
            LabelsT labels;
            // Collects every label as a pair, so both order and content are compared in one step.
            for (int i = 0; i < intParam->getLabelCount(); ++i)
                labels.emplace_back(intParam->getLabelValue(i), intParam->getLabelText(i));
            EXPECT_EQ(labels, *e.labels);
        } else if (e.kind == PARAM_FLOAT) {
            auto* floatParam = static_cast<FloatParameterC*>(param);
            EXPECT_EQ(floatParam->getValue(0), e.value);
            // Float parameters step by 0.01, int parameters by 1.
            EXPECT_EQ(floatParam->getIncrement(), 0.01f);
        }
    }
    // Colours are not covered by the loop, so their defaults are checked here.
    EXPECT_EQ(static_cast<ColorParameterC*>(gizmo->getParam(RENDER_AMBIENT_COLOR))->getValue(0),
              (ColorC{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(static_cast<ColorParameterC*>(gizmo->getParam(RENDER_COLOR_VALUE))->getValue(0),
              (ColorC{0.0f, 0.0f, 0.0f, 1.0f}));
    // Ids outside 0 to 47, on either side, return null.
    EXPECT_EQ(gizmo->getParam(-1), nullptr);
    EXPECT_EQ(gizmo->getParam(48), nullptr);
}

TEST(RenderGizmoParams, EvalStateStoresBytesConstantsAndMasks)
{
    auto gizmo = newRenderGizmo();
    ASSERT_TRUE(gizmo);
    setInt(*gizmo, RENDER_SCISSOR_TEST, -1);
    setInt(*gizmo, RENDER_SRC_BLEND_FACTOR, 4);
    setInt(*gizmo, RENDER_DST_BLEND_FACTOR, -1);
    setInt(*gizmo, RENDER_STENCIL_DPFAIL, 5);
    setInt(*gizmo, RENDER_LOGIC_OP_MODE, 15);
    setInt(*gizmo, RENDER_RED_COLOR_MASK, 1);
    setInt(*gizmo, RENDER_GREEN_COLOR_MASK, -1);
    // Stored documents bring their own ranges: out-of-list values survive
    // unchanged, and the stipple pattern keeps its low 16 bits.
    static_cast<IntParameterC*>(gizmo->getParam(RENDER_DEPTH_FUNCTION))->setRange(0, 0);
    setInt(*gizmo, RENDER_DEPTH_FUNCTION, 9);
    static_cast<IntParameterC*>(gizmo->getParam(RENDER_LS_PATTERN))->setRange(0, 0);
    setInt(*gizmo, RENDER_LS_PATTERN, 0x1F0F0);
    setInt(*gizmo, RENDER_STENCIL_MASK, 0xFF);
    // Parameters not set above keep their defaults, such as Lighting 1, Stencil Function 7 and
    // Blue Color Mask 0.
    gizmo->evalState(0);

    const RenderStateS& s = gizmo->getState();
    // A switch at -1 is stored as 255 in its byte-sized field.
    EXPECT_EQ(s.scissorTest, 255);
    EXPECT_EQ(s.lighting, 1);
    EXPECT_EQ(s.srcBlendFactor, 0x0308); // GL_SRC_ALPHA_SATURATE
    // Choice fields keep -1 as -1, for example Dst Blend Factor and Stencil sfail.
    EXPECT_EQ(s.dstBlendFactor, -1);
    EXPECT_EQ(s.stencilDepthFail, 0x150A); // GL_INVERT
    EXPECT_EQ(s.stencilFail, -1);
    // Stencil Function default 7 maps to GL_NEVER + 7 (GL_ALWAYS), and Logic Op Mode 15 to GL_SET.
    EXPECT_EQ(s.stencilFunction, 0x0207);
    EXPECT_EQ(s.logicOpMode, 0x150F);
    // Masks are inverted: red 1 becomes 0, blue's default 0 becomes 1, and green's -1 stays -1.
    EXPECT_EQ(s.redMask, 0);
    EXPECT_EQ(s.greenMask, -1);
    EXPECT_EQ(s.blueMask, 1);
    EXPECT_EQ(s.depthFunction, 9);
    // 0x1F0F0 keeps only its low 16 bits.
    EXPECT_EQ(s.lineStipplePattern, 0xF0F0);
    EXPECT_EQ(s.stencilMask, 0xFF);
    EXPECT_EQ(s.ambient, (ColorC{0.2f, 0.2f, 0.2f, 1.0f}));
}

TEST(RenderGizmoParams, SavedFormListsParametersByChunkIdWithCullingAfterCullFace)
{
    auto gizmo = newRenderGizmo();
    ASSERT_TRUE(gizmo);
    const auto chunks = subChunks(saveGizmo(*gizmo));
    std::vector<uint32_t> ids;
    for (auto [id, version] : chunks) {
        // Every chunk, base chunk included, is written as version 2.
        EXPECT_EQ(version, 2u) << std::hex << id;
        ids.push_back(id);
    }
    // The base chunk 0x1000 comes first, then parameters by ascending chunk id, except Culling
    // (0x9043), which follows CullFace (0x9018).
    const std::vector<uint32_t> expected = {
        0x1000, 0x3000, 0x5000, 0x7000, 0x8000, 0x9000, 0x9001, 0x9002, 0x9003, 0x9004, 0x9005, 0x9006, 0x9007,
        0x9008, 0x9009, 0x9010, 0x9011, 0x9012, 0x9013, 0x9014, 0x9015, 0x9016, 0x9017, 0x9018, 0x9043, 0x9019,
        0x9020, 0x9021, 0x9022, 0x9023, 0x9024, 0x9025, 0x9026, 0x9027, 0x9028, 0x9029, 0x9030, 0x9031, 0x9032,
        0x9033, 0x9034, 0x9035, 0x9036, 0x9037, 0x9038, 0x9039, 0x9040, 0x9041, 0x9042};
    EXPECT_EQ(ids, expected);
}

// An edited gizmo with an animated parameter, a renamed gizmo and flags.
void editGizmo(RenderGizmoC& gizmo)
{
    gizmo.setName("Render of the intro");
    gizmo.setFlags(0x1041);
    setColor(gizmo, RENDER_AMBIENT_COLOR, {0.5f, 0.25f, 0.125f, 1.0f});
    setInt(gizmo, RENDER_BLENDING, 1);
    setInt(gizmo, RENDER_CULLING, 1);
    setFloat(gizmo, RENDER_LINE_WIDTH, 3.5f);
    ParameterC* depthValue = gizmo.getParam(RENDER_DEPTH_VALUE);
    // Marked animated with keys at times 0 and 2048, so the value read at time 1024 comes from the
    // keys, not from a single default.
    depthValue->addFlags(PARAM_FLAG_ANIMATED);
    static_cast<FloatParameterC*>(depthValue)->setValue(0, 0.25f);
    static_cast<FloatParameterC*>(depthValue)->setValue(2048, 0.75f);
}

TEST(RenderGizmoParams, SaveLoadRoundTripIsByteIdentical)
{
    auto source = newRenderGizmo();
    ASSERT_TRUE(source);
    editGizmo(*source);
    const auto saved = saveGizmo(*source);

    auto loaded = newRenderGizmo();
    ASSERT_TRUE(loaded);
    // CHUNK_END means the whole document was read.
    EXPECT_EQ(loadGizmo(*loaded, saved), CHUNK_END);
    EXPECT_STREQ(loaded->getName(), "Render of the intro");
    EXPECT_EQ(loaded->getFlags(), 0x1041u);
    loaded->evalState(1024);
    EXPECT_EQ(loaded->getState().blending, 1);
    EXPECT_EQ(loaded->getState().cullFace, 1);
    EXPECT_EQ(loaded->getState().lineWidth, 3.5f);
    EXPECT_EQ(loaded->getState().ambient, (ColorC{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_NE(loaded->getState().depthClearValue, 1.0f); // from the keys

    // The second save matches byte for byte, so name, flags, values and keys all survived the
    // load.
    EXPECT_EQ(saveGizmo(*loaded), saved);
}

TEST(RenderGizmoParams, LoadKeepsDefaultsOfMissingOrUnreadableParameters)
{
    auto source = newRenderGizmo();
    ASSERT_TRUE(source);
    setInt(*source, RENDER_LIGHTING, 0);
    setFloat(*source, RENDER_DEPTH_VALUE, 0.5f);
    setInt(*source, RENDER_CULLING, 0);
    source->setName("Stored");

    // Only three parameters stored; "Depth Value" in a version this gizmo
    // does not read, plus a chunk nobody knows.
    const auto document = writeGizmoDocument([&](ChunkWriterC& writer) {
        // Base chunk: the name, written with a limit of 255, then a 32-bit flags word.
        writer.beginChunk(0x1000, 2);
        writer.writeString("Stored", 255);
        writer.writeU32(0x40);
        writer.endChunk();
        writeParamChunk(writer, 0x5000, 2, *source->getParam(RENDER_LIGHTING));
        // Version 1 is not read for this parameter, so Depth Value keeps its default of 1.0 and
        // not 0.5.
        writeParamChunk(writer, 0x9031, 1, *source->getParam(RENDER_DEPTH_VALUE));
        // An unknown chunk id is skipped, and loading still reaches the Culling chunk after it.
        writer.beginChunk(0x9999, 2);
        writer.writeU32(7);
        writer.endChunk();
        writeParamChunk(writer, 0x9043, 2, *source->getParam(RENDER_CULLING));
    });

    auto loaded = newRenderGizmo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadGizmo(*loaded, document), CHUNK_END);
    loaded->evalState(0);
    const RenderStateS& s = loaded->getState();
    EXPECT_STREQ(loaded->getName(), "Stored");
    EXPECT_EQ(s.lighting, 0);
    // Culling was stored as 0 (its default is -1), which shows the chunk after the unknown one was
    // read.
    EXPECT_EQ(s.cullFace, 0);
    EXPECT_EQ(s.depthClearValue, 1.0f);
    // These parameters were not stored at all and keep their defaults of 1.
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.clearDepthBuffer, 1);
}

TEST(RenderGizmoParams, BaseChunkOfAnotherVersionKeepsTheName)
{
    const auto document = writeGizmoDocument([](ChunkWriterC& writer) {
        writer.beginChunk(0x1000, 1);
        writer.writeString("Old", 255);
        writer.writeU32(0x41);
        writer.endChunk();
    });
    auto loaded = newRenderGizmo();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadGizmo(*loaded, document), CHUNK_END);
    // A version 1 base chunk leaves the name at its default; the flags are then expected to read
    // 0x40, not the 0x41 written.
    EXPECT_STREQ(loaded->getName(), "Render");
    EXPECT_EQ(loaded->getFlags(), 0x40u);
}

TEST(RenderGizmoParams, ReadErrorInAParameterEndsTheLoad)
{
    auto source = newRenderGizmo();
    ASSERT_TRUE(source);
    auto document = saveGizmo(*source);
    // Shrink the declared size of the first parameter chunk (right after
    // the 0x1000 chunk) below what its contents need: the parameter's own
    // chunks then reach past it.
    const size_t outer = DOCUMENT_MAGIC_LENGTH;
    // The document is the magic bytes, then the outer chunk header, then the base chunk.
    const size_t baseChunk = outer + CHUNK_HEADER_SIZE;
    uint32_t baseSize = 0;
    // The base chunk's 4-byte size sits at offset 8 of its header; since the first parameter chunk
    // starts at baseChunk + baseSize, the size includes the header.
    std::memcpy(&baseSize, &document[baseChunk + 8], 4);
    const size_t paramChunk = baseChunk + baseSize;
    // Room for one header plus 4 bytes, less than a saved parameter's own sub-chunks need.
    const uint32_t tooSmall = CHUNK_HEADER_SIZE + 4;
    std::memcpy(&document[paramChunk + 8], &tooSmall, 4);

    auto loaded = newRenderGizmo();
    ASSERT_TRUE(loaded);
    const int result = loadGizmo(*loaded, document);
    // A failed read is neither CHUNK_OK nor CHUNK_END, and the load stops with that result.
    EXPECT_NE(result, CHUNK_OK);
    EXPECT_NE(result, CHUNK_END);
}

TEST(RenderGizmoParams, CopyDuplicatesValuesAndKeepsOwnParents)
{
    auto source = newRenderGizmo();
    auto target = newRenderGizmo();
    ASSERT_TRUE(source && target);
    editGizmo(*source);
    target->copy(source.get());
    EXPECT_STREQ(target->getName(), "Render of the intro");
    // Identical saves show the name, flags, values and keys were all copied.
    EXPECT_EQ(saveGizmo(*target), saveGizmo(*source));
    for (int id = 0; id < RENDER_PARAM_COUNT; ++id) {
        // Each parameter is a separate object whose parent is the copying gizmo.
        EXPECT_NE(target->getParam(id), source->getParam(id));
        EXPECT_EQ(target->getParam(id)->getParent(), target.get());
    }
    // Independent after the copy.
    setInt(*source, RENDER_BLENDING, 0);
    target->evalState(0);
    EXPECT_EQ(target->getState().blending, 1);
}

TEST(RenderGizmoParams, RestoreCopySharesParametersAndUndoesAnEdit)
{
    auto gizmo = newRenderGizmo();
    ASSERT_TRUE(gizmo);
    ParameterC* blending = gizmo->getParam(RENDER_BLENDING);
    {
        auto undo = adopt(static_cast<RenderGizmoC*>(gizmo->makeRestoreCopy()));
        ASSERT_TRUE(undo);
        // A restore copy holds the same parameter objects, not copies of them.
        EXPECT_EQ(undo->getParam(RENDER_BLENDING), blending);
        gizmo->setName("Edited");
        // restore brings back the name stored in the copy, and the gizmo keeps the same shared
        // parameter object.
        gizmo->restore(undo.get());
        EXPECT_STREQ(gizmo->getName(), "Render");
        EXPECT_EQ(gizmo->getParam(RENDER_BLENDING), blending);
    } // the restore copy lets go without releasing
    // Editing and evaluating after the restore copy is gone shows the shared parameters are still
    // usable.
    setInt(*gizmo, RENDER_BLENDING, 1);
    gizmo->evalState(0);
    EXPECT_EQ(gizmo->getState().blending, 1);

    // create gives a new gizmo with the default name and its own parameters.
    auto fresh = adopt(gizmo->create());
    ASSERT_TRUE(fresh);
    EXPECT_STREQ(fresh->getName(), "Render");
    EXPECT_NE(fresh->getParam(0), nullptr);
}

} // namespace
