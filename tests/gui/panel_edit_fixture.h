#pragma once
// A run page in edit mode with helpers that press, drag and release the mouse on what lies at a
// point of the current sheet (as the window system would pick it) and type keys on the sheet.
#include "document/sections.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/registry.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterInstrumentClasses();
        RegisterProjectSections(); // the entry sets, for the clipboard
        page = std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make);
        page->resize(800, 600);
        page->show();
        page->EnterEditMode();
        QObject::connect(&Edit(), &TEditState::SelectionChanged,
                         [this](TPXElement* e) { selections.push_back(e); });
        QObject::connect(&Edit(), &TEditState::HideChannelList, [this] { ++channelListHides; });
    }

    TEditState& Edit() const { return *TEditState::Of(*page); }
    static TEditPanel* Overlay(TSheet* sheet) { return TEditPanel::Of(*sheet); }
    TSheet* Sheet() const { return page->CurrentSheet(); }
    QWidget* Content() const { return Sheet()->Content(); }

    // A numeric display at x, y on sheet (the current one by default).
    TPXNumericDisp* Display(int x, int y, TSheet* sheet = nullptr) {
        auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(sheet ? sheet : Sheet()));
        d->SetLeft(x);
        d->SetTop(y);
        return d;
    }

    static TEditComp* Image(TPXElement* e) { return e->selectionFrame; }
    static QPoint Inside(TPXElement* e) { return e->geometry().topLeft() + QPoint(20, 20); }

    // What the mouse hits at p (content coordinates).
    QWidget* At(QPoint p) const { return Content()->childAt(p); }

    QWidget* Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        grabbed = At(p);
        if (!grabbed)
            grabbed = Content();
        QTest::mousePress(grabbed, b, m, grabbed->mapFrom(Content(), p));
        return grabbed;
    }
    // Moves and release go to the pressed widget, as with the window system's implicit grab.
    void MoveTo(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseEvent(QTest::MouseMove, grabbed, Qt::NoButton, m, grabbed->mapFrom(Content(), p));
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(grabbed, b, m, grabbed->mapFrom(Content(), p));
    }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        Press(p, b, m);
        Release(p, b, m);
    }
    void Drag(QPoint from, QPoint by, Qt::KeyboardModifiers m = {}) {
        Press(from, Qt::LeftButton, m);
        MoveTo(from + by / 2, m);
        MoveTo(from + by, m);
        Release(from + by, Qt::LeftButton, m);
    }
    // A key typed on the sheet, which has the focus in edit mode.
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(Sheet(), key, m); }

    std::vector<TEditComp*> Marked() const { return Edit().Marked(); }

    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
    QWidget* grabbed = nullptr;
    std::vector<TPXElement*> selections; // SelectionChanged arguments in order
    int channelListHides = 0;
};
