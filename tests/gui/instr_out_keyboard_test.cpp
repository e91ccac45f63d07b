// The output instruments from the keyboard: Tab goes through them by place on the sheet, each
// takes the keys its Qt counterpart does, and in edit mode none of them takes the focus.
#include "gui/instr_out_fixture.h"
#include "instruments/button/button.h"
#include "instruments/string_send/string_send.h"
#include "instruments/switch_bar/switch_bar.h"

#include <QApplication>
#include <QPushButton>

namespace {

class KeyboardTest : public OutputTest {
protected:
    static void Place(TPXElement* e, int x, int y) {
        e->SetLeft(x);
        e->SetTop(y);
    }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
};

TEST_F(KeyboardTest, TabGoesByPlaceAndEachInstrumentTakesItsKeys) {
    // Added in another order than they sit: the place decides.
    auto* button = Add<TPXButton>("#6");
    Place(button, 10, 120);
    auto* bar = Add<TPXSwitch>("#5");
    int mode = TPXSwitch::kSwitchBar, qty = 2;
    bar->SetMode(mode);
    bar->SetSwitchQty(qty);
    Place(bar, 200, 10);
    auto* text = Add<TPXStringSend>("#7");
    Place(text, 10, 10);
    page->EnterRunMode();
    QApplication::setActiveWindow(page.get());
    Connect();

    text->Edit()->setFocus();
    std::vector<QWidget*> order{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(order,
              (std::vector<QWidget*>{text->Edit(), bar->Element(0), bar->Element(1), button->Button()}));

    // Space and Enter press a switch; the arrows go along the bar, round at its ends.
    bar->Element(1)->setFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), bar->Element(0));
    Key(Qt::Key_Return);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#5F11;", "#5F00;"}));

    // The push button: Space as a click, Enter too.
    button->Button()->setFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Enter);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#6F1;", "#6F1;"}));

    text->Edit()->setFocus();
    QTest::keyClicks(text->Edit(), "go");
    Key(Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7Sgo;"});

    // Edit mode leaves the keys to the sheet; run mode gives them back.
    page->EnterEditMode();
    for (QWidget* w : order)
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->metaObject()->className();
    page->EnterRunMode();
    EXPECT_EQ(button->Button()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(text->Edit()->focusPolicy(), Qt::StrongFocus);
}

} // namespace

namespace {

TEST_F(KeyboardTest, TheInstrumentWithTheKeyboardDrawsItsEdgeInTheHighlightColour) {
    auto* button = Add<TPXButton>("#6");
    Place(button, 10, 10);
    auto* other = Add<TPXButton>("#7");
    Place(other, 10, 100);
    page->EnterRunMode();
    QApplication::setActiveWindow(page.get());
    const QColor highlight = button->palette().color(QPalette::Highlight);
    const auto edge = [](QWidget* w) { return w->grab().toImage().pixelColor(1, w->height() / 2); };
    button->Button()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edge(button), highlight);
    EXPECT_NE(edge(other), highlight);
    other->Button()->setFocus();
    QApplication::processEvents();
    EXPECT_NE(edge(button), highlight) << "the edge goes with the focus";
    EXPECT_EQ(edge(other), highlight);
}

} // namespace
