#pragma once

#include <QPolygon>
#include <QString>
#include <QVector>

// Pipeline ids: one numbering for every adjustable engine parameter. They index the
// pipeline threads' algorithm tables, address the commands the user interface sends
// through the engine client, index the parameter block and ride on the sliders as the
// widget property "algorithm".
enum EPipelineId {
    PID_TMO_TYPE = 0,            // kept by the client
    PID_LTB_STRENGTH = 1,        // kept by the client
    PID_LTB_LOCAL_LIGHTING = 2,  // kept by the client
    PID_LTE_STRENGTH = 3,        // kept by the client
    PID_LTE_FILL_LIGHT = 4,      // kept by the client
    PID_FTC_STRENGTH = 5,        // kept by the client
    // 6: a seventh tone value kept by the client; nothing reads it
    PID_IMAGE_ENHANCE = 7,       // kept by the client
    PID_IMAGE_BLEND = 8,
    PID_BRIGHTNESS = 9,          // "AlgorithmGlobal_Brightness"
    PID_CONTRAST = 10,           // "AlgorithmGlobal_Contrast"
    PID_SATURATION = 11,         // "AlgorithmGlobal_Saturation"
    PID_EXPOSURE = 12,
    PID_DARK = 13,
    PID_LIGHT = 14,
    PID_WHITE = 15,
    PID_BLACK = 16,
    PID_CURVE = 17,              // payload: points
    PID_TEMP = 18,               // "AlgorithmColor" temperature
    PID_TINT = 19,               // "AlgorithmColor" tint
    PID_TEMP_TINT = 20,          // payload: values {temperature, tint}
    PID_AUTO_WHITE_BALANCE = 21, // no payload; answers with the log line "temperature,tint"
    PID_SHARP_AMOUNT = 22,
    PID_SHARP_RADIUS = 23,
    PID_SHARP_THRESHOLD = 24,
    PID_ABERRATION_RED = 25,
    PID_ABERRATION_BLUE = 26,
    PID_LENS_AMOUNT = 27,
    PID_LENS_MIDPOINT = 28,
    PID_NOISE = 29,
    PID_ROTATE = 30,             // "Rotate": degrees 0, 90, 180 or 270
    PID_RERUN = 31,              // run the pipeline again from "AlgorithmGlobalBegin"
    PID_GET_PREVIEW = 32,
    PID_SAVE = 33,
    PID_IMPORTER = 34,
    PID_ENABLE = 35,             // value = pid of the algorithm, bEnable = its new state
    PID_EFFECT = 36,             // payload: values {effect id, frame id, 0}
    PID_FRAME = 37,              // value: frame id, 1 to 23, 0 none
    PID_VIGNET = 38,
    PID_CUT = 39,
    PID_SHIFT = 40,              // payload: values = the shift parameter vector below

    // Entries of a pipeline thread's algorithm table: pids 0 to 54.
    PID_TABLE_SIZE = 55
};

// The payload of one pipeline command.
struct SPipelineParam
{
    int value = -1;           // the single value (PID_ENABLE: the pid to switch)
    QVector<int> values;
    QVector<double> dvalues;  // geometry of the post-process commands
    QPolygon points;          // the tone curve
    QString text;             // the save path of PID_SAVE
    bool bEnable = false;     // the state carried by PID_ENABLE and the post-process save

    bool operator==(const SPipelineParam& other) const;
    bool operator!=(const SPipelineParam& other) const { return !(*this == other); }
};

// One queued pipeline command. pid -1 means no command; such a command is never processed.
struct SPipelineCommand
{
    int pid = -1;
    SPipelineParam param;
    int iCmdId = -1;           // returned in the report
    bool bSkipIfBusy = false;  // while the thread is busy, replace the pending command instead of waiting

    SPipelineCommand() = default;
    SPipelineCommand(int iPid, const SPipelineParam& payload, int iId, bool bSkip)
        : pid(iPid), param(payload), iCmdId(iId), bSkipIfBusy(bSkip)
    {
    }

    // Equal when pid, payload, command id and skip flag are all equal: the run loop of a
    // pipeline thread does not render a pending command equal to the one it just ran.
    bool operator==(const SPipelineCommand& other) const;
    bool operator!=(const SPipelineCommand& other) const { return !(*this == other); }
};

// Slots of the parameter block beyond the plain pids (40 to 52 in the fast-adjust
// preview's pixels and the picture's unrotated orientation).
enum ESaveParamSlot {
    SAVE_SHIFT_KIND = 40,            // 0 circle, any other value line
    SAVE_SHIFT_STRENGTH = 41,        // the engine gets it divided by 10000
    SAVE_SHIFT_CENTER_X = 42,
    SAVE_SHIFT_CENTER_Y = 43,
    SAVE_SHIFT_INNER_RADIUS = 44,
    SAVE_SHIFT_OUTER_RADIUS = 45,
    SAVE_SHIFT_LINE_X1 = 46,
    SAVE_SHIFT_LINE_Y1 = 47,
    SAVE_SHIFT_LINE_X2 = 48,
    SAVE_SHIFT_LINE_Y2 = 49,
    SAVE_SHIFT_INNER_WIDTH = 50,
    SAVE_SHIFT_OUTER_WIDTH = 51,
    SAVE_SHIFT_STYLE = 52,           // blur style 1 to 12
    SAVE_APERTURE_SHIFT_STYLE = 53,  // shift style of the selective-colour panel
    SAVE_APERTURE_STRENGTH = 54,     // aperture strength of the selective-colour panel

    SAVE_PARAM_COUNT = 56
};

// The parameter block the saves read: 56 ints indexed by pipeline id. It starts zero-filled;
// the panels and views write their slots. Functions that take a block take `const int*`
// (or `int*` to fill one): pass data().
struct SSaveParams
{
    int params[SAVE_PARAM_COUNT] = {};

    int& operator[](int iSlot) { return params[iSlot]; }
    const int& operator[](int iSlot) const { return params[iSlot]; }
    int* data() { return params; }
    const int* data() const { return params; }
    void clear();
    // A copy of a caller's block of SAVE_PARAM_COUNT ints; null gives a zero block.
    static SSaveParams fromBlock(const int* pBlock);
};

// The shift parameter vector: the `values` of a PID_SHIFT command, all ints, in the
// fast-adjust preview's pixels and the picture's unrotated orientation.
using ShiftParamVector = QVector<int>;

namespace ShiftParam {
enum EElement {
    Kind = 0,       // 0 circle, any other value line
    Strength = 1,   // passed to the engine divided by 10000 (as a float)
    // circle
    CenterX = 2,
    CenterY = 3,
    InnerRadius = 4,
    OuterRadius = 5,
    CircleStyle = 6,
    CircleFinal = 7,  // non-zero: final update
    CircleSize = 8,
    // line
    LineX1 = 2,
    LineY1 = 3,
    LineX2 = 4,
    LineY2 = 5,
    InnerWidth = 6,   // inner band half-width
    OuterWidth = 7,   // outer band half-width
    LineStyle = 8,
    LineFinal = 9,    // non-zero: final update
    LineSize = 10
};
constexpr double StrengthScale = 10000.0;
} // namespace ShiftParam

// A shift vector as the tilt-shift algorithm takes it.
struct SShiftParams
{
    bool bLine = false;
    // circle: centre x, centre y, inner radius, outer radius;
    // line: x1, y1, x2, y2, inner half-width, outer half-width
    int geometry[6] = {};
    float fStrength = 0.0f;
    int iStyle = 0;
    bool bFinal = false;
};

// Reads a shift vector; false when it is shorter than its kind needs (8 elements for a
// circle, 10 for a line), and then nothing is read past its end.
bool decodeShiftVector(const QVector<int>& values, SShiftParams& params);
// The off vectors of the two overlays: eight zeros, and 1 followed by nine zeros.
ShiftParamVector circleOffShiftVector();
ShiftParamVector lineOffShiftVector();
