#include "gui/cworkspacecommands.h"

#include "gui/ckelvaranapp.h"
#include "gui/cworkspaceview.h"

WorkspaceCommand::WorkspaceCommand(CWorkspaceView& view, const QString& text) : view(view)
{
    setText(text);
}

void WorkspaceCommand::redo()
{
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

AddCommand::AddCommand(CWorkspaceView& view, const CWSElement& element)
    : WorkspaceCommand(view, "Add " + QString::fromStdString(element.data.name)), number(element.number)
{
}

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

DeleteCommand::DeleteCommand(CWorkspaceView& view, std::vector<C_Application::SavedElement> elements,
                             std::vector<C_Application::SavedConnection> cables, const QString& text)
    : WorkspaceCommand(view, text), elements(std::move(elements)), cables(std::move(cables))
{
}

void DeleteCommand::undo()
{
    view.restore(elements, cables);
}

void DeleteCommand::again()
{
    std::vector<std::uint32_t> numbers;
    for (C_Application::SavedElement& saved : elements) {
        if (const CWSElement* e = view.doc.findElement(saved.number))
            saved = core().saveElement(*e);
        numbers.push_back(saved.number);
    }
    view.removeNumbers(numbers, cables);
}

ConnectCommand::ConnectCommand(CWorkspaceView& view, const CWSConnection& connection, const QString& text)
    : WorkspaceCommand(view, text), cable(C_Application::saveConnection(connection))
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

MoveCommand::MoveCommand(CWorkspaceView& view, Moves moves, const QString& text)
    : WorkspaceCommand(view, text), moves(std::move(moves))
{
}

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

PropertiesCommand::PropertiesCommand(CWorkspaceView& view, std::uint32_t number, DeviceProperties before,
                                     DeviceProperties after, const QString& text)
    : WorkspaceCommand(view, text), number(number), before(std::move(before)), after(std::move(after))
{
}

void PropertiesCommand::apply(const DeviceProperties& v)
{
    CWSElement* e = view.doc.findElement(number);
    if (!e)
        return;
    if (e->kind == KIND_HOST) {
        if (core().applyHostProperties(*e, v.name, v.mac, v.ip, v.mask, v.gateway, v.serviceFlags).empty())
            core().setHostServiceSet(*e, v.serviceFlags);
    } else
        core().applyLayer2Properties(*e, v.name, v.mac);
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

InsertInterfaceCommand::InsertInterfaceCommand(CWorkspaceView& view, const CWSElement& router, int index,
                                               RouterInterfaceValues values)
    : WorkspaceCommand(view,
                       QString("Insert interface %1 into %2").arg(index).arg(QString::fromStdString(router.data.name))),
      number(router.number), index(index), values(std::move(values))
{
}

void InsertInterfaceCommand::undo()
{
    CWSElement* e = view.doc.findElement(number);
    if (!e)
        return;
    // What has been plugged into the interface since goes first, as with a delete.
    cables.clear();
    for (const auto& c : view.doc.connections)
        if ((c->firstNumber == number && c->firstPort == index) || (c->secondNumber == number && c->secondPort == index))
            cables.push_back(C_Application::saveConnection(*c));
    if (!cables.empty())
        view.removeNumbers({}, cables);
    core().removeLastRouterInterface(*e);
    view.refreshState();
    view.viewport()->update();
}

void InsertInterfaceCommand::again()
{
    CWSElement* e = view.doc.findElement(number);
    if (!e || !core().addRouterInterface(*e, values.mac, values.ip, values.mask, values.mac).empty())
        return;
    view.restore({}, cables);
    view.refreshState();
}

ConfigureInterfaceCommand::ConfigureInterfaceCommand(CWorkspaceView& view, const CWSElement& router, int index,
                                                     RouterInterfaceValues before, RouterInterfaceValues after)
    : WorkspaceCommand(view, QString("Configure interface %1 of %2")
                                 .arg(index)
                                 .arg(QString::fromStdString(router.data.name))),
      number(router.number), index(index), before(std::move(before)), after(std::move(after))
{
}

void ConfigureInterfaceCommand::apply(const RouterInterfaceValues& v)
{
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

InsertRouteCommand::InsertRouteCommand(CWorkspaceView& view, const CWSElement& router, const SavedRoute& route)
    : WorkspaceCommand(view, QString("Insert table item %1 into %2")
                                 .arg(ipText(route.network))
                                 .arg(QString::fromStdString(router.data.name))),
      number(router.number), route(route)
{
}

void InsertRouteCommand::undo()
{
    if (CWSElement* e = view.doc.findElement(number))
        core().removeStaticRoute(*e, route.network, route.mask, route.nextHop, route.interfaceIndex);
}

void InsertRouteCommand::again()
{
    if (CWSElement* e = view.doc.findElement(number))
        core().addStaticRoute(*e, route.network, route.mask, route.nextHop, route.interfaceIndex);
}
