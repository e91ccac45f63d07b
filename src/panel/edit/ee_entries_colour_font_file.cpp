/*
 * Rows that edit a colour, a font or a file name by typing or through a dialog. For colours and
 * fonts both ways end in Choose, which calls the setter and then AfterSet; for file names Choose
 * fills the edit and hands over to Apply. Each dialog handler notes the shown object first and
 * goes on after the dialog only if Target() still returns that same object.
 */
#include "panel/edit/ee_entries.h"

#include "codec/file_names.h"
#include "panel/colors.h"
#include "panel/edit/ee_entry_dialogs.h"
#include "panel/edit/ee_host.h"
#include "panel/edit/property_texts.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>
#include <string>

// The entries that open a dialog: colour, font and file name.

namespace {

// The picture filter in the "Name|patterns|" form, as the file dialog wants it.
QString DialogFilter(const QString& filter) {
    // "Pictures|*.bmp;*.png|" becomes "Pictures (*.bmp *.png)". Parts after the second are
    // dropped, and a text without two parts is returned unchanged.
    const QStringList parts = filter.split('|', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return filter;
    return parts[0] + " (" + QString(parts[1]).replace(';', ' ') + ")";
}

// Returns a reference to the one static function object, so SetDialogs can assign a replacement
// through it that all file rows then use.
TEEEDateiauswahl::TDialog& SaveDialog() {
    static TEEEDateiauswahl::TDialog dialog = [](QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& start) {
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
    return dialog;
}

TEEEDateiauswahl::TDialog& OpenDialog() {
    static TEEEDateiauswahl::TDialog dialog = [](QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& start) {
        return QFileDialog::getOpenFileName(parent, title, start, filter);
    };
    return dialog;
}

} // namespace

void TEEEDateiauswahl::SetDialogs(TDialog save, TDialog open) {
    // An empty function leaves the current dialog in place, so one kind can be replaced without
    // the other.
    if (save)
        SaveDialog() = std::move(save);
    if (open)
        OpenDialog() = std::move(open);
}

// ---- colour ----

TEEEFarbe::TEEEFarbe(QWidget* parent)
    : TEEEintrag(parent), edit_(NewEdit(kEditX, 90)), swatch_(new TEEColorSwatch(this)),
      button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    swatch_->setGeometry(235, kControlTop, 90, kRowHeight);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
    connect(swatch_, &TEEColorSwatch::clicked, this, &TEEEFarbe::OpenDialog);
    connect(button_, &QToolButton::clicked, this, &TEEEFarbe::OpenDialog);
}

void TEEEFarbe::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    uint32_t c = 0;
    acc_.get(obj, AccessIndex(), c);
    edit_->setText(ColorText(c));
    swatch_->SetColor(c);
}

QString TEEEFarbe::ColorText(uint32_t color) {
    // Red, green, blue from the left, as colour pickers and web pages write them.
    return ToQColor(color).name(QColor::HexRgb).toUpper();
}

// Writes color only on success. The two numeric forms order their bytes differently: "$000080FF"
// and "#FF8000" are the same orange.
bool TEEEFarbe::ParseColor(const QString& text, uint32_t& color) {
    const QString t = text.trimmed();
    // The project file's form ($00BBGGRR) is taken as well.
    if (t.startsWith('$')) {
        uint32_t c = 0;
        if (!TFLEColor::Parse(t.toStdString(), c))
            return false;
        color = c;
        return true;
    }
    // #RRGGBB, RRGGBB or a colour name such as "red".
    QColor q(t);
    // The text is tried as it stands first, so colour names win; "FF8000" is no name and becomes
    // valid only with the "#" in front.
    if (!q.isValid() && !t.startsWith('#'))
        q = QColor('#' + t);
    if (!q.isValid() || t.isEmpty())
        return false;
    color = FromQColor(q);
    return true;
}

void TEEEFarbe::Apply(TFLObject& obj) {
    uint32_t c = 0;
    // Text that is no colour leaves the object alone and stays in the field for correction.
    if (!ParseColor(edit_->text(), c))
        return;
    Choose(obj, c);
    // The field shows the colour in its usual form also when it was typed in another.
    edit_->setText(ColorText(c));
}

void TEEEFarbe::Choose(TFLObject& obj, uint32_t color) {
    // The swatch is updated before the setter check, so it follows the choice even in a row
    // without a setter.
    swatch_->SetColor(color);
    if (!acc_.set)
        return;
    acc_.set(obj, AccessIndex(), color);
    AfterSet(obj);
}

void TEEEFarbe::OpenDialog() {
    TFLObject* obj = Target();
    if (!obj)
        return;
    // The dialog starts from the swatch, which holds the colour last refreshed or chosen, not from
    // text still being typed.
    uint32_t c = swatch_->Color();
    if (EntryColorDialog()(window(), c)) {
        // The dialog ran its own event loop: the object may have gone meanwhile.
        if (TFLObject* still = Target(); still == obj)
            Choose(*obj, c);
    }
}

// ---- font ----

TEEEFont::TEEEFont(QWidget* parent)
    : TEEEintrag(parent), name_(NewEdit(kEditX, 90)), size_(NewEdit(235, 35)),
      swatch_(new TEEColorSwatch(this)), button_(NewDialogButton()) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    swatch_->setGeometry(275, kControlTop, 50, kRowHeight);
    OnEdited(name_, [this](TFLObject& obj) { Apply(obj); });
    OnEdited(size_, [this](TFLObject& obj) { Apply(obj); });
    connect(button_, &QToolButton::clicked, this, &TEEEFont::OpenFontDialog);
    connect(swatch_, &TEEColorSwatch::clicked, this, &TEEEFont::OpenColorDialog);
}

void TEEEFont::Refresh(TFLObject& obj) {
    if (!acc_.get)
        return;
    TFLFont f;
    acc_.get(obj, AccessIndex(), f);
    name_->setText(QString::fromStdString(f.name));
    // Setting the text puts the cursor at its end; moving it back shows the start of a name too
    // long for the narrow field.
    name_->setCursorPosition(0);
    size_->setText(QString::number(f.size));
    swatch_->SetColor(f.color);
}

void TEEEFont::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption);
    size_->setToolTip(PropertyText("upropertyeditor.seesize"));
}

void TEEEFont::Apply(TFLObject& obj) {
    if (!acc_.get)
        return;
    TFLFont f;
    // The whole font is read first because the setter takes a complete one; style and colour have
    // no field here and would otherwise be reset by a change of name or size.
    acc_.get(obj, AccessIndex(), f);
    f.name = name_->text().trimmed().toStdString();
    int32_t size = 0;
    // A size that does not parse or lies outside 0 to kMaxSize keeps the object's present size,
    // while the name is still applied.
    if (TFLEInteger::Parse(size_->text().trimmed().toStdString(), size) && size >= 0 &&
        size <= TFLFont::kMaxSize)
        f.size = size;
    Choose(obj, f);
}

void TEEEFont::Choose(TFLObject& obj, const TFLFont& font) {
    if (!acc_.set)
        return;
    TFLFont f = font;
    acc_.set(obj, AccessIndex(), f);
    AfterSet(obj);
}

void TEEEFont::OpenFontDialog() {
    TFLObject* obj = Target();
    if (!obj || !acc_.get)
        return;
    TFLFont f;
    acc_.get(*obj, AccessIndex(), f);
    // The order matters: Target() is evaluated after the dialog has closed, and obj is only
    // compared, not dereferenced, until the match is known.
    if (EntryFontDialog()(window(), f) && Target() == obj)
        Choose(*obj, f);
}

void TEEEFont::OpenColorDialog() {
    TFLObject* obj = Target();
    if (!obj || !acc_.get)
        return;
    TFLFont f;
    acc_.get(*obj, AccessIndex(), f);
    // The dialog edits just the colour inside the copy, so name, size and style go back as they
    // were read.
    if (EntryColorDialog()(window(), f.color) && Target() == obj)
        Choose(*obj, f);
}

// ---- files ----

TEEEDateiauswahl::TEEEDateiauswahl(QWidget* parent, bool picture)
    : TEEEZeichenfeld(parent, 185), picture_(picture), button_(NewDialogButton()) {
    connect(button_, &QToolButton::clicked, this, [this] {
        TFLObject* obj = Target();
        if (!obj)
            return;
        const std::string dir = Host() ? Host()->ProjectDirectory() : std::string();
        // The field may hold a name relative to the project directory, so it is made absolute for
        // the dialog to start in the right place.
        const QString start = QString::fromStdString(MakeAbsolute(edit_->text().toStdString(), dir));
        const QString name =
            picture_ ? OpenDialog()(window(), PropertyText("upropertyeditor.seepicfiletitle"),
                                    DialogFilter(PropertyText("upropertyeditor.seepicfilter")), start)
                     : SaveDialog()(window(), PropertyText("upropertyeditor.seefilename"), QString(), start);
        // An empty name means the dialog was cancelled; the stored name then stays.
        if (name.isEmpty() || Target() != obj)
            return;
        // For the save kind the host gets the full name as chosen, before Choose shortens it.
        // Pictures are merely referred to, so this step is left out for them.
        if (!picture_ && Host())
            Host()->WriteChosen(name.toStdString());
        Choose(*obj, name);
    });
}

void TEEEDateiauswahl::Choose(TFLObject& obj, const QString& fileName) {
    const std::string relative =
        MakeRelative(fileName.toStdString(), Host() ? Host()->ProjectDirectory() : std::string());
    // The edit must be filled before Apply, which takes the text from there, so a chosen name
    // reaches the setter the same way as a typed one.
    edit_->setText(QString::fromStdString(relative));
    Apply(obj);
}
