#pragma once
// Shared pieces of the desktop tests: registration of the QtTest classes
// into one program, a scratch working directory, mouse gestures sent to a
// widget with the buttons held as a real mouse would, and devices and
// cables made through the application as the editor makes them.
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/c_application.h"
#include "app/c_bridge.h"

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

// A device of the kind at (x, y), once the simulation has made it; null
// when it is not made within 5 s.
inline CWSElement* makeDevice(C_Application& core, std::int32_t kind, int x, int y)
{
    CWSElement& e = core.createElement(kind, x, y);
    if (!QTest::qWaitFor([&] { return core.hasDevice(e); }, 5000))
        return nullptr;
    return &e;
}

// A cable between the two, once the simulation has made it.
inline CWSConnection* makeCable(C_Application& core, CWSElement* a, CWSElement* b)
{
    CWSConnection* c = core.connectElements(a->number, b->number);
    if (!c)
        return nullptr;
    auto made = [slot = c->slot] {
        bool m = false;
        simulationCall([&] { m = slot->connection != nullptr; });
        return m;
    };
    return QTest::qWaitFor(made, 5000) ? c : nullptr;
}
