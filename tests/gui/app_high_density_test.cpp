// On a screen of twice the pixel density (QT_SCALE_FACTOR=2, the ctest entry test_gui_scale2)
// the window is drawn with twice the pixels, not enlarged from a picture of normal density.
#include "app/main_form.h"
#include "app/ribbon_widgets.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// The share of the 2 x 2 pixel blocks that are not of one colour: none in a picture enlarged
// pixel by pixel, many where text and lines are drawn at the finer density.
double FineShare(const QImage& image, const QRect& area) {
    int blocks = 0, fine = 0;
    for (int y = area.top(); y + 1 <= area.bottom(); y += 2)
        for (int x = area.left(); x + 1 <= area.right(); x += 2) {
            const QRgb a = image.pixel(x, y);
            ++blocks;
            if (image.pixel(x + 1, y) != a || image.pixel(x, y + 1) != a || image.pixel(x + 1, y + 1) != a)
                ++fine;
        }
    return blocks ? double(fine) / blocks : 0.0;
}

TEST(HighDensity, WindowTextAndPicturesAreDrawnAtTheScreensDensity) {
    if (qGuiApp->devicePixelRatio() != 2.0)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2 (ctest -R test_gui_scale2)";
    TMainForm form;
    form.resize(1024, 600);
    form.show();
    const QPixmap shot = form.grab();
    EXPECT_EQ(shot.devicePixelRatio(), 2.0);
    EXPECT_EQ(shot.size(), form.size() * 2);

    for (const THoverButton* b : form.findChildren<THoverButton*>()) {
        if (!b->Picture().isNull()) {
            EXPECT_EQ(b->Picture().devicePixelRatio(), 2.0) << b->metaObject()->className();
        }
    }

    // The ribbon, with its captions and pictures.
    const QWidget* ribbon = form.RibbonPanel();
    const QRect area(ribbon->mapTo(&form, QPoint(0, 0)) * 2, ribbon->size() * 2);
    const QImage image = shot.toImage();
    EXPECT_GT(FineShare(image, area), 0.02);
    // The measure itself: a picture enlarged pixel by pixel has no fine block.
    const QImage coarse = image.scaled(image.size() / 2).scaled(image.size());
    EXPECT_EQ(FineShare(coarse, area), 0.0);
}

} // namespace
