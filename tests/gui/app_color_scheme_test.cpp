// The colour scheme: light, dark, or as the desktop says; remembered per user; every built-in
// text readable in both; the sheets keep the project's colours.
#include "app/color_scheme.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "gui/app_fixture.h"
#include "panel/chrome.h"
#include "panel/element.h"
#include "panel/sheet.h"
#include "ports/port_kind.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <map>

namespace {

// The returned function holds its own copy of the map, so callers can pass a temporary. A name not
// in the map gives a null QByteArray, as qgetenv does for an unset variable.
TEnvironment Env(std::map<std::string, QByteArray> vars) {
    return [vars](const char* name) {
        auto it = vars.find(name);
        return it == vars.end() ? QByteArray() : it->second;
    };
}

// Only the window colour differs from the light palette; it is what decides when neither the
// portal nor the theme name does.
QPalette WithWindow(QColor c) {
    QPalette p = chrome::LightPalette();
    p.setColor(QPalette::Window, c);
    return p;
}

TEST(DesktopColorsTest, PortalDecidesElseThemeElsePlatformPalette) {
    const QColor light(0xEF, 0xEF, 0xEF), dark(0x30, 0x30, 0x30);
    struct Case {
        // Both spellings count as dark, ":dark" and "-dark". An empty name leaves the choice to
        // the window colour.
        const char* gtkTheme;
        QColor window;
        // 1 asks for dark and 2 for light, whatever theme and palette say; 0 and unknown values
        // pass the question on to them.
        uint portal;
        bool dark;
    } cases[] = {
        {"", light, 0, false},
        {"", dark, 0, true},
        {"Adwaita:dark", light, 0, true},
        {"Adwaita-dark", light, 0, true},
        {"Adwaita", light, 0, false},
        {"Adwaita:dark", light, 2, false}, // the portal's "light" wins
        {"", dark, 2, false},
        {"", light, 1, true},
        {"", light, 7, false}, // an unknown value says nothing
    };
    for (const Case& c : cases) {
        TDesktopColors d(Env({{"GTK_THEME", c.gtkTheme}}), WithWindow(c.window), false);
        d.TakePortalValue(c.portal);
        EXPECT_EQ(d.PrefersDark(), c.dark)
            << c.gtkTheme << " " << c.window.name().toStdString() << " " << c.portal;
    }
}

TEST(DesktopColorsTest, ToldOnlyWhenTheAnswerChanges) {
    TDesktopColors d(Env({}), chrome::LightPalette(), false);
    int told = 0;
    QObject::connect(&d, &TDesktopColors::Changed, [&] { ++told; });
    d.TakePortalValue(2); // light, as before
    d.TakePortalValue(1);
    d.TakePortalValue(1);
    // Withdraws the portal's wish, so the light palette decides again. That is the second change;
    // the first was the step from 2 to 1, and the repeated 1 told nothing.
    d.TakePortalValue(0);
    EXPECT_EQ(told, 2);
}

TEST(ChromeTest, ColoursTurnOnlyInTheDarkSchemeAndKeepTheirOrder) {
    // The scheme is shared by the whole process, so the test sets its starting point itself and
    // goes back to light before the end.
    chrome::SetScheme(chrome::LightPalette());
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_FALSE(chrome::Dark());
    EXPECT_EQ(chrome::Color(silver), silver);
    chrome::SetScheme(chrome::DarkPalette());
    EXPECT_TRUE(chrome::Dark());
    EXPECT_LT(chrome::Color(silver).lightness(), 100);
    // The order of lightness is turned round: what was black ends up lighter than what was white,
    // so dark text on a light ground becomes light text on a dark one.
    EXPECT_GT(chrome::Color(QColor(Qt::black)).lightness(), chrome::Color(QColor(Qt::white)).lightness());
    // A hue stays recognisable: a pale yellow becomes a dark yellow, not a grey.
    const QColor yellow = chrome::Color(QColor(0xFF, 0xF4, 0xC8));
    // The hue is in degrees, about 48 here; the tolerance leaves room for rounding to 8-bit
    // channels.
    EXPECT_NEAR(yellow.hslHue(), QColor(0xFF, 0xF4, 0xC8).hslHue(), 2);
    EXPECT_GT(yellow.hslSaturation(), 100);
    chrome::SetScheme(chrome::LightPalette());
    // The ratio is (L1 + 0.05) / (L2 + 0.05) over relative luminances: 1.05 / 0.05 = 21 is the
    // largest possible. The grey below has a luminance of about 0.184, which gives 4.48 and just
    // misses the 4.5 asked for further down.
    EXPECT_NEAR(chrome::Contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(chrome::Contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

// Gives the main form a settings file in a temporary directory, so that choices made here do not
// reach the user's own settings, and measures the contrast of the texts it shows.
class ColorSchemeTest : public AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppTest::SetUp();
        form->UseUserSettings(NewSettings());
    }
    // The scheme outlives the form, so it is set back for whichever test runs next in this
    // process.
    void TearDown() override {
        AppTest::TearDown();
        chrome::SetScheme(chrome::LightPalette());
    }
    // Every call opens another object on the same file. QSettings objects of one process see each
    // other's changes at once, so a test can read what the form has just stored.
    std::unique_ptr<QSettings> NewSettings() const {
        return std::make_unique<QSettings>(dir.filePath("user.ini"), QSettings::IniFormat);
    }
    QColor RibbonBack() const { return form->Ribbon()->palette().color(QPalette::Window); }

    // The colour a widget's text is drawn on.
    static QColor Behind(const QWidget* w) {
        // Fields that take typing draw their text on Base. A combo box belongs here only when
        // editable; otherwise it is treated like a button below.
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            (qobject_cast<const QComboBox*>(w) && static_cast<const QComboBox*>(w)->isEditable()))
            return w->palette().color(QPalette::Base);
        // Check boxes and radio buttons are QAbstractButtons too, but their text stands on
        // whatever lies behind them, so they go on to the walk through the parents.
        const bool plainButton = qobject_cast<const QAbstractButton*>(w) &&
                                 !qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w);
        if (qobject_cast<const QComboBox*>(w) || plainButton)
            return w->palette().color(QPalette::Button);
        if (auto* h = qobject_cast<const THoverButton*>(w); h && h->CurrentColor().isValid())
            return chrome::Color(h->CurrentColor());
        // Starts at the widget itself and goes outwards; the nearest surface that paints a colour
        // wins. At each level a coloured sibling that covers the widget is tried before the
        // widget's own filled background.
        for (const QWidget* p = w; p; p = p->parentWidget()) {
            if (auto* rect = qobject_cast<const TColorRect*>(p))
                return rect->Shown();
            // A coloured rectangle laid under it (the status field, an option's frame).
            if (const QWidget* up = p->parentWidget())
                for (const QObject* o : up->children())
                    if (auto* rect = qobject_cast<const TColorRect*>(o);
                        rect && rect != p && rect->isVisible() && rect->geometry().contains(p->geometry()))
                        return rect->Shown();
            // A window always has a background, so the walk ends there at the latest.
            if (p->autoFillBackground() || p->isWindow())
                return p->palette().color(p->backgroundRole());
        }
        return {};
    }

    // Gives the text a user would see, which is the placeholder while a line edit is empty. Other
    // widget types give an empty string, and PoorContrasts then passes over them.
    static QString TextOf(const QWidget* w) {
        if (auto* l = qobject_cast<const QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            return b->text();
        if (auto* r = qobject_cast<const TRibbonButton*>(w))
            return r->Caption();
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            return e->text().isEmpty() ? e->placeholderText() : e->text();
        if (auto* c = qobject_cast<const QComboBox*>(w))
            return c->currentText();
        if (auto* g = qobject_cast<const QGroupBox*>(w))
            return g->title();
        return {};
    }

    // Every visible, enabled text of the window outside the sheets, with its contrast below
    // 4.5:1 (the common rule for normal text).
    std::vector<std::string> PoorContrasts(const QString& where) {
        std::vector<std::string> poor;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the widget would show if the form did, so hidden pages drop
            // out without the form having to be on screen.
            if (!w->isVisibleTo(form.get()) || !w->isEnabled() || TextOf(w).trimmed().isEmpty())
                continue;
            // Sheets keep the project's colours in either scheme, so their contrast is not the
            // program's to guarantee.
            bool onSheet = false;
            for (QWidget* p = w; p && !onSheet; p = p->parentWidget())
                onSheet = qobject_cast<TSheet*>(p) != nullptr;
            if (onSheet)
                continue;
            // Counted before measuring, so the caller can tell a good result from one where hardly
            // any text was found.
            ++checked;
            const QColor text = w->palette().color(w->foregroundRole());
            const QColor back = Behind(w);
            const double ratio = chrome::Contrast(text, back);
            if (ratio < 4.5)
                poor.push_back(where.toStdString() + ": " + w->metaObject()->className() + " \"" +
                               TextOf(w).left(30).toStdString() + "\" " + text.name().toStdString() + " on " +
                               back.name().toStdString() + " = " + std::to_string(ratio));
        }
        return poor;
    }

    // Every page, with an instrument's properties and each kind of port's settings.
    std::vector<std::string> PoorContrastsEverywhere() {
        std::vector<std::string> poor;
        // Pending events are handled first, so that layout and palette changes from the last click
        // are in place before colours and positions are read.
        const auto add = [&](const QString& where) {
            QCoreApplication::processEvents();
            for (std::string& s : PoorContrasts(where))
                poor.push_back(std::move(s));
        };
        ClickTab(TSheetSelect::kRun);
        add("run");
        ClickTab(TSheetSelect::kEdit);
        QMenu* menu = form->CategoryMenu(0);
        // The first entry puts an instrument on the current sheet. It is appended, which is why
        // back() finds it below.
        menu->actions().first()->trigger();
        // CategoryMenu hands the menu over to the caller, who has to delete it.
        delete menu;
        form->ShowProperties(form->RunPage()->CurrentSheet()->Instruments().back());
        add("edit");
        ClickTab(TSheetSelect::kConsole);
        add("console");
        ClickTab(TSheetSelect::kTerminal);
        add("terminal");
        ClickTab(TSheetSelect::kInterface);
        // Each kind of port brings its own settings, so every button is clicked and measured in
        // turn.
        for (const TPortKind* kind : TPortKinds::All()) {
            QTest::mouseClick(form->Ribbon()->PortButton(kind->section), Qt::LeftButton);
            add("interface " + QString::fromUtf8(kind->section.data(), qsizetype(kind->section.size())));
        }
        return poor;
    }

    QTemporaryDir dir;
    // Runs on over all calls and is never reset; a single pass is the difference between two
    // readings.
    int checked = 0; // texts looked at
};

TEST_F(ColorSchemeTest, MenuChoosesTheSchemeAndTheNextStartKeepsIt) {
    const QColor lightRibbon = RibbonBack();
    EXPECT_EQ(lightRibbon, TRibbon::kPageColor);
    EXPECT_TRUE(form->SchemeAction(TSchemeChoice::Desktop)->isChecked());

    // Triggers the menu entry instead of calling ChooseScheme, so that the menu's connection and
    // the storing of the choice are tested as well.
    form->SchemeAction(TSchemeChoice::Dark)->trigger();
    EXPECT_TRUE(chrome::Dark());
    EXPECT_LT(RibbonBack().lightness(), 100);
    EXPECT_GT(form->Ribbon()->palette().color(QPalette::WindowText).lightness(), 200);
    EXPECT_EQ(NewSettings()->value(TMainForm::kSchemeKey).toString(), "dark");

    // A window started with these settings is dark at once.
    form.reset();
    // The old form left the process dark. Without this step the check below would pass even if the
    // new form ignored its settings.
    chrome::SetScheme(chrome::LightPalette());
    form = std::make_unique<TMainForm>();
    form->UseUserSettings(NewSettings());
    EXPECT_TRUE(chrome::Dark());
    EXPECT_TRUE(form->SchemeAction(TSchemeChoice::Dark)->isChecked());

    form->SchemeAction(TSchemeChoice::Light)->trigger();
    EXPECT_FALSE(chrome::Dark());
    EXPECT_EQ(RibbonBack(), lightRibbon);
    EXPECT_EQ(NewSettings()->value(TMainForm::kSchemeKey).toString(), "light");
}

TEST_F(ColorSchemeTest, DesktopSchemeFollowsTheDesktopUnlessAChoiceWasMade) {
    auto desktop = std::make_unique<TDesktopColors>(Env({}), chrome::LightPalette(), false);
    // The form takes ownership below; this pointer stays usable only as long as the form keeps the
    // object.
    TDesktopColors* d = desktop.get();
    form->FollowDesktop(std::move(desktop));
    EXPECT_FALSE(chrome::Dark());
    d->TakePortalValue(1);
    EXPECT_TRUE(chrome::Dark());
    d->TakePortalValue(2);
    EXPECT_FALSE(chrome::Dark());

    form->ChooseScheme(TSchemeChoice::Light);
    // With a fixed choice the desktop's answer is remembered but not applied; going back to
    // Desktop then turns the window dark without a new portal value.
    d->TakePortalValue(1);
    EXPECT_FALSE(chrome::Dark());
    form->ChooseScheme(TSchemeChoice::Desktop);
    EXPECT_TRUE(chrome::Dark());
}

TEST_F(ColorSchemeTest, SheetsKeepTheProjectsColoursInTheDarkScheme) {
    QMenu* menu = form->CategoryMenu(0);
    menu->actions().first()->trigger();
    delete menu;
    TPXElement* instrument = form->RunPage()->CurrentSheet()->Instruments().back();
    // Palette and picture are both taken while the scheme is still light, as the reference for the
    // dark one.
    const QPalette before = instrument->palette();
    const QImage picture = instrument->grab().toImage();

    form->ChooseScheme(TSchemeChoice::Dark);
    // If the scheme had not turned, the comparisons below would hold without proving anything.
    ASSERT_TRUE(chrome::Dark());
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                     QPalette::Button, QPalette::ButtonText})
        EXPECT_EQ(instrument->palette().color(role), before.color(role)) << role;
    // Compares the pixels as well, since an instrument may paint colours that do not come from its
    // palette.
    EXPECT_EQ(instrument->grab().toImage(), picture);
}

TEST_F(ColorSchemeTest, EveryBuiltInTextReadsWellInBothSchemes) {
    form->ChooseScheme(TSchemeChoice::Light);
    std::vector<std::string> poor = PoorContrastsEverywhere();
    // The counter goes on through the dark pass, so this reading is needed to tell the two passes
    // apart.
    const int inLight = checked;
    form->ChooseScheme(TSchemeChoice::Dark);
    for (std::string& s : PoorContrastsEverywhere())
        poor.push_back("dark " + s);
    // Each page with its ribbon, a property listing and five settings pages: well over a hundred.
    EXPECT_GT(inLight, 150);
    EXPECT_GT(checked - inLight, 150);
    // Reported one by one at the end, so a single run names every poor text in both schemes.
    for (const std::string& s : poor)
        ADD_FAILURE() << s;
}

TEST_F(ColorSchemeTest, PicturesAreDrawnAnewForTheScheme) {
    TIconButton* extras = form->ExtrasButton();
    // Converted to QImage because that type compares pixel by pixel, which QPixmap does not offer.
    const QImage light = extras->Picture().toImage();
    form->ChooseScheme(TSchemeChoice::Dark);
    const QImage dark = extras->Picture().toImage();
    EXPECT_NE(light, dark);
    form->ChooseScheme(TSchemeChoice::Light);
    // Returning to light must give exactly the first picture: each drawing starts afresh, and
    // nothing of the dark version carries over.
    EXPECT_EQ(extras->Picture().toImage(), light);
}

} // namespace
