// The picture instrument: choice by value and hiding, sizing per view mode, unreadable files,
// its file section and listing.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/picture/picture.h"
#include "panel/edit/edit_state.h"
#include "panel/image_file.h"

#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Picture files of a given size and colour in a temporary directory.
class PictureFiles {
public:
    // The suffix of the name selects the file format. EXPECT is used because an ASSERT can only
    // stand in a function that returns void.
    std::string Make(const char* name, int w, int h, QColor color) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(color);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(img.save(path));
        return path.toStdString();
    }
    // The file is closed when f goes out of scope, so the bytes are on disk before the caller uses
    // the name.
    std::string Write(const char* name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName().toStdString();
    }
    // The closing slash lets callers append a file name directly and also makes the result a plain
    // directory path.
    std::string Dir() const { return dir_.path().toStdString() + "/"; }

private:
    // The directory and its files are deleted with this object, so it has to live as long as a
    // test still loads from it.
    QTemporaryDir dir_;
};

// A BMP header that claims width x height pixels but carries no pixel data.
QByteArray BmpHeader(qint32 width, qint32 height) {
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // BMP fields are little-endian while QDataStream writes big-endian by default. The two letters
    // go in as raw data, since the other string operators would put a length in front.
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("BM", 2);
    // 14 bytes of file header and 40 of info header make 54, the offset where the pixels should
    // begin; the 64 zero bytes appended at the end are counted in the file size.
    s << quint32(54 + 64) << quint32(0) << quint32(54);
    s << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << quint32(0)
      << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    b.append(64, '\0');
    return b;
}

class PictureTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
    }
    // The directory is reset while the base fixture is still set up, so a name in a deleted
    // temporary directory does not stay behind as project directory.
    void TearDown() override {
        project.SetProjectDirectory("");
        OutputTest::TearDown();
    }
    // Posted events are delivered right after the telegram, so the expectations that follow see
    // the finished change without an event loop.
    void Send(const std::string& value) {
        Receive("#1F" + value + ";");
        QCoreApplication::sendPostedEvents();
    }
    // The result is the picture added last. If a test already has one, it must compare the two
    // pointers, since a load that creates nothing would give back the old picture.
    TPXPicture* Load(const std::string& text) {
        LoadText(text);
        return Last<TPXPicture>();
    }
    static void SetFile(TPXPicture* p, int index, std::string name) { p->SetFileName(index, name); }
    static void SetMode(TPXPicture* p, int mode) { p->SetViewMode(mode); }
    // The colour in the middle of the picture panel.
    static QColor Middle(TPXPicture* p) {
        const QImage img = p->PicturePanel()->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }
    PictureFiles files;
};

TEST_F(PictureTest, ValueChoosesThePictureAndZeroHides) {
    auto* p = Add<TPXPicture>("#1");
    EXPECT_EQ(p->size(), QSize(200, 200));
    EXPECT_EQ(p->ClassTag(), "PXPicture");
    EXPECT_TRUE(p->receiver);
    EXPECT_EQ(p->PicturePanel()->geometry(), QRect(6, 6, 188, 188));
    EXPECT_EQ(Middle(p), QColor(0x80, 0x80, 0x80)) << "no picture: the grey panel";
    // Stretched, each image fills the whole panel, so its middle has the picture's colour whatever
    // the file's shape.
    SetMode(p, TPXPicture::kStretch);
    int qty = 3;
    p->SetPicQty(qty);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    SetFile(p, 1, files.Make("a.png", 40, 30, colours[0]));
    SetFile(p, 2, files.Make("b.bmp", 50, 20, colours[1]));
    SetFile(p, 3, files.Make("c.jpg", 64, 64, colours[2]));
    EXPECT_EQ(TraceCount("Bild geladen"), 3);
    Compile();
    struct Case {
        const char* value;
        int picture; // 0: hidden
    } cases[] = {{"0", 0}, {"-1", 0}, {"0,5", 1},       {"1", 1},         {"1,5", 2},       {"7", 3},
                 {"0", 0}, {"2", 2},  {"2,0000005", 2}, {"2,0000015", 3}, {"0,0000009", 0}, {"1", 1}};
    // A value is rounded up to the next picture and limited to picQty: 0,5 gives 1, 1,5 gives 2,
    // and 7 gives 3. A small excess is ignored, so 2,0000005 stays at 2 while 2,0000015 goes on to
    // 3, and 0,0000009 still counts as zero and hides.
    for (const Case& c : cases) {
        Send(c.value);
        EXPECT_EQ(p->isVisible(), c.picture != 0) << c.value;
        EXPECT_EQ(p->hideInRun, c.picture == 0) << c.value;
        if (c.picture == 0)
            continue;
        EXPECT_EQ(p->CurrentPicture(), c.picture) << c.value;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(p->ImageControl(i)->isVisible(), i == c.picture) << c.value << " image " << i;
        const QColor shown = Middle(p);
        const QColor want = colours[c.picture - 1];
        // The three channel differences are added and may reach 29, because picture 3 is a JPEG,
        // whose compression can shift the colours a little.
        EXPECT_LT(std::abs(shown.red() - want.red()) + std::abs(shown.green() - want.green()) +
                      std::abs(shown.blue() - want.blue()),
                  30)
            << c.value;
    }
}

// Hidden by a value while the edit overlay is active: it stays visible showing picture 1, and the
// hidden-in-run pass hides it in run mode and shows it in edit mode.
TEST_F(PictureTest, HiddenByValueFollowsTheModes) {
    auto* p = Add<TPXPicture>("#1");
    int qty = 2;
    p->SetPicQty(qty);
    Compile();
    // Picture 2 is shown first, so that the later change to picture 1 is visible as the effect of
    // the zero.
    Send("2");
    EXPECT_EQ(p->CurrentPicture(), 2);
    page->EnterEditMode();
    Send("0");
    EXPECT_TRUE(p->hideInRun);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->CurrentPicture(), 1);
    page->EnterRunMode();
    // The pass is called by hand after each mode change; it acts on the hideInRun flag that the
    // value 0 has set.
    page->Passes().SetHiddenInRunVisible(false);
    EXPECT_FALSE(p->isVisible());
    page->EnterEditMode();
    page->Passes().SetHiddenInRunVisible(true);
    EXPECT_TRUE(p->isVisible());
    page->EnterRunMode();
    page->Passes().SetHiddenInRunVisible(false);
    Send("1");
    EXPECT_TRUE(p->isVisible()) << "a value above 0 shows it again";
    EXPECT_FALSE(p->hideInRun);
}

// p has no formula and so stays at its initial value while the telegram for #1 changes only q. The
// count is raised before the initial value is set, because with one picture a 2 would show picture
// 1.
TEST_F(PictureTest, EmptyFormulaShowsThePictureOfTheInitialValue) {
    auto* p = Add<TPXPicture>("");
    auto* q = Add<TPXPicture>("#1");
    int qty = 3;
    p->SetPicQty(qty);
    double init = 2;
    p->SetInit(init);
    EXPECT_EQ(p->CurrentPicture(), 2);
    Compile();
    Send("3");
    EXPECT_EQ(q->CurrentPicture(), 1) << "picQty 1: every value above 0 shows picture 1";
    EXPECT_EQ(p->CurrentPicture(), 2);
    // With no formula, a reset leads back to the initial value, so picture 2 stays.
    p->ResetValue();
    EXPECT_EQ(p->CurrentPicture(), 2);
    // The new initial value takes effect at once: 0 hides the instrument just as a received 0
    // does.
    init = 0;
    p->SetInit(init);
    EXPECT_TRUE(p->hideInRun);
    EXPECT_FALSE(p->isVisible());
}

TEST_F(PictureTest, ViewModesSizeInstrumentAndImage) {
    const std::string wide = files.Make("wide.png", 400, 100, Qt::yellow);
    const std::string orig = files.Make("orig.png", 320, 240, Qt::cyan);
    struct Case {
        int mode;
        const std::string* file;
        QSize instrument, image;
        bool proportional, stretch;
    } cases[] = {
        {TPXPicture::kFixWidth, &wide, {200, 59}, {188, 47}, true, false},
        {TPXPicture::kFixHeight, &wide, {764, 200}, {752, 188}, true, false},
        {TPXPicture::kOrig, &orig, {332, 252}, {320, 240}, false, false},
        {TPXPicture::kFit, &wide, {200, 200}, {188, 47}, true, false},
        {TPXPicture::kStretch, &wide, {200, 200}, {188, 188}, false, true},
    };
    // The frame takes 6 pixels on each side. In fixWidth the inner width 188 gives a 400 x 100
    // picture the height 47, so the instrument becomes 59 high; in fixHeight the inner height 188
    // gives 752, plus 12 is 764. Fit scales the image in the same way but leaves the instrument at
    // 200 x 200.
    for (const Case& c : cases) {
        auto* p = Add<TPXPicture>("");
        SetMode(p, c.mode);
        SetFile(p, 1, *c.file);
        EXPECT_EQ(p->size(), c.instrument) << c.mode;
        EXPECT_EQ(p->ImageControl(1)->size(), c.image) << c.mode;
        EXPECT_EQ(p->ImageControl(1)->Proportional(), c.proportional) << c.mode;
        EXPECT_EQ(p->ImageControl(1)->Stretch(), c.stretch) << c.mode;
        EXPECT_EQ(p->PicturePanel()->geometry(), QRect(QPoint(6, 6), c.instrument - QSize(12, 12))) << c.mode;
    }
    // A mode change re-sizes at once; a resize in fixWidth keeps the aspect ratio.
    auto* p = Add<TPXPicture>("");
    // Here the file comes before the mode, the reverse of the loop above, so the mode change
    // itself has to do the sizing: 400 + 12 by 100 + 12.
    SetFile(p, 1, wide);
    SetMode(p, TPXPicture::kOrig);
    EXPECT_EQ(p->size(), QSize(412, 112));
    SetMode(p, TPXPicture::kFixWidth);
    int w = 100;
    p->SetWidth(w);
    EXPECT_EQ(p->size(), QSize(100, 34)); // round(88 / 4) + 12
    EXPECT_EQ(p->ImageControl(1)->TargetRect(), QRect(0, 0, 88, 22));

    // Selecting a picture of another shape adjusts the instrument to it.
    int qty = 2;
    // The count goes up before the file is set, since an index beyond picQty cannot size the
    // instrument.
    p->SetPicQty(qty);
    SetFile(p, 2, orig);
    double init = 2;
    p->SetInit(init);
    EXPECT_EQ(p->size(), QSize(100, 78)); // round(88 * 240 / 320) + 12
}

// The good picture first brings the instrument to 200 x 59. That size must survive every failed
// load, so a broken file does not disturb the layout of the sheet.
TEST_F(PictureTest, BadFilesLeaveTheImageEmpty) {
    auto* p = Add<TPXPicture>("");
    SetFile(p, 1, files.Make("good.png", 400, 100, Qt::red));
    ASSERT_EQ(p->size(), QSize(200, 59));
    const std::string bad[] = {
        files.Dir() + "missing.png",
        files.Write("text.png", "this is no picture"),
        files.Write("empty.jpg", ""),
        files.Write("huge.bmp", BmpHeader(60000, 60000)),
        files.Write("long.bmp", BmpHeader(kMaxImageSide + 1, 1)),
        files.Dir(), // a directory
    };
    // The two BMP files are refused for their claimed dimensions: 60000 x 60000 at 3 bytes a pixel
    // would need over 10 GB, and the other is one pixel longer than kMaxImageSide although only
    // one pixel high. The trace is cleared for each name, so the count of 1 belongs to that file
    // alone.
    for (const std::string& name : bad) {
        trace.Clear();
        SetFile(p, 1, name);
        EXPECT_FALSE(p->ImageControl(1)->HasPicture()) << name;
        EXPECT_EQ(TraceCount("TPXPicture.LoadPicture: Datei konnte nicht geladen werden"), 1) << name;
        EXPECT_EQ(p->size(), QSize(200, 59)) << name;
        std::string stored;
        p->GetFileName(1, stored);
        EXPECT_EQ(stored, name) << "the name is kept as given";
    }
    EXPECT_EQ(Middle(p), QColor(0x80, 0x80, 0x80));
    // An empty name clears the picture without a trace.
    trace.Clear();
    SetFile(p, 1, "");
    EXPECT_EQ(TraceCount("TPXPicture.LoadPicture: Datei konnte nicht geladen werden"), 0);

    // A size request for an index beyond picQty only traces.
    SetFile(p, 3, files.Make("third.png", 10, 10, Qt::red));
    EXPECT_EQ(TraceCount("FEHLER-aIndex außerhalb des Bereichs:3"), 1);
}

TEST_F(PictureTest, RelativeNamesResolveAgainstTheProjectDirectory) {
    files.Make("pump.png", 40, 20, Qt::blue);
    // The directory is set before the section is loaded, because the load already opens the file.
    // The 40 x 20 image shows that the right file was found, while the section keeps the short
    // name.
    project.SetProjectDirectory(files.Dir());
    auto* p = Load("PXPICTURE\nviewMode fit\npicQty 1\npicFile1 \"pump.png\"\n");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->ImageControl(1)->HasPicture());
    EXPECT_EQ(p->ImageControl(1)->Image().size(), QSize(40, 20));
    EXPECT_NE(Section(*p).find("picFile1 \"pump.png\"\n"), std::string::npos) << "stored as written";
}

// The section writes the files up to picQty; a loaded picture shows the picture of its initial
// value; clamps (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(PictureTest, SectionWritesFilesUpToPicQty) {
    // A fresh picture gives the default values of the section: fixWidth, one picture without a
    // file, and initial value 1.
    auto* p = Add<TPXPicture>("#1*2");
    EXPECT_TRUE(Section(*p).starts_with(
        "PXPICTURE\ndenom \"\"\nsource \"#1*2\"\nshowDenom false\nshowSource false\nviewMode fixWidth\n"
        "position x=0 y=0\nsize x=200 y=200\npicQty 1\npicFile1 \"\"\ninit 1\nfont "))
        << Section(*p);
    std::string name = "Tank";
    p->SetName(name);
    bool on = true;
    p->SetShowName(on);
    SetMode(p, TPXPicture::kStretch);
    int qty = 4, fw = 3;
    p->SetPicQty(qty);
    for (int i = 1; i <= 4; ++i)
        SetFile(p, i, files.Make(("p" + std::to_string(i) + ".png").c_str(), 10 * i, 10, Qt::red));
    // Four files were set, but after the count drops to 2 only the first two names may be written.
    // The later search string runs from picQty through picFile2 to init and leaves no room for a
    // third.
    qty = 2;
    p->SetPicQty(qty);
    double init = 2;
    p->SetInit(init);
    p->SetFrameWidth(fw);
    p->SetFrameColor(0x0000AA);
    TFLFont font;
    // The default font colour is checked before the font is changed, since the same green colours
    // the caption.
    p->GetFont(font);
    EXPECT_EQ(font.color, 0x00FF00u);
    font.size = 13;
    p->SetFont(font);

    const std::string text = Section(*p);
    EXPECT_NE(text.find("picQty 2\npicFile1 \"" + files.Dir() + "p1.png\"\npicFile2 \"" + files.Dir() +
                        "p2.png\"\ninit 2\nfont "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("picFile3"), std::string::npos);
    EXPECT_NE(text.find("viewMode stretch\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("frameColor $000000AA\nframewidth 3\n")) << text;
    EXPECT_EQ(text.find("hideInRun"), std::string::npos);

    auto* loaded = Load(text);
    // A different pointer proves that the load created a new picture and that the checks below do
    // not look at p.
    ASSERT_NE(loaded, p);
    EXPECT_EQ(loaded->CurrentPicture(), 2) << "the initial value chooses the picture at load";
    EXPECT_TRUE(loaded->ImageControl(2)->HasPicture());

    // Clamps: picQty to 1..10 with a trace; an unknown mode name keeps the default.
    for (int in : {0, 12}) {
        qty = in;
        p->SetPicQty(qty);
        EXPECT_EQ(qty, in < 1 ? 1 : 10);
    }
    EXPECT_EQ(TraceCount("SetPicQty:12"), 1);
}

TEST_F(PictureTest, CaptionShowsNameAndFormula) {
    auto* p = Add<TPXPicture>("#1+1");
    std::string name = "P1";
    p->SetName(name);
    struct Case {
        bool name, source;
        const char* text;
    } cases[] = {{true, true, "P1=#1+1"}, {true, false, "P1"}, {false, true, "=#1+1"}, {false, false, ""}};
    // As the formula brings its own equals sign, the name alone has none and the formula alone
    // starts with it.
    for (Case c : cases) {
        p->SetShowName(c.name);
        p->SetShowSource(c.source);
        EXPECT_EQ(p->CaptionLabel()->text(), c.text);
    }
    EXPECT_EQ(p->CaptionLabel()->pos(), QPoint(4, 2));
    EXPECT_EQ(p->CaptionLabel()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

using PictureListingTest = InstrumentListingTest;

TEST_F(PictureListingTest, FileRowsFollowPicQtyAndModeEnablesSizeFields) {
    auto* p = Show<TPXPicture>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Bildanzeige");
    const auto files = All<TEEEBildDatei>();
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files[0]->Caption(), "Bilddatei (=1)");
    EXPECT_EQ(files[9]->Caption(), "Bilddatei (=10)");
    // The hide flag of each row is read, so the result does not depend on the listing being on the
    // screen.
    auto visible = [&] {
        int n = 0;
        for (auto* f : files)
            n += f->isHidden() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(visible(), 1);
    auto* qty = ByCaption<TEEEIntFeld>("Anzahl Bilder");
    ASSERT_NE(qty, nullptr);
    struct QtyCase {
        const char* typed;
        int shown;
    } qtyCases[] = {{"4", 4}, {"15", 10}, {"0", 1}, {"3", 3}};
    // 15 is limited to 10 and 0 is raised to 1; rows and instrument must agree on the limited
    // count.
    for (QtyCase c : qtyCases) {
        Type(qty->Edit(), c.typed);
        EXPECT_EQ(visible(), c.shown) << c.typed;
        EXPECT_EQ(p->PicQty(), c.shown);
    }

    auto* mode = listing->Find<TEEEAuswahlbox>();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Caption(), "Bildmodus");
    auto* size = All<TEEEIntPair>()[1];
    struct ModeCase {
        int mode;
        bool width, height;
    } modeCases[] = {{TPXPicture::kFit, true, true},
                     {TPXPicture::kStretch, true, true},
                     {TPXPicture::kFixWidth, true, false},
                     {TPXPicture::kFixHeight, false, true},
                     {TPXPicture::kOrig, false, false}};
    // A size field can be edited only where the mode leaves that side free: fixWidth calculates
    // the height, fixHeight the width, and the original size fixes both.
    for (ModeCase c : modeCases) {
        mode->Combo()->setCurrentIndex(c.mode);
        EXPECT_EQ(p->ViewMode(), c.mode);
        EXPECT_EQ(size->Edit(0)->isEnabled(), c.width) << c.mode;
        EXPECT_EQ(size->Edit(1)->isEnabled(), c.height) << c.mode;
    }
    // A picture that changes the size shows the new size in the size row.
    PictureFiles pics;
    // The loop ended in the original-size mode, which would make the instrument 112 high. In
    // fixWidth the height is 188 / 4 + 12 = 59.
    mode->Combo()->setCurrentIndex(TPXPicture::kFixWidth);
    std::string name = pics.Make("w.png", 400, 100, Qt::red);
    // The name is set on the instrument and not typed into a row, so the size row has to follow a
    // change that did not come from the listing.
    p->SetFileName(1, name);
    EXPECT_EQ(size->Edit(1)->text(), "59");
    EXPECT_EQ(listing->Find<TEEERealFeld>()->Caption(), "Anfangswert");
}

} // namespace
