/*
 * Describes the "Render" gizmo's 48 parameters as constant tables (spec, creation order, chunk id
 * and save order), handed to TableGizmoClassT through DESC, and turns their values into
 * fixed-function OpenGL state. evalState reads every parameter at a time into state_. On the way,
 * translate, translateOffset and translateMask map list indexes to OpenGL constants. clearBuffers
 * and applyState then issue GL calls from that cache alone, so evalState has to run first for a
 * frame's values to take effect. An "N/A" choice (-1) survives evaluation as -1, or as 255 for
 * switches, and applyState leaves the matching piece of state untouched.
 */
#include "effects/render_gizmo.h"

#include <array>
#include <new>

#include <GL/gl.h>


namespace {

constexpr uint32_t RENDER_CHUNK_VERSION = 2;
constexpr uint8_t SWITCH_NOT_SET = 0xFF; // "N/A" (-1) as a byte
// What translate, translateOffset and translateMask leave for an "N/A" choice (list value -1), and
// what applyState tests functions, factors, operations and masks against.
constexpr int32_t NOT_SET = -1;

constexpr const char* SWITCH_TEXTS[] = {"N/A", "Disabled", "Enabled"};
constexpr const char* CLEAR_TEXTS[] = {"Off", "On"};
constexpr const char* MASK_TEXTS[] = {"N/A", "GL_TRUE", "GL_FALSE"};
// After "N/A" these follow the order of OpenGL's consecutive comparison constants, GL_NEVER to
// GL_ALWAYS, which translateOffset depends on: value 3 becomes GL_NEVER + 3, GL_LEQUAL.
constexpr const char* COMPARE_TEXTS[] = {"N/A",        "GL_NEVER",    "GL_LESS",   "GL_EQUAL", "GL_LEQUAL",
                                         "GL_GREATER", "GL_NOTEQUAL", "GL_GEQUAL", "GL_ALWAYS"};
// After "N/A" the texts match SRC_FACTORS one for one, so a list value is also an index into that
// array; DST_FACTOR_TEXTS with DST_FACTORS and STENCIL_OP_TEXTS with STENCIL_OPS pair the same
// way.
constexpr const char* SRC_FACTOR_TEXTS[] = {"N/A",
                                            "GL_ZERO",
                                            "GL_ONE",
                                            "GL_DST_COLOR",
                                            "GL_ONE_MINUS_DST_COLOR",
                                            "GL_SRC_ALPHA_SATURATE",
                                            "GL_SRC_ALPHA",
                                            "GL_ONE_MINUS_SRC_ALPHA",
                                            "GL_DST_ALPHA",
                                            "GL_ONE_MINUS_DST_ALPHA"};
constexpr const char* DST_FACTOR_TEXTS[] = {"N/A",          "GL_ZERO",
                                            "GL_ONE",       "GL_SRC_COLOR",
                                            "GL_ONE_MINUS_SRC_COLOR", "GL_SRC_ALPHA",
                                            "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA",
                                            "GL_ONE_MINUS_DST_ALPHA"};
constexpr const char* STENCIL_OP_TEXTS[] = {"N/A", "GL_ZERO", "GL_KEEP", "GL_REPLACE", "GL_INCR", "GL_DECR",
                                            "GL_INVERT"};
// The sixteen operations after "N/A" are in the order of OpenGL's consecutive logic-op constants,
// so evalState maps value i to GL_CLEAR + i.
constexpr const char* LOGIC_OP_TEXTS[] = {"N/A",           "GL_CLEAR",         "GL_AND",         "GL_AND_REVERSE",
                                          "GL_COPY",       "GL_AND_INVERTED",  "GL_NOOP",        "GL_XOR",
                                          "GL_OR",         "GL_NOR",           "GL_EQUIV",       "GL_INVERT",
                                          "GL_OR_REVERSE", "GL_COPY_INVERTED", "GL_OR_INVERTED", "GL_NAND",
                                          "GL_SET"};
constexpr const char* CULL_TEXTS[] = {"N/A", "GL_FRONT", "GL_BACK"};

// Each list numbers its texts from the given first value: SWITCH gives -1 "N/A", 0 "Disabled", 1
// "Enabled", while CLEAR starts at 0 and so has no "N/A".
constexpr LabelListS SWITCH{-1, SWITCH_TEXTS};
constexpr LabelListS CLEAR{0, CLEAR_TEXTS};
constexpr LabelListS MASK{-1, MASK_TEXTS};
constexpr LabelListS COMPARE{-1, COMPARE_TEXTS};
constexpr LabelListS SRC_FACTOR{-1, SRC_FACTOR_TEXTS};
constexpr LabelListS DST_FACTOR{-1, DST_FACTOR_TEXTS};
constexpr LabelListS STENCIL_OP{-1, STENCIL_OP_TEXTS};
constexpr LabelListS LOGIC_OP{-1, LOGIC_OP_TEXTS};
constexpr LabelListS CULL{-1, CULL_TEXTS};

constexpr int32_t LIST = 2, NUMBER = 1, COLOUR = 16;

// Numbers are stored as floats in ParamSpecS and cast back by createSpecParam and intParamAt;
// integers step by 1. Equal minimum and maximum (0, 0 below) mean no clamping, which is how
// "Stencil Mask" keeps its -1.
constexpr ParamSpecS intParam(const char* label, int32_t style, int32_t value, int32_t minimum, int32_t maximum,
                              const LabelListS* labels = nullptr)
{
    return {label, PARAM_INT, style, static_cast<float>(value), static_cast<float>(minimum),
            static_cast<float>(maximum), 1.0f, labels, {}};
}
// The range spans exactly the labels: SWITCH gives -1..1, COMPARE -1..7, CLEAR 0..1.
constexpr ParamSpecS listParam(const char* label, int32_t value, const LabelListS& labels)
{
    return intParam(label, LIST, value, labels.first,
                    labels.first + static_cast<int32_t>(labels.texts.size()) - 1, &labels);
}
// Floats step by 0.01; an equal minimum and maximum leaves them unclamped, as for line width and
// point size.
constexpr ParamSpecS floatParam(const char* label, float value, float minimum, float maximum)
{
    return {label, PARAM_FLOAT, NUMBER, value, minimum, maximum, 0.01f, nullptr, {}};
}
// A colour parameter carries only its colour; the numeric fields stay zero.
constexpr ParamSpecS colorParam(const char* label, ColorC value)
{
    return {label, PARAM_COLOR, COLOUR, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, value};
}

// Indexed by parameter id.
constexpr std::array<ParamSpecS, RENDER_PARAM_COUNT> SPECS = {{
    colorParam("Ambient Color", {0.2f, 0.2f, 0.2f, 1.0f}),
    listParam("Lighting", 1, SWITCH),
    listParam("Flat Model", 0, SWITCH),
    listParam("Blending", 0, SWITCH),
    listParam("Src Blend Factor", 5, SRC_FACTOR),
    listParam("Dst Blend Factor", 5, DST_FACTOR),
    listParam("Clear Color Buffer", 0, CLEAR),
    colorParam("Color Value", {0.0f, 0.0f, 0.0f, 1.0f}),
    listParam("Red Color Mask", 0, MASK),
    listParam("Green Color Mask", 0, MASK),
    listParam("Blue Color Mask", 0, MASK),
    listParam("Alpha Color Mask", 0, MASK),
    listParam("Clear Depth Buffer", 1, CLEAR),
    floatParam("Depth Value", 1.0f, 0.0f, 1.0f),
    listParam("Depth Mask", 0, MASK),
    listParam("Depth Test", 1, SWITCH),
    listParam("Depth Function", 3, COMPARE),
    listParam("Clear Stencil Buffer", 0, CLEAR),
    intParam("Stencil Value", LIST, 0, 0, 0),
    listParam("Stencil Test", 0, SWITCH),
    listParam("Stencil Function", 7, COMPARE),
    intParam("Stencil Ref", NUMBER, 0, 0, 0),
    intParam("Stencil Mask", NUMBER, -1, 0, 0),
    listParam("Stencil sfail", -1, STENCIL_OP),
    listParam("Stencil dpfail", -1, STENCIL_OP),
    listParam("Stencil dppass", -1, STENCIL_OP),
    listParam("Alpha Test", -1, SWITCH),
    listParam("Alpha Function", -1, COMPARE),
    floatParam("Alpha Coef", 0.0f, 0.0f, 1.0f),
    listParam("LogicOp", 0, SWITCH),
    listParam("LogicOpMode", -1, LOGIC_OP),
    listParam("Scissor Test", -1, SWITCH),
    listParam("Polygon Smooth", -1, SWITCH),
    listParam("Polygon Offset Fill", -1, SWITCH),
    listParam("Polygon Offset Line", -1, SWITCH),
    listParam("Polygon Offset Point", -1, SWITCH),
    floatParam("Polygon Offset Factor", 1.0f, 0.0f, 0.0f),
    floatParam("Polygon Offset Units", 1.0f, 0.0f, 0.0f),
    listParam("Line Smooth", -1, SWITCH),
    floatParam("Line Width", 1.0f, 0.0f, 0.0f),
    listParam("Line Stipple", -1, SWITCH),
    intParam("LS Factor", NUMBER, 1, 1, 255),
    // The range turns the -1 into 0: a new gizmo stipples with an empty
    // pattern, and stored documents expect exactly that.
    intParam("LS Pattern", NUMBER, -1, 0, 65535),
    listParam("Point Smooth", -1, SWITCH),
    floatParam("Point Size", 1.0f, 0.0f, 0.0f),
    listParam("CullFace", 0, SWITCH),
    listParam("Culling", -1, CULL),
    listParam("Normalize", 1, SWITCH),
}};

// Lists each of the 48 ids once. It is in id order except that "Scissor Test" (31) follows the
// colour masks, "Depth Test" (15) comes before the depth clear, and "Stencil Test" (19) before the
// stencil clear.
constexpr int32_t CREATION_ORDER[RENDER_PARAM_COUNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                        31, 15, 12, 13, 14, 16, 19, 17, 18, 20, 21, 22,
                                                        23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35,
                                                        36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};

// Chunk of each parameter, indexed by id. The numbers count like decimals
// (0x9009 is followed by 0x9010); "Culling" came last and got 0x9043.
constexpr uint32_t CHUNK_IDS[RENDER_PARAM_COUNT] = {
    0x3000, 0x5000, 0x7000, 0x9000, 0x9001, 0x9002, 0x9024, 0x9025, 0x9026, 0x9027, 0x9028, 0x9029,
    0x9030, 0x9031, 0x9032, 0x9006, 0x9007, 0x9033, 0x9034, 0x9009, 0x9010, 0x9011, 0x9012, 0x9013,
    0x9014, 0x9015, 0x9003, 0x9004, 0x9005, 0x9016, 0x9017, 0x9008, 0x8000, 0x9020, 0x9035, 0x9036,
    0x9021, 0x9022, 0x9037, 0x9019, 0x9039, 0x9041, 0x9042, 0x9038, 0x9040, 0x9018, 0x9043, 0x9023};

// Parameter ids in the order they are saved: by chunk id, except that
// "Culling" (0x9043) follows "CullFace" (0x9018).
constexpr int32_t SAVE_ORDER[RENDER_PARAM_COUNT] = {0,  1,  2,  32, 3,  4,  5,  26, 27, 28, 15, 16,
                                                    31, 19, 20, 21, 22, 23, 24, 25, 29, 30, 45, 46,
                                                    39, 33, 36, 37, 47, 6,  7,  8,  9,  10, 11, 12,
                                                    13, 14, 17, 18, 34, 35, 38, 43, 40, 44, 41, 42};

// Every table here is sized by RENDER_PARAM_COUNT and keyed by the same ids, so a parameter added
// to RenderParamIdE needs an entry in each.
constexpr TableGizmoDescS DESC = {"Render", SPECS, CREATION_ORDER, CHUNK_IDS, SAVE_ORDER, RENDER_CHUNK_VERSION};

// Indexed by the list value, so value 0 is the first text after "N/A". The default 5 gives
// GL_SRC_ALPHA here and GL_ONE_MINUS_SRC_ALPHA in DST_FACTORS.
constexpr GLenum SRC_FACTORS[] = {GL_ZERO,         GL_ONE,       GL_DST_COLOR,          GL_ONE_MINUS_DST_COLOR,
                                  GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA};
constexpr GLenum DST_FACTORS[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
                                  GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
constexpr GLenum STENCIL_OPS[] = {GL_ZERO, GL_KEEP, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};

// A listed value becomes its OpenGL constant; anything else (in practice
// only "N/A") is kept as it is.
template <size_t N>
int32_t translate(int32_t value, const GLenum (&constants)[N])
{
    // Example: translate(5, SRC_FACTORS) returns GL_SRC_ALPHA, and -1 returns -1, which applyState
    // reads as NOT_SET. A value of 9, past the nine entries, comes back as 9.
    if (value >= 0 && static_cast<size_t>(value) < N)
        return static_cast<int32_t>(constants[value]);
    return value;
}

// Relies on the count constants from base onward being consecutive in OpenGL: translateOffset(7,
// 8, GL_NEVER) is GL_ALWAYS and translateOffset(15, 16, GL_CLEAR) is GL_SET. Values outside
// 0..count-1, -1 included, pass through unchanged.
int32_t translateOffset(int32_t value, int32_t count, GLenum base)
{
    if (value >= 0 && value < count)
        return static_cast<int32_t>(base) + value;
    return value;
}

// The labels say 0 "GL_TRUE", 1 "GL_FALSE".
int32_t translateMask(int32_t value)
{
    if (value == 0)
        return GL_TRUE;
    if (value == 1)
        return GL_FALSE;
    // "N/A" (-1) passes through, so NOT_SET stays distinguishable from GL_FALSE, which is 0.
    return value;
}

void setCapability(GLenum capability, uint8_t value)
{
    // Receives the byte evalState stored, so -1 arrives as 255. Any other nonzero byte enables the
    // capability, not just 1.
    if (value == SWITCH_NOT_SET)
        return;
    if (value)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

RenderGizmoC::RenderGizmoC(EffectC* parent, int32_t id, EditableObjectC* restoreSource)
    : TableGizmoClassT(parent, id, restoreSource, DESC)
{
    // evalState overwrites both from the parameters. Until it runs, clearBuffers and applyState
    // see these and the zero defaults of RenderStateS, where a zero switch means glDisable and
    // zero masks mean GL_FALSE.
    state_.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    state_.clearColor = {0.0f, 0.0f, 0.0f, 1.0f};
}

uint32_t RenderGizmoC::paramChunkId(int32_t id)
{
    // Example: paramChunkId(46) is 0x9043 ("Culling"), while -1 or 48 give 0.
    if (id < 0 || id >= RENDER_PARAM_COUNT)
        return 0;
    return CHUNK_IDS[id];
}

void RenderGizmoC::evalState(int32_t time)
{
    // value reads parameter id as an integer at time. byte keeps its low 8 bits, so -1 becomes
    // 0xFF, SWITCH_NOT_SET, which is what setCapability and the switch tests in applyState look
    // for.
    const auto value = [&](int32_t id) { return intAt(id, time); };
    const auto byte = [&](int32_t id) { return static_cast<uint8_t>(value(id) & 0xFF); };
    const auto number = [&](int32_t id) { return floatAt(id, time); };

    RenderStateS& s = state_;
    s.ambient = colorAt(RENDER_AMBIENT_COLOR, time);
    s.clearColor = colorAt(RENDER_COLOR_VALUE, time);

    s.lighting = byte(RENDER_LIGHTING);
    s.flatModel = byte(RENDER_FLAT_MODEL);
    s.polygonSmooth = byte(RENDER_POLYGON_SMOOTH);
    s.blending = byte(RENDER_BLENDING);
    s.alphaTest = byte(RENDER_ALPHA_TEST);
    s.depthTest = byte(RENDER_DEPTH_TEST);
    s.scissorTest = byte(RENDER_SCISSOR_TEST);
    s.stencilTest = byte(RENDER_STENCIL_TEST);
    s.logicOp = byte(RENDER_LOGIC_OP);
    s.cullFaceEnable = byte(RENDER_CULL_FACE);
    s.cullFace = byte(RENDER_CULLING);
    s.polygonOffsetFill = byte(RENDER_POLYGON_OFFSET_FILL);
    s.polygonOffsetLine = byte(RENDER_POLYGON_OFFSET_LINE);
    s.polygonOffsetPoint = byte(RENDER_POLYGON_OFFSET_POINT);
    s.normalize = byte(RENDER_NORMALIZE);
    s.lineSmooth = byte(RENDER_LINE_SMOOTH);
    s.pointSmooth = byte(RENDER_POINT_SMOOTH);
    s.lineStipple = byte(RENDER_LINE_STIPPLE);
    // Clear flags come from CLEAR, which has no "N/A", and clearBuffers only tests them for
    // nonzero.
    s.clearColorBuffer = byte(RENDER_CLEAR_COLOR_BUFFER);
    s.clearDepthBuffer = byte(RENDER_CLEAR_DEPTH_BUFFER);
    s.clearStencilBuffer = byte(RENDER_CLEAR_STENCIL_BUFFER);

    // Each of these ends up as an OpenGL constant or, for "N/A", as NOT_SET.
    s.srcBlendFactor = translate(value(RENDER_SRC_BLEND_FACTOR), SRC_FACTORS);
    s.dstBlendFactor = translate(value(RENDER_DST_BLEND_FACTOR), DST_FACTORS);
    // All three comparisons share COMPARE's 0..7 scheme: the default depth function 3 becomes
    // GL_LEQUAL and the default stencil function 7 becomes GL_ALWAYS.
    s.alphaFunction = translateOffset(value(RENDER_ALPHA_FUNCTION), 8, GL_NEVER);
    s.depthFunction = translateOffset(value(RENDER_DEPTH_FUNCTION), 8, GL_NEVER);
    s.stencilFunction = translateOffset(value(RENDER_STENCIL_FUNCTION), 8, GL_NEVER);
    s.stencilFail = translate(value(RENDER_STENCIL_SFAIL), STENCIL_OPS);
    s.stencilDepthFail = translate(value(RENDER_STENCIL_DPFAIL), STENCIL_OPS);
    s.stencilDepthPass = translate(value(RENDER_STENCIL_DPPASS), STENCIL_OPS);
    s.logicOpMode = translateOffset(value(RENDER_LOGIC_OP_MODE), 16, GL_CLEAR);

    // Value 0 becomes GL_TRUE (1) and 1 becomes GL_FALSE (0); -1 stays NOT_SET.
    s.redMask = translateMask(value(RENDER_RED_COLOR_MASK));
    s.greenMask = translateMask(value(RENDER_GREEN_COLOR_MASK));
    s.blueMask = translateMask(value(RENDER_BLUE_COLOR_MASK));
    s.alphaMask = translateMask(value(RENDER_ALPHA_COLOR_MASK));
    s.depthMask = translateMask(value(RENDER_DEPTH_MASK));

    // Taken as they are. "Stencil Mask" has an empty range, so its default -1 reaches
    // glStencilFunc as all bits set once it is cast to GLuint.
    s.stencilRef = value(RENDER_STENCIL_REF);
    s.stencilMask = value(RENDER_STENCIL_MASK);
    s.stencilClearValue = value(RENDER_STENCIL_VALUE);
    s.lineStippleFactor = value(RENDER_LS_FACTOR);
    // glLineStipple takes a 16-bit pattern. The mask keeps the low 16 bits of whatever integer the
    // parameter holds, so -1 would become 0xFFFF.
    s.lineStipplePattern = static_cast<uint16_t>(value(RENDER_LS_PATTERN) & 0xFFFF);

    // Most of these floats have an empty range, so any stored value reaches OpenGL unclamped.
    s.alphaRef = number(RENDER_ALPHA_COEF);
    s.lineWidth = number(RENDER_LINE_WIDTH);
    s.polygonOffsetFactor = number(RENDER_POLYGON_OFFSET_FACTOR);
    s.polygonOffsetUnits = number(RENDER_POLYGON_OFFSET_UNITS);
    s.depthClearValue = number(RENDER_DEPTH_VALUE);
    s.pointSize = number(RENDER_POINT_SIZE);
}

void RenderGizmoC::clearBuffers()
{
    const RenderStateS& s = state_;
    // glClear honours the current colour, depth and stencil write masks and the scissor test. What
    // actually gets cleared therefore depends on the state already set, including applyState's if
    // it ran earlier.
    GLbitfield mask = 0;
    if (s.clearColorBuffer) {
        // The clear values are themselves OpenGL state, and they stay set for later effects after
        // this call.
        glClearColor(s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (s.clearDepthBuffer) {
        glClearDepth(s.depthClearValue);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (s.clearStencilBuffer) {
        glClearStencil(s.stencilClearValue);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
}

// The order of the calls is part of the behaviour: later effects inherit
// whatever is left, and a few calls only make sense after an enable.
void RenderGizmoC::applyState()
{
    const RenderStateS& s = state_;
    // Turns any nonzero value into GL_TRUE, so translateMask's 1 and 0 map back to GL_TRUE and
    // GL_FALSE.
    const auto glBool = [](int32_t value) { return static_cast<GLboolean>(value ? GL_TRUE : GL_FALSE); };

    // One "N/A" channel keeps the whole colour mask as it was.
    if (s.redMask != NOT_SET && s.greenMask != NOT_SET && s.blueMask != NOT_SET && s.alphaMask != NOT_SET)
        glColorMask(glBool(s.redMask), glBool(s.greenMask), glBool(s.blueMask), glBool(s.alphaMask));
    setCapability(GL_SCISSOR_TEST, s.scissorTest);
    if (s.flatModel != SWITCH_NOT_SET)
        glShadeModel(s.flatModel ? GL_FLAT : GL_SMOOTH);
    setCapability(GL_BLEND, s.blending);
    // Both factors are needed: a single "N/A" skips glBlendFunc and keeps the previous pair.
    if (s.srcBlendFactor != NOT_SET && s.dstBlendFactor != NOT_SET)
        glBlendFunc(static_cast<GLenum>(s.srcBlendFactor), static_cast<GLenum>(s.dstBlendFactor));
    setCapability(GL_ALPHA_TEST, s.alphaTest);
    // alphaRef travels with the function, so with an "N/A" function the reference isn't applied
    // either.
    if (s.alphaFunction != NOT_SET)
        glAlphaFunc(static_cast<GLenum>(s.alphaFunction), s.alphaRef);
    setCapability(GL_DEPTH_TEST, s.depthTest);
    if (s.depthFunction != NOT_SET)
        glDepthFunc(static_cast<GLenum>(s.depthFunction));
    if (s.depthMask != NOT_SET)
        glDepthMask(glBool(s.depthMask));
    setCapability(GL_STENCIL_TEST, s.stencilTest);
    // stencilRef and stencilMask are applied only together with a set function.
    if (s.stencilFunction != NOT_SET)
        glStencilFunc(static_cast<GLenum>(s.stencilFunction), s.stencilRef, static_cast<GLuint>(s.stencilMask));
    // All three operations must be set; any "N/A" keeps the previous triple.
    if (s.stencilFail != NOT_SET && s.stencilDepthFail != NOT_SET && s.stencilDepthPass != NOT_SET)
        glStencilOp(static_cast<GLenum>(s.stencilFail), static_cast<GLenum>(s.stencilDepthFail),
                    static_cast<GLenum>(s.stencilDepthPass));
    setCapability(GL_COLOR_LOGIC_OP, s.logicOp);
    if (s.logicOpMode != NOT_SET)
        glLogicOp(static_cast<GLenum>(s.logicOpMode));
    // Crossed against the labels ("GL_FRONT" culls back faces); stored
    // documents were tuned by eye against this mapping.
    if (s.cullFace != SWITCH_NOT_SET)
        glCullFace(s.cullFace == 0 ? GL_BACK : GL_FRONT);
    // This enable and the face choice above are independent, so either can be "N/A" on its own.
    setCapability(GL_CULL_FACE, s.cullFaceEnable);
    setCapability(GL_POLYGON_SMOOTH, s.polygonSmooth);
    setCapability(GL_POLYGON_OFFSET_FILL, s.polygonOffsetFill);
    setCapability(GL_POLYGON_OFFSET_LINE, s.polygonOffsetLine);
    setCapability(GL_POLYGON_OFFSET_POINT, s.polygonOffsetPoint);
    // Polygon offset, line width, point size and stipple have no "N/A" and are issued on every
    // call, whatever their enables hold.
    glPolygonOffset(s.polygonOffsetFactor, s.polygonOffsetUnits);
    setCapability(GL_LINE_SMOOTH, s.lineSmooth);
    glLineWidth(s.lineWidth);
    setCapability(GL_POINT_SMOOTH, s.pointSmooth);
    glPointSize(s.pointSize);
    setCapability(GL_LINE_STIPPLE, s.lineStipple);
    glLineStipple(s.lineStippleFactor, s.lineStipplePattern);
    setCapability(GL_NORMALIZE, s.normalize);
    // The ambient colour is set before lighting is switched, and it is issued even when lighting
    // is disabled or "N/A".
    const GLfloat ambient[4] = {s.ambient.r, s.ambient.g, s.ambient.b, s.ambient.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    setCapability(GL_LIGHTING, s.lighting);
}
