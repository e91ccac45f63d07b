/*
 * Switches the language in two layers: the program's texts, replaced as a whole in TTextCatalog,
 * and Qt's own, served by one QTranslator owned here. SetLanguage stores the code first, even if
 * loading then fails. The refresh comes last, so the windows read the new texts.
 */
#include "app/language.h"

#include "panel/po_text.h"
#include "panel/texts.h"
#include "protocol/trace.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TLanguage::TLanguage(THost host) : host_(std::move(host)) {
    // The built-in texts are German; Qt's dialogs speak German with them.
    LoadQtTexts(QStringLiteral("de"));
}

TLanguage::~TLanguage() {
    if (qtTexts_)
        QCoreApplication::removeTranslator(qtTexts_.get());
}

void TLanguage::SetLanguage(const QString& code) {
    current_ = code;
    if (host_.hideProperties)
        host_.hideProperties();
    // Qt's texts follow only when the PO text was applied, so a failed switch leaves dialogs and
    // windows as they were.
    if (Translate(QStringLiteral("Panelyx.") + code))
        LoadQtTexts(code);
    Trace("MenueLangUpdate");
    if (host_.refreshTexts)
        host_.refreshTexts();
}

bool TLanguage::Translate(const QString& resourceName) {
    QFile file(host_.poDirectory + resourceName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::optional<TPoText> po = ParsePoText(file.readAll());
    if (!po)
        return false;
    TTextCatalog::Replace(std::move(po->byKey));
    return true;
}

void TLanguage::LoadQtTexts(const QString& code) {
    // The old translator goes first: after a failed load Qt falls back to its English source
    // texts, not to the previous language.
    if (qtTexts_) {
        QCoreApplication::removeTranslator(qtTexts_.get());
        qtTexts_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt_<lang>" gathers the translations of all Qt modules; English needs none.
    if (translator->load(QLocale(code), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        qtTexts_ = std::move(translator);
    }
}
