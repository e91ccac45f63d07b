#pragma once
// What the scale instruments (analog display, bar graph) share: the scale arithmetic, the mouse
// modes, their labels, the compile-state colour and the settings both keep alike.
#include "panel/element.h"
#include "protocol/decoder_mutex.h"
#include <QLabel>
#include <mutex>
#include <string>
#include <vector>

// Position of value on the scale min..max as a fraction 0..1; not-a-number gives 0. With an
// empty range a value above min stands at the end, any other at the start.
double ScaleFraction(double value, double min, double max);
// share of colour a mixed with 1 - share of b, each channel truncated.
TColor BlendColor(TColor a, TColor b, double share);
// Nearest whole number, exact halves to the even neighbour.
double RoundEven(double x);
// Holds the decoder lock of e's decoder (none before the first compile pass), for GUI-thread
// writes of the current value that a receive thread also writes.
std::unique_lock<TDecoderMutex> DecoderLock(const TPXElement& e);
// A hidden caption or value label of a scale instrument, transparent for the mouse.
QLabel* NewScaleLabel(QWidget* parent, Qt::Alignment align, const QString& text = QString());
// The mouse modes shared by the scale instruments.
enum TScaleMode : int { kScaleIn = 0, kScaleOut = 1, kScaleInOut = 2 };
// The project file's names of the modes and of the orientations (horizontal, vertical).
inline const std::vector<std::string> kScaleModeNames = {"in", "out", "inOut"};
inline const std::vector<std::string> kScaleOrientationNames = {"horz", "vert"};
// The compile-state colour of a scale instrument: in mode in its own formula, in mode out the
// output formula, in mode inOut both (each valid or empty).
TColor ScaleCompileColor(int mode, const TPXElement& in, const TPXElement& out);

// The unit, the caption flags and the scale range of a scale instrument, read alike by both
// classes. Each class keeps its setters, since each lays itself out again in its own way.
class TScaleSettings {
public:
    static constexpr int kMaxUnit = 10;

    void GetUnit(std::string& v) const { v = unit_; }
    void GetShowName(bool& v) const { v = showName_; }
    void GetShowSource(bool& v) const { v = showSource_; }
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void GetMinScale(double& v) const { v = min_; }
    void GetMaxScale(double& v) const { v = max_; }

protected:
    double min_ = 0;
    double max_ = 100;
    std::string unit_;
    bool showName_ = false;
    bool showSource_ = false;
    bool showUnit_ = false;
};
