/*
 * Turns a compile fault into a sentence: the switch picks a text key for the fault, the key is
 * looked up with the table below, and a placeholder, if the text has one, is filled in. The faults
 * found at a place in the text get a character number computed from the byte offset, and a missing
 * closing bracket may name the operator found instead. The remaining faults ignore both position
 * and detail.
 */
#include "panel/formula_fault.h"

#include "panel/texts.h"

namespace {

// The keys must match those spelled out in the switch of FormulaFaultText. A text with %1 needs an
// arg() call in its case, and one without it must not get one.
constexpr TTextEntry kTexts[] = {
    {"upxformula.sfaultunknown", "Unbekanntes Zeichen oder Wort an Stelle %1"},
    {"upxformula.sfaultchannel", "Nach „#“ fehlt die Kanalnummer (Stelle %1)"},
    {"upxformula.sfaulthighchannel", "Kanalnummer größer als 999 (Stelle %1)"},
    {"upxformula.sfaulttext", "Text ohne schließendes Hochkomma (Stelle %1)"},
    {"upxformula.sfaultincomplete", "Formel unvollständig"},
    {"upxformula.sfaultoperator", "Operator erwartet"},
    {"upxformula.sfaultwrongoperator", "Falscher oder fehlender Operator"},
    {"upxformula.sfaultoperand", "Wert erwartet (Zahl, Kanal, Funktion oder Klammer)"},
    {"upxformula.sfaultbracket", "Schließende Klammer „)“ fehlt"},
    {"upxformula.sfaultopen", "Nach dem Funktionsnamen fehlt „(“"},
    {"upxformula.sfaultclose", "„)“ oder „;“ erwartet"},
    {"upxformula.sfaultclosefound", "„)“ oder „;“ erwartet, „%1“ gefunden"},
    {"upxformula.sfaultcount", "Falsche Anzahl von Argumenten"},
    {"upxformula.sfaultdeep", "Formel zu tief verschachtelt"},
    {"upxformula.sfaultsingle", "Hier ist genau ein Kanal erlaubt, z. B. #7"},
};

QString Text(std::string_view key) {
    return LookupText(kTexts, key);
}

// 1-based character number of a byte offset in the UTF-8 formula.
QString CharacterNumber(size_t position, std::string_view formula) {
    const std::string_view before = formula.substr(0, std::min(position, formula.size()));
    // Decoding the bytes in front of the fault and taking the length counts characters instead of
    // bytes. In "ä+x" the x is at byte offset 3, since ä takes two bytes; two characters come
    // before it, so the user reads 3.
    return QString::number(QString::fromUtf8(before.data(), qsizetype(before.size())).size() + 1);
}

} // namespace

QString FormulaFaultText(TFormulaFault fault, size_t position, const std::string& detail,
                         std::string_view formula) {
    // There is no default label, so that a compiler can warn when a fault is added to the enum
    // without a case here.
    switch (fault) {
    case TFormulaFault::None:
    case TFormulaFault::Empty:
        return {};
    case TFormulaFault::UnknownText:
        return Text("upxformula.sfaultunknown").arg(CharacterNumber(position, formula));
    case TFormulaFault::IncompleteChannel:
        return Text("upxformula.sfaultchannel").arg(CharacterNumber(position, formula));
    case TFormulaFault::ChannelTooHigh:
        return Text("upxformula.sfaulthighchannel").arg(CharacterNumber(position, formula));
    case TFormulaFault::UnendedText:
        return Text("upxformula.sfaulttext").arg(CharacterNumber(position, formula));
    case TFormulaFault::Incomplete:
        return Text("upxformula.sfaultincomplete");
    case TFormulaFault::ExpectedOperator:
        return Text("upxformula.sfaultoperator");
    case TFormulaFault::WrongOperator:
        return Text("upxformula.sfaultwrongoperator");
    case TFormulaFault::ExpectedOperand:
        return Text("upxformula.sfaultoperand");
    case TFormulaFault::ClosingBracket:
        return Text("upxformula.sfaultbracket");
    case TFormulaFault::ExpectedOpen:
        return Text("upxformula.sfaultopen");
    case TFormulaFault::ExpectedClose:
        // With detail "+" the text ends in „+“ gefunden; without detail the variant that names
        // nothing found is used, so that no empty quotes appear.
        if (detail.empty())
            return Text("upxformula.sfaultclose");
        return Text("upxformula.sfaultclosefound").arg(QString::fromStdString(detail));
    case TFormulaFault::WrongArgumentCount:
        return Text("upxformula.sfaultcount");
    case TFormulaFault::TooDeep:
        return Text("upxformula.sfaultdeep");
    case TFormulaFault::NotSingleChannel:
        return Text("upxformula.sfaultsingle");
    }
    // Reached only by a value outside the cases above; callers then get the same empty text as for
    // no fault.
    return {};
}
