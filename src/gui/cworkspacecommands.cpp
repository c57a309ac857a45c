/*
 * Undoes and redoes the edits of the workspace by repeating them, or their opposite, through the
 * view and the application core. Commands keep device numbers, saved copies and values instead of
 * pointers, and look a device up when they run, so they still work after it was deleted and
 * restored. Commands that take devices away save them again first, which lets the opposite step
 * bring back their latest state. The base class decides which redo calls reach a command's own
 * again().
 */
#include "gui/cworkspacecommands.h"

#include <QCoreApplication>

#include "gui/ckelvaranapp.h"
#include "gui/cworkspaceview.h"

WorkspaceCommand::WorkspaceCommand(CWorkspaceView& initView, const QString& text) : view(initView)
{
    setText(text);
}

void WorkspaceCommand::redo()
{
    // QUndoStack::push calls redo at once. The flag starts true, so that call only clears it, and
    // the later ones run again().
    if (done) {
        done = false;
        return;
    }
    again();
}

C_Application& WorkspaceCommand::core()
{
    return view.app.application();
}

AddCommand::AddCommand(CWorkspaceView& initView, const CWSElement& element)
    : WorkspaceCommand(initView, QCoreApplication::translate("CWorkspaceView", "Add %1")
                                     .arg(QString::fromStdString(element.data.name))),
      number(element.number)
{
}

// The saved copy is filled here and not in the constructor; a redo can only follow an undo, so
// again() finds it filled.
void AddCommand::undo()
{
    // What the device is now comes back with a redo.
    if (const CWSElement* e = view.doc.findElement(number))
        saved = core().saveElement(*e);
    view.removeNumbers({number}, {});
}

void AddCommand::again()
{
    view.restore({saved}, {});
}

DeleteCommand::DeleteCommand(CWorkspaceView& initView, std::vector<C_Application::SavedElement> initElements,
                             std::vector<C_Application::SavedConnection> initCables, const QString& text)
    : WorkspaceCommand(initView, text), elements(std::move(initElements)), cables(std::move(initCables))
{
}

void DeleteCommand::undo()
{
    view.restore(elements, cables);
}

void DeleteCommand::again()
{
    // A device brought back by undo may have changed since without a history entry, as its
    // simulation went on, so its copy is replaced before the device goes. One no longer found
    // keeps its old copy.
    std::vector<std::uint32_t> numbers;
    for (C_Application::SavedElement& saved : elements) {
        if (const CWSElement* e = view.doc.findElement(saved.number))
            saved = core().saveElement(*e);
        numbers.push_back(saved.number);
    }
    // The cables are passed too, since some may have been deleted on their own, with neither end
    // among the devices.
    view.removeNumbers(numbers, cables);
}

PasteCommand::PasteCommand(CWorkspaceView& initView, std::vector<C_Application::SavedElement> initElements,
                           std::vector<C_Application::SavedConnection> initCables, const QString& text)
    : WorkspaceCommand(initView, text), elements(std::move(initElements)), cables(std::move(initCables))
{
}

void PasteCommand::undo()
{
    // The mirror of DeleteCommand: here it is the undo that removes, so it is the undo that
    // refreshes the copies for the next redo.
    std::vector<std::uint32_t> numbers;
    for (C_Application::SavedElement& saved : elements) {
        if (const CWSElement* e = view.doc.findElement(saved.number))
            saved = core().saveElement(*e);
        numbers.push_back(saved.number);
    }
    view.removeNumbers(numbers, cables);
}

void PasteCommand::again()
{
    view.restore(elements, cables);
}

ConnectCommand::ConnectCommand(CWorkspaceView& initView, const CWSConnection& connection, const QString& text)
    : WorkspaceCommand(initView, text), cable(C_Application::saveConnection(connection))
{
}

void ConnectCommand::undo()
{
    view.removeNumbers({}, {cable});
}

void ConnectCommand::again()
{
    view.restore({}, {cable});
}

MoveCommand::MoveCommand(CWorkspaceView& initView, Moves initMoves, const QString& text)
    : WorkspaceCommand(initView, text), moves(std::move(initMoves))
{
}

// The flag chooses the second point of each pair, the place after the drag, or the first, the
// place before it. Numbers without a device are skipped, and one repaint serves the whole group.
void MoveCommand::place(bool to)
{
    for (const auto& [number, ends] : moves)
        if (CWSElement* e = view.doc.findElement(number)) {
            const QPoint p = to ? ends.second : ends.first;
            core().moveElement(*e, p.x(), p.y());
        }
    view.viewport()->update();
}

void MoveCommand::undo()
{
    place(false);
}

void MoveCommand::again()
{
    place(true);
}

PropertiesCommand::PropertiesCommand(CWorkspaceView& initView, std::uint32_t initNumber, DeviceProperties initBefore,
                                     DeviceProperties initAfter, const QString& text)
    : WorkspaceCommand(initView, text), number(initNumber), before(std::move(initBefore)), after(std::move(initAfter))
{
}

void PropertiesCommand::apply(const DeviceProperties& v)
{
    CWSElement* e = view.doc.findElement(number);
    if (!e)
        return;
    // An empty string means the values were accepted, and only then is the service set changed.
    // Other kinds have just a name and a MAC here.
    if (e->kind == KIND_HOST) {
        if (core().applyHostProperties(*e, v.name, v.mac, v.ip, v.mask, v.gateway, v.serviceFlags).empty())
            core().setHostServiceSet(*e, v.serviceFlags);
    } else
        core().applyLayer2Properties(*e, v.name, v.mac);
    // The titles of the device's open windows carry its name, so they must follow an undone or
    // redone rename.
    view.renameConsole(*e);
    view.refreshState();
    view.viewport()->update();
}

void PropertiesCommand::undo()
{
    apply(before);
}

void PropertiesCommand::again()
{
    apply(after);
}

namespace {
QString ipText(IpAddress a)
{
    return QString("%1.%2.%3.%4").arg(a.octet(0)).arg(a.octet(1)).arg(a.octet(2)).arg(a.octet(3));
}
}  // namespace

InsertInterfaceCommand::InsertInterfaceCommand(CWorkspaceView& initView, const CWSElement& router, int initIndex,
                                               RouterInterfaceValues initValues)
    : WorkspaceCommand(initView, QCoreApplication::translate("CWorkspaceView", "Insert interface %1 into %2")
                                     .arg(initIndex)
                                     .arg(QString::fromStdString(router.data.name))),
      number(router.number), index(initIndex), values(std::move(initValues))
{
}

void InsertInterfaceCommand::undo()
{
    CWSElement* e = view.doc.findElement(number);
    if (!e)
        return;
    // What has been plugged into the interface since goes first, as with a delete.
    cables.clear();
    // The list is built anew on each undo, because cables may have come and gone since. Both ends
    // are compared, as the router can be the first or the second device of a cable.
    for (const auto& c : view.doc.connections)
        if ((c->firstNumber == number && c->firstPort == index) ||
            (c->secondNumber == number && c->secondPort == index))
            cables.push_back(C_Application::saveConnection(*c));
    if (!cables.empty())
        view.removeNumbers({}, cables);
    // The core takes away the last interface, not the one at the index. That is the right one
    // because the stack undoes in reverse: interfaces inserted later are gone by now.
    core().removeLastRouterInterface(*e);
    view.refreshState();
    view.viewport()->update();
}

void InsertInterfaceCommand::again()
{
    CWSElement* e = view.doc.findElement(number);
    // When the interface is refused the cables stay away too, as their port would not exist.
    if (!e || !core().addRouterInterface(*e, values.mac, values.ip, values.mask, values.mac).empty())
        return;
    view.restore({}, cables);
    view.refreshState();
}

ConfigureInterfaceCommand::ConfigureInterfaceCommand(CWorkspaceView& initView, const CWSElement& router, int initIndex,
                                                     RouterInterfaceValues initBefore, RouterInterfaceValues initAfter)
    : WorkspaceCommand(initView, QCoreApplication::translate("CWorkspaceView", "Configure interface %1 of %2")
                                     .arg(initIndex)
                                     .arg(QString::fromStdString(router.data.name))),
      number(router.number), index(initIndex), before(std::move(initBefore)), after(std::move(initAfter))
{
}

void ConfigureInterfaceCommand::apply(const RouterInterfaceValues& v)
{
    // A configured interface keeps its index, so both directions are the same call with other
    // values.
    if (CWSElement* e = view.doc.findElement(number))
        core().configureRouterInterface(*e, index, v.mac, v.ip, v.mask);
    view.refreshState();
    view.viewport()->update();
}

void ConfigureInterfaceCommand::undo()
{
    apply(before);
}

void ConfigureInterfaceCommand::again()
{
    apply(after);
}

InsertRouteCommand::InsertRouteCommand(CWorkspaceView& initView, const CWSElement& router, const SavedRoute& initRoute)
    : WorkspaceCommand(initView, QCoreApplication::translate("CWorkspaceView", "Insert table item %1 into %2")
                                     .arg(ipText(initRoute.network))
                                     .arg(QString::fromStdString(router.data.name))),
      number(router.number), route(initRoute)
{
}

void InsertRouteCommand::undo()
{
    // The route is named by the same four values it was added with, so its place in the table need
    // not be remembered.
    if (CWSElement* e = view.doc.findElement(number))
        core().removeStaticRoute(*e, route.network, route.mask, route.nextHop, route.interfaceIndex);
}

void InsertRouteCommand::again()
{
    if (CWSElement* e = view.doc.findElement(number))
        core().addStaticRoute(*e, route.network, route.mask, route.nextHop, route.interfaceIndex);
}
