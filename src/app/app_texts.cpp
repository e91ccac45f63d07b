/*
 * Turns a text key into the text to show, trying three sources in turn: the replacement in
 * TTextCatalog, the built-in German table, and finally the key itself. The table is a compile-time
 * constant searched by bisection, which works only while its keys are in order, so the build
 * checks that order. Replacements are kept in the catalog and not here, and the table never
 * changes. Callers get their own QString, so a window shows a new language only after it has asked
 * for its texts again.
 */
#include "app/app_texts.h"

#include "panel/texts.h"

#include <algorithm>
#include <array>

namespace {

// Keys are lower case: resource strings as unit.identifier, window texts as
// window.component.property. Kept sorted by key for the binary search below.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tformabout.buttonclose.caption", "Schließen"},
    {"tformabout.caption", "Über Panelyx"},
    {"tformabout.labeltitle.caption", "Panelyx"},
    {"tmainform.buttonsimrecv.caption", "Senden"},
    {"tmainform.buttonsimsend.caption", "Senden"},
    {"tmainform.checkboxcompilestate.caption", "Kompilierstatus"},
    {"tmainform.checkboxconsactive.caption", "Konsole aktiv"},
    {"tmainform.checkboxconsrec.caption", "Dateiaufzeichnung"},
    {"tmainform.checkboxtermactive.caption", "Terminal aktiv"},
    {"tmainform.iconbuttonclose.hint", "Programm beenden"},
    {"tmainform.iconbuttonconnect.hint", "Verbinden"},
    {"tmainform.iconbuttondisconnect.hint", "Trennen"},
    {"tmainform.iconbuttonextras.hint", "Extras"},
    {"tmainform.iconbuttonleavefullscreen.hint", "Vollbild verlassen"},
    {"tmainform.iconbuttonleavefullwindow.hint", "Vollfenster verlassen"},
    {"tmainform.iconbuttonneu.hint", "Neu"},
    {"tmainform.iconbuttonoeffnen.hint", "Öffnen"},
    {"tmainform.iconbuttonsave.hint", "Speichern"},
    {"tmainform.iconbuttonsaveas.hint", "Speichern unter..."},
    {"tmainform.labelconsaction.caption", "Aktion"},
    {"tmainform.labelconsfont.caption", "Schriftart"},
    {"tmainform.labelconshelp.caption", "Hilfe"},
    {"tmainform.labelconsintf.caption", "Schnittstelle"},
    {"tmainform.labelconsoptions.caption", "Optionen"},
    {"tmainform.labeleditadd.caption", "Instrumente Hinzufügen"},
    {"tmainform.labeleditedit.caption", "Bearbeiten"},
    {"tmainform.labeledittool.caption", "Hilfsmittel"},
    {"tmainform.labelintfadd.caption", "Schnittstelle Hinzufügen"},
    {"tmainform.labelintfedit.caption", "Bearbeiten"},
    {"tmainform.labelintfhelp.caption", "Hilfe"},
    {"tmainform.labelintftool.caption", "Hilfsmittel"},
    {"tmainform.labelrecv.caption", "Eingang"},
    {"tmainform.labelruninst.caption", "Instrumente"},
    {"tmainform.labelrunintf.caption", "Schnittstelle"},
    {"tmainform.labelrunmanual.caption", "Manuelle Befehle"},
    {"tmainform.labelrunscreen.caption", "Ansicht"},
    {"tmainform.labelrunview.caption", "Anzeige"},
    {"tmainform.labelsend.caption", "Ausgang"},
    {"tmainform.labeltermaction.caption", "Aktion"},
    {"tmainform.labeltermhelp.caption", "Hilfe"},
    {"tmainform.labeltermintf.caption", "Schnittstelle"},
    {"tmainform.labeltermport.caption", "Terminalschnittstelle:"},
    {"tmainform.labeltermselect.caption", "Auswahl"},
    {"tmainform.menuitemabout.caption", "Über Panelyx"},
    {"tmainform.menuitemde.caption", "Deutsch"},
    {"tmainform.menuitemen.caption", "English"},
    {"tmainform.menuitemlanguage.caption", "Sprache / Language / 语言"},
    {"tmainform.menuitemquit.caption", "Beenden"},
    {"tmainform.menuitemredo.caption", "Wiederholen"},
    {"tmainform.menuitemrefresh.caption", "Anzeige-Aktualisierung"},
    {"tmainform.menuitemrefreshperiod.caption", "alle %1 ms"},
    {"tmainform.menuitemscheme.caption", "Farben"},
    {"tmainform.menuitemschemedark.caption", "Dunkel"},
    {"tmainform.menuitemschemedesktop.caption", "Wie der Desktop"},
    {"tmainform.menuitemschemelight.caption", "Hell"},
    {"tmainform.menuitemundo.caption", "Rückgängig"},
    {"tmainform.menuitemzh.caption", "中文"},
    {"tmainform.rbuttoninstopt.caption", "Optisch/Akustisch"},
    {"tterminalsheet.labelfiltered.caption", "Gefilterte Befehle"},
    {"tterminalsheet.labelprocessed.caption", "verarbeitet"},
    {"uabout.saboutcopy", "Copyright © 2026 die Panelyx-Entwickler. Alle Rechte vorbehalten, soweit die "
                          "Lizenz sie nicht einräumt."},
    {"uabout.saboutdate", "Datum: "},
    {"uabout.saboutlibs",
     "Panelyx verwendet folgende Bibliotheken:\n"
     "\n"
     "Qt 6 (Core, Gui, Widgets), The Qt Company Ltd. und Mitwirkende, "
     "GNU Lesser General Public License 3.0 (LGPL-3.0-only)\n"
     "QCustomPlot 2.1, Emanuel Eichhammer, GNU General Public License 3.0 (GPL-3.0-or-later)\n"
     "GNU C++-Standardbibliothek (libstdc++), Free Software Foundation, "
     "GPL-3.0 mit GCC-Laufzeitausnahme\n"
     "Schriftart DejaVu Sans, Bitstream-Vera-Lizenz und Public Domain"},
    {"uabout.saboutlizenz",
     "Panelyx ist freie Software: Sie können es unter den Bedingungen der GNU General Public "
     "License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder "
     "verändern, entweder gemäß Version 3 der Lizenz oder (nach Ihrer Wahl) jeder späteren "
     "Version (GPL-3.0-or-later).\n"
     "\n"
     "Panelyx wird in der Hoffnung verbreitet, dass es nützlich sein wird, aber OHNE JEDE "
     "GEWÄHRLEISTUNG, sogar ohne die implizite Gewährleistung der MARKTFÄHIGKEIT oder der "
     "EIGNUNG FÜR EINEN BESTIMMTEN ZWECK. Siehe die GNU General Public License für weitere "
     "Details: https://www.gnu.org/licenses/gpl-3.0.html\n"
     "\n"
     "Haftungsausschluss: Panelyx bedient Geräte über serielle Leitungen und Netzwerke. Prüfen "
     "Sie Ihre Anlage, bevor Sie Befehle an Geräte senden, deren Fehlverhalten Menschen oder "
     "Sachen gefährden kann."},
    {"uabout.saboutversion", "Version: "},
    {"ufilehandling.swindowtitle", "Panelyx"},
    {"ufilewrite.caption", "Datei außerhalb des Projektordners"},
    {"ufilewrite.sask",
     "Das Projekt möchte in diese Datei außerhalb seines Ordners schreiben:\n\n%1\n\nEine vorhandene Datei "
     "wird "
     "überschrieben oder ergänzt. Nur zustimmen, wenn Sie dem Projekt vertrauen. Die Antwort wird für diese "
     "Datei gemerkt."},
    {"ufilewrite.srefused",
     "Nicht geschrieben: %1 liegt außerhalb des Projektordners und wurde nicht erlaubt."},
    {"ulangstrings.sbitbtnentf", "Entfernen"},
    {"ulangstrings.sbuttonclear", "Anzeige Löschen"},
    {"ulangstrings.sbuttonconnect", "Verbinden"},
    {"ulangstrings.sbuttondelete", "Entfernen"},
    {"ulangstrings.sbuttondisconnect", "Trennen"},
    {"ulangstrings.sbuttonfullscreen", "Vollbild"},
    {"ulangstrings.sbuttonfullwindow", "Vollfenster"},
    {"ulangstrings.sbuttonhintergrund", "Hintergrund"},
    {"ulangstrings.sbuttoninstad", "Analog/Digital"},
    {"ulangstrings.sbuttoninstchart", "Diagramme"},
    {"ulangstrings.sbuttoninstext", "Erweiterte Instr."},
    {"ulangstrings.sbuttoninstopt", "Optische Instr."},
    {"ulangstrings.sbuttoninstswitches", "Schaltinstrumente"},
    {"ulangstrings.sbuttoninsttext", "Textinstrumente"},
    {"ulangstrings.sbuttonkanalliste", "Kanalliste"},
    {"ulangstrings.sbuttontest", "Verbindungstest"},
    {"ulangstrings.sbuttonvalreset", "Werte löschen"},
    {"ulangstrings.sdatei", "Datei"},
    {"ulangstrings.shelpcons",
     "Die Konsole zeigt Texte und Zahlen, die das Gerät auf Kanal 0 sendet, z. B. #0SHallo;. "
     "Die Zeichenfolge \\n im Text beginnt eine neue Zeile."},
    {"ulangstrings.shelpinterf",
     "Schnittstellen hinzufügen, auswählen und einstellen. Änderungen sind nur im getrennten "
     "Zustand möglich. Der Verbindungstest öffnet und schließt alle Schnittstellen einmal."},
    {"ulangstrings.shelpterm",
     "Das Terminal zeigt alle Zeichen der gewählten Schnittstelle und rechts die daraus "
     "erkannten Befehle; \"x\" markiert Befehle, die ein Instrument erreicht haben."},
    {"ulangstrings.stabcons", "Konsole"},
    {"ulangstrings.stabedit", "Bearbeiten"},
    {"ulangstrings.stabinterf", "Schnittstelle"},
    {"ulangstrings.stabrun", "Ausführen"},
    {"ulangstrings.stabterm", "Terminal"},
    {"uterminal.saddconnected",
     "Schnittstellen können nur im getrennten Zustand hinzugefügt werden. Zuerst „Trennen“ wählen."},
    {"uterminal.snoport", "Nicht gesendet: es ist keine Schnittstelle eingerichtet."},
    {"uterminal.snotconnected", "Nicht gesendet: keine Verbindung. Zuerst „Verbinden“ wählen."},
    {"uterminal.sremoveconnected",
     "Schnittstellen können nur im getrennten Zustand entfernt werden. Zuerst „Trennen“ wählen."},
    {"uterminal.sremovenone", "Zuerst die Schnittstelle auswählen, die entfernt werden soll."},
    {"uterminal.sterconnec", "Verbunden"},
    {"uterminal.sterconnecting", "Verbinden..."},
    {"uterminal.sterdiscon", "Getrennt"},
});

// Compares each key with the one before it, by bytes. The strict "less than" also rejects two
// equal keys, of which the search could find only the first. A dot sorts before any letter, so
// "tmainform.menuitemrefresh.caption" must stand before "tmainform.menuitemrefreshperiod.caption",
// although the second looks like its continuation.
constexpr bool Sorted() {
    for (std::size_t i = 1; i < kTexts.size(); ++i) {
        if (!(kTexts[i - 1].key < kTexts[i].key)) {
            return false;
        }
    }
    return true;
}
// Evaluated by the compiler: an entry added in the wrong place or twice stops the build, instead
// of making some keys unfindable at run time.
static_assert(Sorted(), "text keys must be sorted and unique");

// Returns the table entry for exactly this key, or null. The entry lies in the constant table, so
// the pointer stays valid for the whole run. Upper and lower case differ here: a key with a
// capital letter is not found.
const TTextEntry* Find(std::string_view key) {
    auto it = std::lower_bound(kTexts.begin(), kTexts.end(), key,
                               [](const TTextEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound gives the first entry not less than key, which need not be a match:
    // "uabout.saboutdat" lands on "uabout.saboutdate" and is refused by the comparison. A key
    // beyond the last entry, such as "z", gives end(), which must be ruled out before it->key is
    // read.
    return (it != kTexts.end() && it->key == key) ? &*it : nullptr;
}

// The length goes along because a string_view need not end in a zero byte.
QString KeyString(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

} // namespace

QString TAppTexts::Text(std::string_view key) {
    // The pointer decides, not the content: a replacement that is found but empty is still
    // returned and does not fall back to the German text. As the catalog is asked first, it can
    // also answer for a key that kTexts lacks.
    if (const QString* translated = TTextCatalog::Find(key))
        return *translated;
    // Without a replacement "uterminal.sterdiscon" gives "Getrennt", and an unknown
    // "uterminal.abc" gives "uterminal.abc". Placeholders such as the %1 in
    // "tmainform.menuitemrefreshperiod.caption" come back untouched, so the caller has to fill
    // them in.
    return BuiltIn(key);
}

QString TAppTexts::BuiltIn(std::string_view key) {
    const TTextEntry* e = Find(key);
    // size() counts UTF-8 bytes, not characters: "Schließen" has 9 characters but 10 bytes, and
    // fromUtf8 needs the 10. The text is decoded anew on each call.
    return e ? QString::fromUtf8(e->text.data(), qsizetype(e->text.size())) : KeyString(key);
}

// Asks the built-in table only. A key that has just a replacement is not known here, even though
// Text can return a text for it.
bool TAppTexts::Known(std::string_view key) {
    return Find(key) != nullptr;
}

// The key is not checked against kTexts, so a mistyped one raises no error here and the intended
// text simply stays German. It has to be spelt as callers pass it to Text.
void TAppTexts::SetReplacement(std::string_view key, const QString& text) {
    TTextCatalog::Set(key, text);
}

// The catalog is shared with the other modules' tables, so this affects their translations too,
// not just those of the keys above. Afterwards Text falls back to the built-in German.
void TAppTexts::ClearReplacements() {
    TTextCatalog::Clear();
}
