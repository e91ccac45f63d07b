// Pictures a project names, read as untrusted input: only regular files are read, without
// waiting on a named pipe, and the pictures and sheet backgrounds of a project share one budget
// of decoded memory; what goes beyond it is refused with a message naming the file.
#include "app/message_line.h"
#include "gui/instr_out_fixture.h"
#include "gui/project_fixture.h"
#include "instruments/picture/picture.h"
#include "panel/image_file.h"

#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read that waits on a named pipe hangs instead of failing: this ends the test program then.
class HangGuard {
public:
    HangGuard() { ::alarm(120); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// A PNG of one colour: a few kilobytes on disk, however large it decodes.
std::string MakePng(const QTemporaryDir& dir, const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path, "PNG"));
    return path.toStdString();
}

// The memory that the pictures and backgrounds on run hold decoded, counted from the images
// themselves (a background's scaled copy once when it is the picture itself).
std::int64_t Decoded(const TRunSheet& run) {
    std::int64_t bytes = 0;
    run.ForEachInstrument([&](TPXElement* e) {
        if (auto* p = dynamic_cast<TPXPicture*>(e))
            for (int i = 1; i <= TPXPicture::kPictures; ++i)
                bytes += p->ImageControl(i)->Image().sizeInBytes();
    });
    for (const TSheet* sheet : run.Sheets()) {
        const TSheetBckgnd& bg = sheet->Background();
        bytes += bg.Picture().sizeInBytes();
        if (bg.Image().cacheKey() != bg.Picture().cacheKey())
            bytes += bg.Image().sizeInBytes();
    }
    return bytes;
}

int PicturesShown(const TRunSheet& run) {
    int n = 0;
    run.ForEachInstrument([&](TPXElement* e) {
        if (auto* p = dynamic_cast<TPXPicture*>(e))
            for (int i = 1; i <= TPXPicture::kPictures; ++i)
                n += p->ImageControl(i)->HasPicture();
    });
    return n;
}

std::string Sheet(const std::string& file, const char* mode, int w, int h) {
    return "PXSHEET\npicFile \"" + file + "\"\npicMode " + mode + "\npicWidth " + std::to_string(w) +
           "\npicHeight " + std::to_string(h) + "\n";
}

class ImageBudgetTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
        ASSERT_TRUE(dir.isValid());
        Budget().SetRefusalHook([this](const TImageRefusal& r) { refusals.push_back(r); });
    }
    void TearDown() override {
        project.SetProjectDirectory("");
        OutputTest::TearDown();
    }
    TImageBudget& Budget() { return page->ImageBudget(); }
    TSheetBckgnd& Background(int sheet = 0) { return page->Sheets()[size_t(sheet)]->Background(); }

    QTemporaryDir dir;
    std::vector<TImageRefusal> refusals;
};

TEST_F(ImageBudgetTest, NamedPipeShowsNoPictureWithoutWaiting) {
    HangGuard guard;
    ASSERT_EQ(::mkfifo(dir.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);
    project.SetProjectDirectory(dir.path().toStdString() + "/");
    LoadText(Sheet("pipe.png", "orig", 100, 100) + "PXPICTURE\npicQty 1\npicFile1 \"pipe.png\"\n");
    auto* p = Last<TPXPicture>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->ImageControl(1)->HasPicture());
    EXPECT_TRUE(Background().Picture().isNull());
    EXPECT_EQ(TraceCount("TPXPicture.LoadPicture: Datei konnte nicht geladen werden"), 2);
    EXPECT_TRUE(refusals.empty()) << "no picture, but no size to refuse either";
    EXPECT_EQ(Budget().Used(), 0);
}

// Files beyond picQty are kept by name but not read; they load when picQty grows and are
// dropped, with their memory, when it shrinks.
TEST_F(ImageBudgetTest, OnlyThePicturesInUseAreLoaded) {
    const std::string a = MakePng(dir, "a.png", 40, 30), b = MakePng(dir, "b.png", 50, 20),
                      c = MakePng(dir, "c.png", 60, 10), d = MakePng(dir, "d.png", 70, 10);
    // Hand-edited: a file before the count that makes it used.
    LoadText("PXPICTURE\npicFile3 \"" + c + "\"\npicQty 2\npicFile1 \"" + a + "\"\npicFile2 \"" + b +
             "\"\npicFile4 \"" + d + "\"\n");
    auto* p = Last<TPXPicture>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TraceCount("Bild geladen"), 2);
    const bool twoLoaded[] = {true, true, false, false};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(p->ImageControl(i)->HasPicture(), twoLoaded[i - 1]) << i;
    const std::int64_t ab = ImageBytes({40, 30}, 4) + ImageBytes({50, 20}, 4);
    EXPECT_EQ(Budget().Used(), ab);

    int qty = 4;
    p->SetPicQty(qty);
    EXPECT_TRUE(p->ImageControl(3)->HasPicture());
    EXPECT_TRUE(p->ImageControl(4)->HasPicture());
    EXPECT_EQ(Budget().Used(), ab + ImageBytes({60, 10}, 4) + ImageBytes({70, 10}, 4));
    double init = 4;
    p->SetInit(init);
    ASSERT_EQ(p->CurrentPicture(), 4);
    qty = 1;
    p->SetPicQty(qty);
    EXPECT_EQ(p->CurrentPicture(), 1) << "the picture shown was dropped";
    for (int i = 2; i <= 4; ++i)
        EXPECT_FALSE(p->ImageControl(i)->HasPicture()) << i;
    EXPECT_EQ(Budget().Used(), ImageBytes({40, 30}, 4));
    std::string kept;
    p->GetFileName(4, kept);
    EXPECT_EQ(kept, d);
    delete p;
    EXPECT_EQ(Budget().Used(), 0) << "a destroyed picture gives its memory back";
    EXPECT_TRUE(refusals.empty());
}

// A background is checked at the size it is shown, before the file is decoded; while a project
// loads, only its final mode and size count.
TEST_F(ImageBudgetTest, BackgroundIsCheckedAtItsScaledSize) {
    const std::string tall = MakePng(dir, "tall.png", 10, 1000);
    // The default mode (fixed width at the screen's width) would scale it far too high.
    LoadText(Sheet(tall, "stretch", 100, 100));
    TSheetBckgnd& bg = Background();
    EXPECT_EQ(bg.Image().size(), QSize(100, 100));
    EXPECT_TRUE(refusals.empty());

    // Fixed width 9000 makes it 9000 x 900000: refused, the picture stays for a smaller size.
    int mode = TSheetBckgnd::kFixWidth, w = 9000;
    bg.SetPicMode(mode);
    EXPECT_EQ(bg.Image().size(), QSize(100, 10000));
    bg.SetPicWidth(w);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].file, tall);
    EXPECT_EQ(refusals[0].reason, TImageRefusal::kTooLarge);
    EXPECT_TRUE(refusals[0].scaled);
    EXPECT_EQ(QSize(refusals[0].width, refusals[0].height), QSize(9000, 900000));
    EXPECT_TRUE(bg.Image().isNull());
    EXPECT_FALSE(bg.Picture().isNull());
    EXPECT_EQ(Budget().Used(), ImageBytes({10, 1000}, 4));
    w = 50;
    bg.SetPicWidth(w);
    EXPECT_EQ(bg.Image().size(), QSize(50, 5000));
    EXPECT_EQ(Budget().Used(), ImageBytes({10, 1000}, 4) + ImageBytes({50, 5000}, 4));
}

// Four sheets whose small picture is stretched to 4400 x 4400 (77 MB each): three fit into the
// budget, the fourth is refused before anything of it is decoded.
TEST_F(ImageBudgetTest, BackgroundsShareTheProjectsBudget) {
    const std::string file = MakePng(dir, "bg.png", 400, 400);
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += Sheet(file, "stretch", 4400, 4400);
    LoadText(text);
    ASSERT_EQ(page->SheetCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Background(i).Image().size(), QSize(4400, 4400)) << i;
    EXPECT_TRUE(Background(3).Picture().isNull());
    EXPECT_TRUE(Background(3).Image().isNull());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].reason, TImageRefusal::kOverBudget);
    EXPECT_EQ(QSize(refusals[0].width, refusals[0].height), QSize(4400, 4400));
    EXPECT_GT(refusals[0].used + refusals[0].bytes, Budget().Limit());
    EXPECT_LE(Decoded(*page), Budget().Limit());
    EXPECT_EQ(Decoded(*page), Budget().Used());
    page->ResetSheets();
    EXPECT_EQ(Budget().Used(), 0);
}

using ProjectImagesTest = ProjectTest;

// The finding: six pictures of one 10000 x 2000 PNG of a few kilobytes took 80 MB each. Three
// fit into the budget; the project loads, the message after it lists the three refused.
TEST_F(ProjectImagesTest, PicturesBeyondTheBudgetAreListedAfterTheLoad) {
    QTemporaryDir pictures;
    MakePng(pictures, "big.png", 10000, 2000);
    std::string text;
    for (int i = 0; i < 2; ++i) {
        text += "PXPICTURE\npicQty 3\n";
        for (int k = 1; k <= 3; ++k)
            text +=
                "picFile" + std::to_string(k) + " \"" + pictures.filePath("big.png").toStdString() + "\"\n";
    }
    Write(Path("big.pnlx"), QByteArray::fromStdString(text));
    OpenFile(Path("big.pnlx"));
    TRunSheet& run = *form->RunPage();
    EXPECT_EQ(PicturesShown(run), 3);
    EXPECT_LE(Decoded(run), run.ImageBudget().Limit());
    ASSERT_EQ(messages.size(), 1u);
    const QStringList lines = QString::fromStdString(messages[0]).split('\n');
    ASSERT_EQ(lines.size(), 3) << messages[0];
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains("big.png")) << line.toStdString();
        EXPECT_TRUE(line.contains("10000 × 2000")) << line.toStdString();
    }

    // While editing, the status line names a refused picture at once, as plain text.
    std::string wide = MakePng(pictures, "<b>wide.png", kMaxImageSide + 1, 1);
    auto* p = static_cast<TPXPicture*>(TPXPicture::Factory(run.CurrentSheet()));
    p->SetFileName(1, wide);
    EXPECT_FALSE(p->ImageControl(1)->HasPicture());
    EXPECT_TRUE(form->MessageLine()->isVisible());
    EXPECT_TRUE(form->MessageLine()->text().contains(QString::fromStdString(wide)));
    EXPECT_EQ(form->MessageLine()->textFormat(), Qt::PlainText);
    EXPECT_EQ(messages.size(), 1u) << "no message box while editing";

    Files().New();
    EXPECT_EQ(run.ImageBudget().Used(), 0) << "the closed project gives its memory back";
}

} // namespace
