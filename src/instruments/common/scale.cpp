/*
 * Supplies the arithmetic, the compile-state colour and the locking that the scale instruments
 * build on. The number functions keep no state, while ScaleCompileColor and DecoderLock read the
 * elements passed to them.
 */
#include "instruments/common/scale.h"

#include "panel/colors.h"
#include "panel/plain_text.h"
#include "protocol/terminal.h"
#include <algorithm>
#include <cmath>

double ScaleFraction(double value, double min, double max) {
    if (std::isnan(value))
        return 0;
    if (max == min)
        return value > min ? 1 : 0;
    // A scale may run backwards: 25 on 0..100 gives 0.25, on 100..0 it gives 0.75.
    const double f = (value - min) / (max - min);
    // Infinity divided by infinity ends here, which clamp would pass through as not-a-number.
    if (std::isnan(f))
        return 0;
    return std::clamp(f, 0.0, 1.0);
}

TColor BlendColor(TColor a, TColor b, double share) {
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = double((a >> shift) & 0xFF), cb = double((b >> shift) & 0xFF);
        out |= TColor(int(ca * share + cb * (1 - share))) << shift;
    }
    return out;
}

TColor ScaleCompileColor(int mode, const TPXElement& in, const TPXElement& out) {
    // Empty is tested first, so an empty formula is silver whatever formulaValid says.
    auto rule = [](const TPXElement& e) {
        return e.binding.formulaEmpty   ? px_color::kSilver
               : e.binding.formulaValid ? px_color::kCompileValid
                                        : px_color::kCompileInvalid;
    };
    if (mode == kScaleIn)
        return rule(in);
    if (mode == kScaleOut)
        return rule(out);
    if (in.binding.formulaEmpty && out.binding.formulaEmpty)
        return px_color::kSilver;
    // One empty formula does not spoil the other: empty with valid counts as valid, empty with
    // invalid as invalid.
    const bool right = (in.binding.formulaValid || in.binding.formulaEmpty) &&
                       (out.binding.formulaValid || out.binding.formulaEmpty);
    return right ? px_color::kCompileValid : px_color::kCompileInvalid;
}

double RoundEven(double x) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(x);
}

// The caller must keep the returned lock in a named variable; a discarded one releases the mutex
// at once.
std::unique_lock<TDecoderMutex> DecoderLock(const TPXElement& e) {
    if (!e.Terminal())
        return {};
    return std::unique_lock(e.Terminal()->Lock());
}

QLabel* NewScaleLabel(QWidget* parent, Qt::Alignment align, const QString& text) {
    auto* l = NewPlainLabel(parent, text);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->hide();
    return l;
}
