#pragma once
// The workspace's editing gestures as undo commands. Each is pushed after
// its gesture has been done, so the first redo does nothing. Elements are
// found by number: a deleted element comes back under its own number.
#include <QUndoCommand>
#include <map>
#include <vector>

#include "app/c_application.h"
#include "gui/crouterpropertiesdlg.h"

class CWorkspaceView;

class WorkspaceCommand : public QUndoCommand {
public:
    void redo() final;

protected:
    WorkspaceCommand(CWorkspaceView& view, const QString& text);
    virtual void again() = 0;
    C_Application& core();

    CWorkspaceView& view;

private:
    bool done = true;
};

class AddCommand : public WorkspaceCommand {
public:
    AddCommand(CWorkspaceView& view, const CWSElement& element);
    void undo() override;

private:
    void again() override;
    std::uint32_t number;
    C_Application::SavedElement saved;
};

class DeleteCommand : public WorkspaceCommand {
public:
    DeleteCommand(CWorkspaceView& view, std::vector<C_Application::SavedElement> elements,
                  std::vector<C_Application::SavedConnection> cables, const QString& text);
    void undo() override;

private:
    void again() override;
    std::vector<C_Application::SavedElement> elements;
    std::vector<C_Application::SavedConnection> cables;
};

// Pasted devices (made already) with the cables among them.
class PasteCommand : public WorkspaceCommand {
public:
    PasteCommand(CWorkspaceView& view, std::vector<C_Application::SavedElement> elements,
                 std::vector<C_Application::SavedConnection> cables, const QString& text);
    void undo() override;

private:
    void again() override;
    std::vector<C_Application::SavedElement> elements;
    std::vector<C_Application::SavedConnection> cables;
};

class ConnectCommand : public WorkspaceCommand {
public:
    ConnectCommand(CWorkspaceView& view, const CWSConnection& connection, const QString& text);
    void undo() override;

private:
    void again() override;
    C_Application::SavedConnection cable;
};

class MoveCommand : public WorkspaceCommand {
public:
    // Number -> (from, to).
    using Moves = std::map<std::uint32_t, std::pair<QPoint, QPoint>>;
    MoveCommand(CWorkspaceView& view, Moves moves, const QString& text);
    void undo() override;

private:
    void again() override;
    void place(bool to);
    Moves moves;
};

// The values of a host, hub or switch properties dialog.
struct DeviceProperties {
    std::string name, mac;
    IpAddress ip, mask, gateway;
    int serviceFlags = 0;
};

class PropertiesCommand : public WorkspaceCommand {
public:
    PropertiesCommand(CWorkspaceView& view, std::uint32_t number, DeviceProperties before, DeviceProperties after,
                      const QString& text);
    void undo() override;

private:
    void again() override;
    void apply(const DeviceProperties& values);
    std::uint32_t number;
    DeviceProperties before, after;
};

// "Insert interface" of the router dialog. Undo takes the interface back,
// and a cable plugged into it first; redo brings both back.
class InsertInterfaceCommand : public WorkspaceCommand {
public:
    InsertInterfaceCommand(CWorkspaceView& view, const CWSElement& router, int index, RouterInterfaceValues values);
    void undo() override;

private:
    void again() override;
    std::uint32_t number;
    int index;
    RouterInterfaceValues values;
    std::vector<C_Application::SavedConnection> cables;
};

// "Configure interface": an existing interface between two sets of values.
class ConfigureInterfaceCommand : public WorkspaceCommand {
public:
    ConfigureInterfaceCommand(CWorkspaceView& view, const CWSElement& router, int index, RouterInterfaceValues before,
                              RouterInterfaceValues after);
    void undo() override;

private:
    void again() override;
    void apply(const RouterInterfaceValues& values);
    std::uint32_t number;
    int index;
    RouterInterfaceValues before, after;
};

// "Insert table item": a static route of the router.
class InsertRouteCommand : public WorkspaceCommand {
public:
    InsertRouteCommand(CWorkspaceView& view, const CWSElement& router, const SavedRoute& route);
    void undo() override;

private:
    void again() override;
    std::uint32_t number;
    SavedRoute route;
};
