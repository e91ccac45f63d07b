// Languages: reading PO texts, switching the whole main window between German, English and
// Chinese, the command line's language, Qt's own texts and a missing or broken PO text.
#include "gui/app_fixture.h"

#include "app/app_texts.h"
#include "app/interface_sheet.h"
#include "app/language.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/tab_bar.h"
#include "app/view_mode.h"
#include "document/project_files.h"
#include "instruments/remote_label/remote_label.h"
#include "instruments/switch_bar/switch_bar.h"
#include "panel/edit/property_editor.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/po_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "panel/texts.h"
#include "ports/serial/serial_kind.h"
#include "protocol/com_port.h"
#include "protocol/serial_devices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolTip>
#include <map>
#include <set>

namespace {

// Each text built here begins with the header entry, an empty msgid whose msgstr names the
// language "en". A case that has to lack the header must therefore build its bytes itself, as "no
// header" does in RefusesMalformedTexts.
QByteArray Po(const char* entries) {
    return QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\"Content-Type: text/plain; "
                      "charset=UTF-8\\n\"\n\n") +
           entries;
}

// Checks with EXPECT because gtest's fatal ASSERT needs a function returning void. After a failure
// the caller gets an empty TPoText and carries on, so a caller that loops over or compares keys
// needs a check of its own that there are any.
TPoText EmbeddedPo(const char* code) {
    QFile f(QString(TLanguage::kPoResources) + "Panelyx." + code);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << code;
    std::optional<TPoText> po = ParsePoText(f.readAll());
    EXPECT_TRUE(po.has_value()) << code;
    return po.value_or(TPoText{});
}

// Every text a user can read in widget and below it: captions, titles, items, hints, menus.
QStringList VisibleTexts(QWidget* root) {
    // The list follows the order of the widget tree, root first. Two calls over the same widgets
    // can thus be compared index by index, which GermanAfterEnglishRestoresEveryText relies on.
    QStringList out;
    auto widget = [&out](QWidget* w) {
        out << w->toolTip();
        if (w->isWindow())
            out << w->windowTitle();
        // The casts form one else-if chain, so a widget adds the texts of the first class that
        // matches. A new widget class that derives from one of these needs its branch before that
        // base, or it is never reached.
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            out << g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // All items are read, not just the selected one, since an entry left in the old
            // language would otherwise show up only when the user opens the list.
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            out << t->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            out << t->toPlainText();
        else if (auto* r = qobject_cast<TRibbonButton*>(w))
            out << r->Caption();
        else if (auto* e = qobject_cast<TTabElement*>(w))
            out << e->Caption();
        else if (auto* m = qobject_cast<QMenu*>(w)) {
            // Actions are no widgets, so the search for child widgets below does not meet them;
            // the menu has to hand them over itself.
            out << m->title();
            for (QAction* a : m->actions())
                out << a->text() << a->toolTip();
        }
    };
    // findChildren() does not return the object it is called on, so the root is read separately.
    widget(root);
    // The search is recursive and takes hidden widgets too, so the texts of pages not shown at the
    // moment are in the list as well.
    for (QWidget* w : root->findChildren<QWidget*>())
        widget(w);
    // Most widgets have no tooltip, and Qt counts an empty string equal to a null one, so this
    // drops both. The length of the list therefore depends on which texts are filled: compare the
    // sizes before comparing two lists by index.
    out.removeAll(QString());
    return out;
}

// The text catalog is reached through static functions and is shared by the whole process, so a
// language chosen in one test would still hold in the next window. This fixture adds the clearing
// to what AppTest does.
class LanguageTest : public AppTest {
protected:
    void TearDown() override {
        // Later tests expect the built-in texts.
        TTextCatalog::Clear();
        AppTest::TearDown();
    }

    // German texts (msgid) whose English translation differs, with that translation.
    static std::map<QString, QString> GermanWithOtherEnglish() {
        // The English file alone is enough: its msgid is the German text and its msgstr the
        // English one, both stored under the same key.
        const TPoText en = EmbeddedPo("en");
        std::map<QString, QString> out;
        for (auto it = en.byKey.cbegin(); it != en.byKey.cend(); ++it) {
            const QString german = en.msgidByKey.value(it.key());
            // A text that reads the same in both languages is left out, because finding it in an
            // English window proves nothing. When two keys share one German text, emplace() keeps
            // the first translation; that matters just for the failure message, as the search goes
            // by the German text.
            if (german != it.value())
                out.emplace(german, it.value());
        }
        return out;
    }

    // Every instrument class placed once on the current sheet.
    std::vector<TPXElement*> OneOfEachClass() {
        std::vector<TPXElement*> out;
        // Goes through the registry instead of a list of names, so a newly registered class is
        // covered by the language tests without a change here.
        for (const TInstrumentClass& c : TInstrumentClasses::All())
            out.push_back(c.factory(form->RunPage()->CurrentSheet()));
        return out;
    }

    // Triggers the menu's own action, so the tests take the same way as a user's click. The index
    // is the menu position: 0 is German, 1 English, 2 Chinese.
    void Choose(int language) { form->LanguageAction(language)->trigger(); }
};

} // namespace

// The entries name their key in three ways: the first by reference and context alike, the second
// by context alone, the third by reference alone. The third also spreads both strings over several
// lines and uses escapes.
TEST(PoText, ReadsKeysFromReferenceOrContext) {
    std::optional<TPoText> po = ParsePoText(Po("#: ulangstrings.stabrun\n"
                                               "msgctxt \"ulangstrings.stabrun\"\n"
                                               "msgid \"Ausführen\"\n"
                                               "msgstr \"Run\"\n"
                                               "\n"
                                               "msgctxt \"uterminal.sterdiscon\"\n"
                                               "msgid \"Getrennt\"\n"
                                               "msgstr \"Disconnected\"\n"
                                               "\n"
                                               "#: ulangstrings.shelpcons\n"
                                               "msgid \"\"\n"
                                               "\"Zeile 1\\n\"\n"
                                               "\"Zeile \\\"2\\\"\\t\\\\n\"\n"
                                               "msgstr \"\"\n"
                                               "\"Line 1\\n\"\n"
                                               "\"Line \\\"2\\\"\\t\\\\n\"\n"));
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(po);
    EXPECT_EQ(po->language, "en");
    EXPECT_EQ(po->byKey.value("ulangstrings.stabrun"), "Run");
    EXPECT_EQ(po->msgidByKey.value("ulangstrings.stabrun"), "Ausführen");
    EXPECT_EQ(po->byKey.value("uterminal.sterdiscon"), "Disconnected");
    // Two layers of escapes meet here. The source's \\\\n reaches the parser as two backslashes
    // and an n, and has to come out as one backslash and an n, not as a line break. The \\n before
    // it reaches the parser as \n and does become a line break.
    EXPECT_EQ(po->byKey.value("ulangstrings.shelpcons"), "Line 1\nLine \"2\"\t\\n");
    EXPECT_EQ(po->msgidByKey.value("ulangstrings.shelpcons"), "Zeile 1\nZeile \"2\"\t\\n");
    // Three and not four: the header has no key and does not count, and the entry that names its
    // key twice counts once.
    EXPECT_EQ(po->byKey.size(), 3);
}

TEST(PoText, LeavesOutUntranslatedFuzzyAndKeylessEntries) {
    // The four entries are an empty msgstr, one flagged fuzzy, one with a plain comment but
    // neither reference nor context, and a good one. The first three are well formed, so the
    // parser skips them and still accepts the text, unlike the cases of the next test.
    std::optional<TPoText> po =
        ParsePoText(Po("#: a.empty\nmsgid \"Leer\"\nmsgstr \"\"\n\n"
                       "#: a.fuzzy\n#, fuzzy\nmsgid \"Unsicher\"\nmsgstr \"Unsure\"\n\n"
                       "# a comment only\nmsgid \"Ohne Schlüssel\"\nmsgstr \"No key\"\n\n"
                       "#: a.good\nmsgid \"Gut\"\nmsgstr \"Good\"\n"));
    ASSERT_TRUE(po);
    // Comparing the whole key list shows in one step that the good entry is there and that nothing
    // else is.
    EXPECT_EQ(po->byKey.keys(), QStringList{"a.good"});
}

TEST(PoText, RefusesMalformedTexts) {
    // Apart from "no header" and "empty", each case goes through Po(), so its header is in order
    // and the entry itself is the reason for the refusal. In "msgid without msgstr" a complete
    // entry follows, so the gap has to be noticed when the next entry begins and not just at the
    // end of the text.
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"unterminated string", Po("#: a.b\nmsgid \"Gut\nmsgstr \"Good\"\n")},
        {"unescaped inner quote", Po("#: a.b\nmsgid \"G\"ut\"\nmsgstr \"Good\"\n")},
        {"unknown escape", Po("#: a.b\nmsgid \"Gut\\q\"\nmsgstr \"Good\"\n")},
        {"msgstr without msgid", Po("#: a.b\nmsgstr \"Good\"\n")},
        {"msgid without msgstr", Po("#: a.b\nmsgid \"Gut\"\n\n#: a.c\nmsgid \"X\"\nmsgstr \"Y\"\n")},
        {"continuation without field", Po("#: a.b\n\"Good\"\n")},
        {"unknown keyword", Po("#: a.b\nmsgid \"Gut\"\nmsgstr[0] \"Good\"\n")},
        {"no header", QByteArray("#: a.b\nmsgid \"Gut\"\nmsgstr \"Good\"\n")},
        {"invalid UTF-8", Po("#: a.b\nmsgid \"Gut\"\nmsgstr \"\xff\xfe\"\n")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParsePoText(c.data).has_value()) << c.name;
}

TEST(PoText, EmbeddedTextsHoldTheSameKeysAndTheirLanguage) {
    const TPoText de = EmbeddedPo("de");
    const TPoText en = EmbeddedPo("en");
    const TPoText zh = EmbeddedPo("zh");
    EXPECT_EQ(de.language, "de");
    EXPECT_EQ(en.language, "en");
    EXPECT_EQ(zh.language, "zh");
    // Fatal and with a lower bound, because EmbeddedPo() returns an empty text when it fails.
    // Three empty texts would have equal key sets, and the loop below would run zero times and
    // pass.
    ASSERT_GT(de.byKey.size(), 300);
    // Sets are compared, so the order of the entries in the files is free. As the parser leaves
    // out untranslated and fuzzy entries, a key not yet translated in one language shows up here
    // as a difference.
    EXPECT_EQ(QSet<QString>(en.byKey.keyBegin(), en.byKey.keyEnd()),
              QSet<QString>(de.byKey.keyBegin(), de.byKey.keyEnd()));
    EXPECT_EQ(QSet<QString>(zh.byKey.keyBegin(), zh.byKey.keyEnd()),
              QSet<QString>(de.byKey.keyBegin(), de.byKey.keyEnd()));
    // The German file repeats the built-in texts, and all three agree on them.
    for (auto it = de.byKey.cbegin(); it != de.byKey.cend(); ++it) {
        EXPECT_EQ(it.value(), de.msgidByKey.value(it.key())) << it.key().toStdString();
        // GermanWithOtherEnglish() takes the msgid of the English file for the German text on
        // screen. That holds as long as this comparison does.
        EXPECT_EQ(en.msgidByKey.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(zh.msgidByKey.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(LanguageTest, StartsWithTheBuiltInTextsAndEnablesTheMenu) {
    // Before any choice Current() gives "nn" and not "de", although the texts are German: built-in
    // texts with an empty catalog are another state than a loaded German file.
    EXPECT_EQ(form->Language().Current(), "nn");
    EXPECT_TRUE(TTextCatalog::Empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form->LanguageAction(i)->isEnabled()) << i;
    EXPECT_EQ(form->PageBar()->Tab(0)->Caption(), "Ausführen");
}

TEST_F(LanguageTest, EnglishReachesRibbonStatusPagesAndTheRunPage) {
    // The second start-up step fills the about box.
    QTRY_VERIFY(form->SecondInitDone());
    ClickTab(1);
    // Placed before the switch: its name stays (project data), its hint follows.
    TPXElement* clock = TInstrumentClasses::Find("PXCLOCK")->factory(form->RunPage()->CurrentSheet());
    Choose(1);
    EXPECT_EQ(form->Language().Current(), "en");
    EXPECT_EQ(form->PageBar()->Tab(0)->Caption(), "Run");
    EXPECT_EQ(form->StatusLabel()->text(), "Disconnected");
    EXPECT_EQ(form->Ribbon()->run.connect->Caption(), "Connect");
    EXPECT_EQ(form->ExtrasMenu()->actions()[0]->text(), "Sprache / Language / 语言");
    // The clock placed above is an edit, recorded before the switch: the title marks it.
    EXPECT_EQ(form->windowTitle(), "*Panelyx");
    EXPECT_EQ(clock->Denom(), "Taktausgabe");
    // The hint may sit on any widget inside the instrument, so the tooltips of all its children
    // are gathered and one match is enough.
    QStringList clockHints;
    for (QWidget* w : clock->findChildren<QWidget*>())
        clockHints << w->toolTip();
    EXPECT_TRUE(clockHints.contains("Clock output"));
    // Texts the modules read from their own tables follow as well.
    EXPECT_EQ(TInstrumentClasses::Find("PXBUTTON")->caption(), "Button");
    // Following the language must not open the property panel.
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());
    // The clock rightly keeps its German name, so it is removed before the window is searched for
    // German texts.
    delete clock;

    // Instruments placed now take their default texts in English.
    std::vector<TPXElement*> instruments = OneOfEachClass();
    const std::map<QString, QString> german = GermanWithOtherEnglish();
    // Looks up whole texts. "Verbinden" is found, but "Verbinden (F5)" would not be unless the
    // catalog held it in that form, so texts put together from parts need a test of their own,
    // such as the one on full-screen tooltips.
    auto expectNoGerman = [&german](const QStringList& texts, const std::string& where) {
        for (const QString& t : texts) {
            auto it = german.find(t);
            EXPECT_TRUE(it == german.end())
                << where << ": \"" << t.toStdString() << "\" is still German (English: \""
                << (it == german.end() ? "" : it->second.toStdString()) << "\")";
        }
    };
    QStringList texts = VisibleTexts(form.get());
    // A category menu is made on request and belongs to the caller. It is therefore read
    // separately from the window and deleted here.
    for (int i = 0; i < 6; ++i) {
        QMenu* menu = form->CategoryMenu(i);
        texts << VisibleTexts(menu);
        delete menu;
    }
    expectNoGerman(texts, "main window");
    // An open listing of every instrument class, sub-pages included.
    for (TPXElement* e : instruments) {
        // The editor lists one element at a time, so each instrument has to be shown before the
        // panel is read; the class tag tells in a failure whose listing it was.
        form->PropertyEditor().ShowElement(e);
        expectNoGerman(VisibleTexts(form->PropertiesPanel()), e->ClassTag());
    }
}

TEST_F(LanguageTest, GermanAfterEnglishRestoresEveryText) {
    QTRY_VERIFY(form->SecondInitDone());
    ClickTab(1);
    // Placed while the built-in German texts are in force, so their default texts belong to the
    // state that has to come back at the end.
    std::vector<TPXElement*> instruments = OneOfEachClass();
    auto snapshot = [&] {
        QStringList texts = VisibleTexts(form.get());
        for (TPXElement* e : instruments) {
            form->PropertyEditor().ShowElement(e);
            texts << VisibleTexts(form->PropertiesPanel());
        }
        // Leaves the editor without an element, so that the next snapshot does not begin with the
        // last listing still open.
        form->PropertyEditor().Clear();
        return texts;
    };
    // Placing them is an edit; recorded now, the title marks it in every snapshot.
    form->ProjectFiles()->History().Capture();
    snapshot(); // builds every listing, so each snapshot walks the same widgets
    const QStringList builtIn = snapshot();
    Choose(1);
    const QStringList english = snapshot();
    // Without this check a switch that changes nothing at all would pass the comparison at the
    // end.
    EXPECT_NE(english, builtIn);
    // This loads the German file and does not return to the empty catalog, so the comparison below
    // sets loaded texts against built-in ones.
    Choose(0);
    EXPECT_EQ(form->Language().Current(), "de");
    const QStringList german = snapshot();
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(german.size(), builtIn.size());
    for (qsizetype i = 0; i < german.size(); ++i)
        EXPECT_EQ(german[i].toStdString(), builtIn[i].toStdString()) << i;
}

// The language entry is found in any language, and it ticks the language in force.
TEST_F(LanguageTest, TheLanguageMenuReadsInEveryLanguageAndTicksTheCurrentOne) {
    // The action is fetched once and read again after each switch, so a switch must change the
    // texts of the existing menu entry rather than replace the entry.
    const QAction* menu = form->ExtrasMenu()->actions()[0];
    // Collects all ticked entries instead of returning the first, so two ticks at once fail the
    // comparison too.
    auto ticked = [this] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            if (form->LanguageAction(i)->isChecked())
                out.push_back(i);
        return out;
    };
    // The built-in texts are German.
    EXPECT_EQ(ticked(), std::vector<int>{0});
    // German is ticked at the start, so it comes last: in this order each step is a real change.
    for (int language : {1, 2, 0}) {
        Choose(language);
        EXPECT_EQ(menu->text(), "Sprache / Language / 语言") << language;
        EXPECT_EQ(ticked(), std::vector<int>{language});
    }
}

// What is made now speaks the language of the moment: the first sheet (while nobody named it),
// the next sheet, a new switch bar. A switch is no edit: the project stays unmodified.
TEST_F(LanguageTest, NewObjectsTakeTheirDefaultsInTheLanguage) {
    const struct {
        int language;
        QString first, second, off, on;
    } cases[] = {
        {1, "Sheet 1", "Sheet 2", "Off", "On"},
        {2, "工作表 1", "工作表 2", "关", "开"},
        {0, "Blatt 1", "Blatt 2", "Aus", "Ein"},
    };
    TRunSheet* run = form->RunPage();
    TProjectHistory& history = form->ProjectFiles()->History();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Choose(c.language);
        // Holds in the second and third round because New() at the end of the round before has
        // dropped the added sheet and switch bar, which are edits.
        EXPECT_FALSE(history.Modified());
        EXPECT_EQ(run->TabBar()->Caption(0), c.first);
        run->AppendSheet();
        EXPECT_EQ(run->TabBar()->Caption(1), c.second);
        // The factory's result is cast down without a check, which is right here because it is the
        // factory of this very class.
        auto* bar = static_cast<TPXSwitch*>(TPXSwitch::Factory(run->CurrentSheet()));
        EXPECT_EQ(bar->Element(0)->Caption(), c.off);
        EXPECT_EQ(bar->Element(1)->Caption(), c.on);
        // The new project has to name its first sheet in the language already in force, without a
        // further switch. It also gives the next round a first sheet that nobody has named.
        form->ProjectFiles()->FileHandling().New();
        EXPECT_EQ(run->TabBar()->Caption(0), c.first);
    }
    // A name the user gave stays in every language.
    run->TabBar()->SetCaption(0, "Pumpen");
    // German is in force after the last case, so this is a real switch, and "Pumpen" is not the
    // default name that would be replaced.
    Choose(1);
    EXPECT_EQ(run->TabBar()->Caption(0), "Pumpen");
}

TEST_F(LanguageTest, ANewSerialPortNamesADeviceOfThisSystem) {
    // With no device present a fixed name is used. In the last case "/dev/ttyS0" is expected, the
    // first of the list, even though the fixed name is present as well.
    const struct {
        std::vector<std::string> present;
        std::string device;
    } cases[] = {
        {{}, "/dev/ttyACM0"},
        {{"/dev/ttyACM1"}, "/dev/ttyACM1"},
        {{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"}, "/dev/ttyS0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewSerialDevice(c.present), c.device) << c.present.size();
    Choose(1);
    auto* port = dynamic_cast<TComPort*>(form->Interface()->AddPort(SerialPortKind()));
    ASSERT_NE(port, nullptr);
    // The expected name is worked out from the devices found while the test runs, since these
    // differ from machine to machine.
    EXPECT_EQ(port->device, NewSerialDevice(SerialDeviceNames()));
}

// Without -lang= the window starts in the language last chosen in its menu, else in the
// desktop's; the choice is the user's, kept in the user's settings.
TEST_F(LanguageTest, StartsInTheLanguageChosenBeforeElseInTheDesktops) {
    // The settings live in a temporary folder, so the test neither reads nor changes those of the
    // user who runs it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("user.ini");
    // Answers for LANG and gives nothing for any other variable, so the language settings of the
    // machine running the test cannot decide the outcome.
    const TEnvironment english = [](const char* name) {
        return qstrcmp(name, "LANG") == 0 ? QByteArray("en_GB.UTF-8") : QByteArray();
    };
    // Settings and environment are handed over right after construction, before the event loop
    // runs, since the second start-up step is finished from that loop. Waiting for it before
    // returning lets the callers check a window that is fully started.
    auto start = [&file](const TEnvironment& environment) {
        auto window = std::make_unique<TMainForm>();
        window->Terminal().Ports().Clear();
        window->ProjectFiles()->History().Restart();
        window->UseUserSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
        window->UseEnvironment(environment);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window->SecondInitDone(); }, 5000));
        return window;
    };
    {
        const std::unique_ptr<TMainForm> window = start(english);
        EXPECT_EQ(window->Language().Current(), "en");
        EXPECT_TRUE(window->LanguageAction(1)->isChecked());
        EXPECT_EQ(window->RunPage()->TabBar()->Caption(0), "Sheet 1");
        // Starting in a language changes nothing in the project.
        EXPECT_FALSE(window->ProjectFiles()->History().Modified());
        EXPECT_EQ(window->windowTitle(), "Panelyx");
        // The choice is the last act in this block. The window is destroyed at its end, so what is
        // read afterwards comes from the file and not from a living window.
        window->LanguageAction(2)->trigger();
    }
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(TMainForm::kLanguageKey).toString(), "zh");
    // The desktop still says English here, so "zh" shows that the stored choice goes before the
    // desktop's language.
    const std::unique_ptr<TMainForm> window = start(english);
    EXPECT_EQ(window->Language().Current(), "zh");
    EXPECT_TRUE(window->LanguageAction(2)->isChecked());
    EXPECT_EQ(window->RunPage()->TabBar()->Caption(0), "工作表 1");
}

// The icons of the full-screen bar say what they do when the mouse rests on them.
TEST_F(LanguageTest, FullScreenIconsHaveTooltipsInEachLanguage) {
    const struct {
        int language;
        QStringList tips;
    } cases[] = {
        {0, {"Verbinden (F5)", "Trennen (Shift+F5)", "Vollbild verlassen (Esc)", "Programm beenden"}},
        {1, {"Connect (F5)", "Disconnect (Shift+F5)", "Leave full screen (Esc)", "Quit program"}},
        {2, {"连接 (F5)", "断开 (Shift+F5)", "退出全屏 (Esc)", "退出程序"}},
    };
    // Entered once, before the loop, so the bar stays open during the switches and its tooltips
    // have to follow in place.
    form->ViewMode().EnterFullScreen();
    for (const auto& c : cases) {
        Choose(c.language);
        for (int i = 0; i < int(c.tips.size()); ++i) {
            QWidget* button = form->FullScreenButton(i);
            ASSERT_TRUE(button->isVisible());
            // The mouse rests on whatever lies on top there: the icon, not a widget over it.
            const QPoint global = button->mapToGlobal(button->rect().center());
            QWidget* under = form->childAt(form->mapFromGlobal(global));
            ASSERT_EQ(under, button) << i;
            // Sent directly, so the test need not wait for the hover delay. sendEvent() returns
            // after the event has been handled, which is why the tooltip can be read in the next
            // line.
            QHelpEvent hover(QEvent::ToolTip, under->mapFromGlobal(global), global);
            QApplication::sendEvent(under, &hover);
            EXPECT_EQ(QToolTip::text(), c.tips[i]) << c.language << " " << i;
        }
    }
    // The tooltip belongs to the application and not to the window, so it would otherwise stay for
    // later tests.
    QToolTip::hideText();
    form->ViewMode().LeaveFullScreen();
}

TEST_F(LanguageTest, RemoteLabelPlaceholderFollowsButReceivedTextStays) {
    TSheet* sheet = form->RunPage()->CurrentSheet();
    auto* waiting = static_cast<TPXRemoteLabel*>(TPXRemoteLabel::Factory(sheet));
    auto* received = static_cast<TPXRemoteLabel*>(TPXRemoteLabel::Factory(sheet));
    received->SetValueStr("Hallo");
    // Storing the value and showing it are two steps; without this one the label could still hold
    // its placeholder.
    received->UpdateDisplay();
    ASSERT_EQ(waiting->Label()->text(), "leer");
    Choose(1);
    EXPECT_EQ(waiting->Label()->text(), "empty");
    EXPECT_EQ(received->Label()->text(), "Hallo");
    // The label was made under German texts, yet the reset shows "empty": the placeholder is taken
    // from the language of the moment, not from the time the label was made.
    received->ResetValue();
    EXPECT_EQ(received->Label()->text(), "empty");
    Choose(0);
    EXPECT_EQ(waiting->Label()->text(), "leer");
    EXPECT_EQ(received->Label()->text(), "leer");
}

TEST_F(LanguageTest, ChineseFromTheCommandLine) {
    // Takes the way of a program start with this argument, not the menu's.
    form->ProjectFiles()->ApplyCommandLine({"-lang=zh"}, form->CommandLineHost());
    EXPECT_EQ(form->Language().Current(), "zh");
    // The order is that of the tabs: run, edit, console, terminal, interface.
    const QString tabs[5] = {"运行", "编辑", "控制台", "终端", "接口"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->PageBar()->Tab(i)->Caption(), tabs[i]);
    EXPECT_EQ(form->Ribbon()->run.connect->Caption(), "连接");
    EXPECT_EQ(form->StatusLabel()->text(), "已断开");
}

TEST_F(LanguageTest, QtDialogTextsFollowTheLanguage) {
    // Qt's button texts come from Qt's own translations, loaded beside the program's.
    const struct {
        int action;
        const char* cancel;
    } cases[] = {{1, "Cancel"}, {2, "取消"}, {0, "Abbrechen"}};
    for (const auto& c : cases) {
        Choose(c.action);
        // Asks the installed translators for the text directly, so no dialog has to be opened.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel) << c.action;
    }
}

TEST_F(LanguageTest, MissingOrBrokenPoTextLeavesTheTexts) {
    // English is chosen first so that both wrong outcomes can be told from the right one: a
    // cleared catalog would show "Ausführen", a text taken over in part "运行".
    Choose(1);
    ASSERT_EQ(form->PageBar()->Tab(0)->Caption(), "Run");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath("Panelyx.zh"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The closing quote of the msgstr is missing, so the parser refuses the text as a whole.
    broken.write(Po("#: ulangstrings.stabrun\nmsgid \"Ausführen\"\nmsgstr \"运行\n"));
    broken.close();

    int refreshed = 0;
    TLanguage::THost host;
    // This host stands beside the window's own TLanguage. It counts the refreshes and still
    // retranslates the real window, so the captions read below would show any change to the shared
    // catalog.
    host.refreshTexts = [&] {
        ++refreshed;
        form->Retranslate();
    };
    host.poDirectory = dir.path() + "/";
    TLanguage language(std::move(host));
    // "zh" finds the broken file written above, "fr" finds no file at all; both must end the same
    // way.
    for (const char* code : {"zh", "fr"}) {
        EXPECT_FALSE(language.Translate(QString("Panelyx.") + code)) << code;
        language.SetLanguage(code);
        // The code moves on although no text could be loaded, so Current() tells what was asked
        // for and not which texts are showing.
        EXPECT_EQ(language.Current(), code);
        EXPECT_EQ(form->PageBar()->Tab(0)->Caption(), "Run") << code;
        EXPECT_EQ(Tx("uterminal.sterdiscon"), "Disconnected") << code;
    }
    // Two codes with two calls each give two refreshes, so each code refreshes the window once,
    // even when its text fails.
    EXPECT_EQ(refreshed, 2);
}
