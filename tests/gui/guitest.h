#pragma once
// Shared pieces of the desktop tests: registration of the QtTest classes
// into one program, a scratch working directory, and mouse gestures sent to
// a widget with the buttons held as a real mouse would.
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

using GuiTestRun = std::function<int(int, char**)>;
std::vector<GuiTestRun>& guiTests();

template <class T>
struct RegisterGuiTest {
    RegisterGuiTest()
    {
        guiTests().push_back([](int argc, char** argv) {
            T test;
            return QTest::qExec(&test, argc, argv);
        });
    }
};
#define GUI_TEST(Class) static RegisterGuiTest<Class> register##Class

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// Press at `from`, move with the button held, release at `to`.
inline void drag(QWidget* w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

inline void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, at, button, button, mods);
    sendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
}
