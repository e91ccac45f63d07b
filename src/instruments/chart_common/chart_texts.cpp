/*
 * Supplies the chart tools' built-in German texts by key and formats numbers and text fields for
 * comma-separated files.
 */
#include "instruments/chart_common/chart_texts.h"

#include "panel/texts.h"
#include <charconv>

namespace {
// The file filter texts must keep their "*.suffix" part, since the export dialogs derive a missing
// file suffix from it.
constexpr TTextEntry kTexts[] = {
    {"upxcharttools.scopypicture", "Bild kopieren"},
    {"upxcharttools.scurve", "Kurve"},
    {"upxcharttools.sexportall", "Daten exportieren (alle) …"},
    {"upxcharttools.sexportfailed", "Die Datei konnte nicht geschrieben werden:"},
    {"upxcharttools.sexportpicture", "Bild exportieren …"},
    {"upxcharttools.sexportvisible", "Daten exportieren (sichtbarer Bereich) …"},
    {"upxcharttools.sfiltercsv", "CSV-Datei (*.csv)"},
    {"upxcharttools.sfilterpdf", "PDF-Dokument (*.pdf)"},
    {"upxcharttools.sfilterpng", "PNG-Bild (*.png)"},
    {"upxcharttools.sfiltersvg", "SVG-Grafik (*.svg)"},
    {"upxcharttools.sheight", "Höhe"},
    {"upxcharttools.slegend", "Legende"},
    {"upxcharttools.spause", "Anhalten"},
    {"upxcharttools.spaused", "Angehalten"},
    {"upxcharttools.spicturesize", "Bildgröße"},
    {"upxcharttools.sreadvalues", "Werte ablesen"},
    {"upxcharttools.sremovepin", "Festen Cursor entfernen"},
    {"upxcharttools.sseconds", "s"},
    {"upxcharttools.stime", "Zeit"},
    {"upxcharttools.swidth", "Breite"},
};
} // namespace

QString ChartToolText(std::string_view key) {
    return LookupText(kTexts, key);
}

std::string ChartDataNumber(double value) {
    char buf[64];
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
    // the error code needs no check.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string CsvField(const QString& text) {
    QString t = text;
    // Line breaks and tabs go first, so a field stays on one line and the tests below see the
    // final characters.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control)
            c = ' ';
    // "=A1" becomes "'=A1". A text such as "-5" gets the apostrophe too.
    if (!t.isEmpty() && QStringLiteral("=+-@").contains(t.front()))
        t.prepend('\'');
    const bool quote = t.contains(',') || t.contains('"') || t != t.trimmed();
    // Inner quotes are doubled before the outer pair is added.
    if (quote)
        t = '"' + QString(t).replace("\"", "\"\"") + '"';
    return t.toStdString();
}
