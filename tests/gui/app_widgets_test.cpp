// Small parts of the application shell: ribbon buttons, the text table, the quit signals.
#include "app/app_texts.h"
#include "app/quit_signals.h"
#include "app/ribbon_widgets.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

// Checks the ribbon buttons, the text table and the quit signals without the main window. The
// button tests send mouse events straight to an unparented widget and then read its current
// colour, its grabbed pixels or the count of its clicked signal. The text table is reached through
// static calls, so its replacements outlive a single check and have to be cleared. The signal test
// raises real process signals and waits for them on the event loop.
TEST(AppWidgets, IconButtonColoursHoverPressAndClick) {
    TRibbonButton b;
    b.resize(100, 30);
    b.SetNormalColor(Qt::white);
    b.show();
    QSignalSpy clicked(&b, &THoverButton::clicked);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.CurrentColor(), THoverButton::kHoverColor);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b.CurrentColor(), THoverButton::kPressedColor);
    EXPECT_EQ(b.grab().toImage().pixelColor(1, 1), THoverButton::kPressedColor);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.CurrentColor(), QColor(Qt::white));

    // A release outside the button is no click; a disabled button ignores the mouse.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 10));
    b.setEnabled(false);
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.CurrentColor(), QColor(Qt::white));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(AppWidgets, IconButtonAlphaColourIsTransparent) {
    QPixmap pm(10, 10);
    pm.fill(Qt::magenta);
    TIconButton b;
    b.resize(10, 10);
    b.SetNormalColor(Qt::white);
    // Magenta pixels of the picture give way to the normal colour, so the all-magenta picture
    // leaves a white button.
    b.SetAlpha(Qt::magenta);
    b.SetPicture(pm);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::white));
}

TEST(AppTexts, BuiltInReplacementAndUnknownKeys) {
    EXPECT_EQ(TAppTexts::Text("uterminal.sterdiscon"), "Getrennt");
    EXPECT_EQ(TAppTexts::Text("ulangstrings.sbuttonvalreset"), "Werte löschen");
    EXPECT_EQ(TAppTexts::Text("no.such.key"), "no.such.key");
    TAppTexts::SetReplacement("uterminal.sterdiscon", "Disconnected");
    EXPECT_EQ(TAppTexts::Text("uterminal.sterdiscon"), "Disconnected");
    EXPECT_EQ(TAppTexts::BuiltIn("uterminal.sterdiscon"), "Getrennt");
    TAppTexts::ClearReplacements();
    EXPECT_EQ(TAppTexts::Text("uterminal.sterdiscon"), "Getrennt");
}

TEST(AppQuitSignals, TermAndIntArriveOnTheEventLoop) {
    TQuitSignals q;
    // Stop here if the handlers are missing: raising SIGTERM with its default action would end the
    // test process.
    ASSERT_TRUE(q.Installed());
    QSignalSpy spy(&q, &TQuitSignals::quitRequested);
    for (int sig : {SIGTERM, SIGINT}) {
        std::raise(sig);
        ASSERT_TRUE(spy.wait(2000)) << sig;
        // takeFirst empties the spy, so the second round reads SIGINT and not the earlier SIGTERM.
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), sig);
    }
}
