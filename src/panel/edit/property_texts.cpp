/*
 * Holds the German captions of the property panel in one constant table and looks them up by key.
 */
#include "panel/edit/property_texts.h"

#include "panel/texts.h"

namespace {
// Equal captions have keys of their own: "Eingang" stands under both seeinput and spxin, so
// changing one leaves the other as it is. Some differ only in case, such as "Zeigen" and "zeigen".
// In seepicfilter the bars separate the label from the patterns and the semicolons separate the
// patterns, so both are syntax and must survive a translation. The two literals of sdescr are
// joined by the compiler; the space at the end of the first keeps the sentences apart.
constexpr TTextEntry kTexts[] = {
    {"upropertyeditor.seeback", "Zurück"},
    {"upropertyeditor.seefilename", "Dateiname"},
    {"upropertyeditor.seeinput", "Eingang"},
    {"upropertyeditor.seeoutput", "Ausgang"},
    {"upropertyeditor.seepicfiletitle", "Bilddatei auswählen"},
    {"upropertyeditor.seeshow", "Zeigen"},
    {"upropertyeditor.seeactive", "Aktiv"},
    {"upropertyeditor.seesize", "Größe"},
    {"upropertyeditor.seepicfilter", "Bildformate|*.png;*.bmp;*.jpg;*.jpeg|"},
    {"upxcontrols.spxname", "Name"},
    {"upxcontrols.spxpos", "Position"},
    {"upxcontrols.spxsize", "Abmaße"},
    {"upxcontrols.spxwidth", "Breite"},
    {"upxcontrols.spxheight", "Höhe"},
    {"upxcontrols.spxfont", "Schriftart"},
    {"upxcontrols.spxbackcol", "Hintergrundfarbe"},
    {"upxcontrols.spxframecol", "Rahmenfarbe"},
    {"upxcontrols.spxframewidth", "Rahmenbreite"},
    {"upxcontrols.spxin", "Eingang"},
    {"upxcontrols.spxout", "Ausgang"},
    {"upxcontrols.spxinout", "Ein- und Ausgang"},
    {"upxcontrols.spxnameout", "Name Ausgang"},
    {"upxcontrols.spxunit", "Einheit"},
    {"upxcontrols.spxmodus", "Modus"},
    {"upxcontrols.spxorient", "Ausrichtung"},
    {"upxcontrols.spxhorz", "Horizontal"},
    {"upxcontrols.spxvert", "Vertikal"},
    {"upxcontrols.spxround", "Letzte Stelle"},
    {"upxcontrols.spxroundbox", "runden"},
    {"upxcontrols.spxshow", "zeigen"},
    {"upxcontrols.spxsendanim", "Sendeanimation"},
    {"uchanneltable.schtverwein", "Verwendete Eingangskanäle"},
    {"uchanneltable.schtverwaus", "Verwendete Ausgangskanäle"},
    {"usheetbckgnd.stitel", "Blatthintergrund"},
    {"usheetbckgnd.srun", "Ausführen"},
    {"usheetbckgnd.sedit", "Bearbeiten"},
    {"usheetbckgnd.spicmode", "Bildmodus"},
    {"usheetbckgnd.sstretch", "Strecken"},
    {"usheetbckgnd.sfixwidth", "Feste Breite"},
    {"usheetbckgnd.sfixheight", "Feste Höhe"},
    {"usheetbckgnd.sorigsize", "Originalgröße"},
    {"usheetbckgnd.spicfile", "Bilddatei"},
    {"usheetbckgnd.sdescr",
     "Hintergrundfarben und Hintergrundbild.\nDie Einstellungen beziehen sich nur auf das aktuelle Blatt. "
     "Weitere Blätter werden getrennt eingestellt."},
};
} // namespace

// Looks the text up on each call and keeps nothing, so a widget that holds a caption must ask
// again after a language change, as TPropertyForm::Retranslate does.
QString PropertyText(std::string_view key) {
    return LookupText(kTexts, key);
}
