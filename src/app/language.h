#pragma once
// The user-interface language: German (the built-in texts), English or Chinese. A switch loads
// the embedded PO text "Panelyx.<code>" into the program's translations, loads Qt's own texts for
// its dialogs and lets every window re-read its texts.
#include <QString>
#include <functional>
#include <memory>

class QTranslator;

class TLanguage {
public:
    static constexpr const char* kPoResources = ":/PO/";

    struct THost {
        std::function<void()> hideProperties; // the property panel closes during a switch
        std::function<void()> refreshTexts;   // every window re-reads its texts
        // Where the PO texts are looked up: the program's resources; tests point it elsewhere.
        QString poDirectory = QString::fromLatin1(kPoResources);
    };

    explicit TLanguage(THost host);
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // "nn" until a language is chosen (the built-in German texts), then "de", "en" or "zh".
    const QString& Current() const { return current_; }

    // Stores the code, hides the property panel, applies the PO text "Panelyx." + code and
    // refreshes every window's texts. A missing or unreadable PO text leaves the texts as they are.
    void SetLanguage(const QString& code);

    // Applies one embedded PO text by resource name ("Panelyx.en"); false if there is none or it
    // cannot be read, and then nothing changes.
    bool Translate(const QString& resourceName);

private:
    // Qt's own texts (dialog buttons, file, colour and font dialogs) in the language of code.
    void LoadQtTexts(const QString& code);

    THost host_;
    QString current_ = QStringLiteral("nn");
    std::unique_ptr<QTranslator> qtTexts_;
};
