// The instrument clipboard: copy and paste through the system clipboard with every setting,
// clipboards the program did not fill, and reading one section from memory.
#include "gui/panel_edit_fixture.h"

#include "codec/entries.h"
#include "codec/file_load.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/copy_paste.h"
#include "panel/sheet_tab_bar.h"
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace {

// Checks copying and pasting by way of the system clipboard, where an instrument travels as the
// section a project file holds for it. SectionOf writes that section from the instrument's entry
// set and is the yardstick for both the clipboard bytes and the pasted copy. SetClipboard plants
// data the program did not copy itself, to show what a paste refuses and which parts of a section
// it takes. A paste acts on the sheet that is current at the time, so the tests choose the sheet
// first.
std::string SectionOf(TPXElement& e) {
    TFLWriter w;
    EXPECT_TRUE(w.WriteSet(*e.entrySet, e));
    return w.Take();
}

// The section without its position line, which a paste replaces by 0,0.
std::string WithoutPosition(const std::string& section) {
    // Goes through the text line by line and keeps each line break with its line, so what remains
    // matches the original byte for byte. A last line without a break runs to the end of the text.
    std::string out;
    size_t start = 0;
    while (start < section.size()) {
        size_t end = section.find('\n', start);
        end = end == std::string::npos ? section.size() : end + 1;
        // Nine characters cover the key and its blank, so a longer key that merely begins with the
        // same letters is kept.
        if (section.compare(start, 9, "position ") != 0)
            out.append(section, start, end - start);
        start = end;
    }
    return out;
}

// An empty format gives a clipboard object that offers no data at all. The clipboard takes
// ownership of the object, so it is not deleted here.
void SetClipboard(const QString& format, const QByteArray& data) {
    auto* mime = new QMimeData;
    if (!format.isEmpty())
        mime->setData(format, data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

class ClipboardTest : public EditTest {
protected:
    // A numeric display with every setting away from its default.
    TPXNumericDisp* Configured() {
        auto* d = Display(130, 70);
        // The quotation marks inside the name and the non-ASCII letters must come through writing
        // and reading unchanged, or the sections of copy and original would differ.
        std::string s = "Füllstand \"B\"";
        d->SetName(s);
        s = "if(#5>2;#5*1,5;0)";
        d->SetSource(s);
        s = "m³";
        d->SetUnit(s);
        int i = 210;
        d->SetWidth(i);
        i = 61;
        d->SetHeight(i);
        bool b = true;
        d->SetShowName(b);
        d->SetShowSource(b);
        d->SetShowUnit(b);
        d->SetFixedDecimal(b);
        i = 3;
        d->SetDecimal(i);
        // The font goes in as text through its entry, which parses name, size, colour and style in
        // one go.
        d->entrySet->Find("font")->Load(*d,
                                        "name=\"DejaVu Serif\" size=18 color=$000000FF style=bold,italic");
        d->SetBackColor(0x00FFEE);
        d->SetFrameColor(0x123456);
        i = 4;
        d->SetFrameWidth(i);
        return d;
    }

    // Searches the whole page at any depth instead of asking the sheet for its list, so an
    // instance that was created but never listed is counted as well.
    int AllInstruments() const { return int(page->findChildren<TPXElement*>().size()); }
};

} // namespace

TEST_F(ClipboardTest, CopyAndPasteCarryEverySetting) {
    auto* d = Configured();
    // The click marks the display, and Ctrl+C works on what is marked.
    Click(Inside(d));
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(TCopyPaste::MimeType(), "application/x-panelyx-CF_PXELEMENT");
    ASSERT_TRUE(mime->hasFormat(TCopyPaste::MimeType()));
    EXPECT_EQ(mime->data(TCopyPaste::MimeType()).toStdString(), SectionOf(*d))
        << "the clipboard holds the instrument's project-file section";

    // Taken after the copy, so the difference later comes from the paste alone.
    const int before = AllInstruments();
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Sheet()->Instruments().size(), 2u);
    auto* copy = dynamic_cast<TPXNumericDisp*>(Sheet()->Instruments().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AllInstruments(), before + 1) << "no instance is left over";
    // The corner is free: the copy is 61 high and covers y 0 to 60, while the original starts at y
    // 70.
    EXPECT_EQ(copy->pos(), QPoint(0, 0));
    // The original stands at 130,70 and the copy at 0,0, so the position line is the one line that
    // may differ.
    EXPECT_EQ(WithoutPosition(SectionOf(*copy)), WithoutPosition(SectionOf(*d)));
    EXPECT_EQ(copy->ValueLabel()->font().family(), "DejaVu Serif");
    EXPECT_EQ(copy->size(), QSize(210, 61));
    ASSERT_NE(Image(copy), nullptr);
    // Lets pending layout and paint events run before the image is compared with the instrument.
    QApplication::processEvents();
    EXPECT_EQ(Image(copy)->geometry(), copy->geometry());
    EXPECT_EQ(Image(copy)->grab().toImage(), copy->grab().toImage()) << "its image shows it";

    // Paste lands on the sheet that is shown; the original's sheet keeps its two.
    page->AppendSheet();
    page->SelectSheet(1);
    Edit().Paste();
    ASSERT_EQ(Sheet()->Instruments().size(), 1u);
    EXPECT_EQ(Sheet()->Instruments()[0]->pos(), QPoint(0, 0));
    EXPECT_EQ(page->Sheets()[0]->Instruments().size(), 2u);
    EXPECT_EQ(Image(Sheet()->Instruments()[0])->Overlay(), Overlay(Sheet()));
}

TEST_F(ClipboardTest, MenusCopyAndPaste) {
    auto* d = Configured();
    // Emptied first, so that the format found below can come from nothing but the menu entry.
    QGuiApplication::clipboard()->clear();
    Click(Inside(d), Qt::RightButton);
    QList<QAction*> items = Edit().InstrumentMenu()->actions();
    items[3]->trigger(); // Kopieren
    Edit().InstrumentMenu()->hide();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(TCopyPaste::MimeType()));
    items[4]->trigger(); // Einfügen
    // The sheet menu's paste adds a third instrument to the original and the copy made by the
    // instrument menu.
    Edit().SheetMenu()->actions()[0]->trigger();
    EXPECT_EQ(Sheet()->Instruments().size(), 3u);

    // Ctrl+C without marks copies nothing and leaves the key to others.
    Edit().ClearMarks();
    QGuiApplication::clipboard()->clear();
    int seen = 0;
    // Counts the key and returns false, so the hook does not claim it.
    page->keyHook = [&](QKeyEvent*) { return ++seen, false; };
    Key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    // A cleared clipboard may give a null pointer or an object without formats, depending on the
    // platform, so both are accepted.
    EXPECT_TRUE(!after || !after->hasFormat(TCopyPaste::MimeType()));
    EXPECT_GE(seen, 1);
}

TEST_F(ClipboardTest, ForeignClipboardPastesNothing) {
    const QString ours = TCopyPaste::MimeType();
    struct Case {
        QString format;
        QByteArray data;
        const char* what;
    };
    // The first three rows fail by their format, the others by their content in the program's own
    // format. The garbage row passes its length because it begins with a zero byte, where a plain
    // literal would end. Its 13 bytes include the literal's closing zero.
    const Case cases[] = {
        {QString(), QByteArray(), "empty clipboard"},
        {"text/plain", "PXNUMERICDISP\ndenom \"x\"\n", "a section as plain text"},
        {"application/x-other", "PXNUMERICDISP\ndenom \"x\"\n", "another program's format"},
        {ours, "PX", "too short"},
        {ours, "PXSHEET\nname \"Neu\"\n", "a sheet"},
        {ours, "PXGENERAL\nshowCompileState false\n", "the general settings"},
        {ours, "PXCOMPORT\nport \"/dev/ttyS0\"\n", "a port"},
        {ours, "PXNOSUCHTHING\ndenom \"x\"\n", "an unknown class"},
        {ours, QByteArray("\x00\xff\xfe garbage\n", 13), "garbage"},
        {ours, "\nPXNUMERICDISP\n", "no section on the first line"},
    };
    Display(10, 10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetClipboard(k.format, k.data);
        const int before = AllInstruments();
        // Both ways in are tried, the direct call and the key, and neither may leave an instance
        // behind.
        EXPECT_EQ(Edit().Paste(), nullptr);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(AllInstruments(), before);
        // A sheet section is valid in a project file, so this makes sure that pasting one does not
        // add a sheet or a tab.
        EXPECT_EQ(page->SheetCount(), 1);
        EXPECT_EQ(page->TabBar()->Count(), 1);
    }
}

TEST_F(ClipboardTest, PasteTakesOneSectionInAnyKeyOrder) {
    // Keys out of order, an unknown key, and a second section that must not be read.
    SetClipboard(TCopyPaste::MimeType(), "PXREMOTELABEL\r\n"
                                         "framewidth 2\n"
                                         "colour $00FF0000\n"
                                         "denom \"Status\"\n"
                                         "size x=300 y=70\n"
                                         "position x=40 y=50\n"
                                         "PXNUMERICDISP\n"
                                         "denom \"other\"\n");
    const int before = AllInstruments();
    TPXElement* e = Edit().Paste();
    ASSERT_NE(e, nullptr);
    EXPECT_NE(dynamic_cast<TPXRemoteLabel*>(e), nullptr);
    EXPECT_EQ(AllInstruments(), before + 1);
    // "Status" and not "other" shows that reading stopped at the second section header.
    EXPECT_EQ(e->Denom(), "Status");
    EXPECT_EQ(e->FrameWidth(), 2);
    // The size comes from the section, but its position 40,50 gives way to the place the paste
    // chose, the corner of the empty sheet.
    EXPECT_EQ(e->geometry(), QRect(0, 0, 300, 70));

    // The reader refuses an object of another class and text of another section.
    std::string denom;
    auto* d = Display(0, 0);
    // Here the text fits the entry set and the object does not; in the next call the object fits
    // and the text does not.
    EXPECT_FALSE(LoadSection(*TPXNumericDisp::entrySetOfClass, *e, "PXNUMERICDISP\ndenom \"x\"\n"));
    EXPECT_FALSE(LoadSection(*TPXNumericDisp::entrySetOfClass, *d, "PXREMOTELABEL\ndenom \"x\"\n"));
    d->GetName(denom);
    // Still empty, so the refused call did not touch the name.
    EXPECT_EQ(denom, "");
    EXPECT_TRUE(LoadSection(*TPXNumericDisp::entrySetOfClass, *d, "\n\nPXNUMERICDISP\ndenom \"x\"\n"));
    d->GetName(denom);
    EXPECT_EQ(denom, "x") << "empty lines before the section are passed over, as in a file";
}
