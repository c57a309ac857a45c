#pragma once
// The device palette: a tree of the device kinds with the user devices
// under their kind. A click picks the tool of the next workspace click; the
// user devices are read from korval.ini at creation and written back when
// the palette is destroyed.
#include <QWidget>
#include <cstdint>

#include "document/cdevicelist.h"

class CKelvaranApp;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class CDeviceListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ROOT_COUNT = 7;
    // The kind of the "Moving" root: the selection tool.
    static constexpr int MOVING = 6;

    explicit CDeviceListView(CKelvaranApp& app, QWidget* parent = nullptr);
    ~CDeviceListView() override;

    // The palette commands.
    void insertNewDevice();
    void deleteUserDevice();
    void properties();

    QTreeWidget* tree() const { return treeWidget; }
    const CDeviceList& deviceList() const { return list; }
    std::int32_t nextId() const { return nextUserId; }
    QTreeWidgetItem* rootOf(int kind) const;
    // The item's entry, or null for a root item.
    UserDevice* entryOf(const QTreeWidgetItem* item) const;

    // Highlights the root of the tool unless the highlighted item is of it.
    void showTool(int tool);

    // The palette's reactions to the tree's mouse buttons.
    void leftClick(QTreeWidgetItem* item);
    void rightClick(QTreeWidgetItem* item, const QPoint& globalPos);

signals:
    void toolChanged(int tool);

protected:
    void changeEvent(QEvent* event) override;

private:
    QTreeWidgetItem* addUserItem(const UserDevice& entry);
    void takeNextId();
    // The tool follows the highlighted item.
    void applyItem(QTreeWidgetItem* item);
    int toolOf(const QTreeWidgetItem* item) const;
    bool showingTool = false;

    CKelvaranApp& app;
    QTreeWidget* treeWidget;
    QTreeWidgetItem* roots[ROOT_COUNT] = {};
    QMenu* menu;
    CDeviceList list;
    std::int32_t nextUserId = 1;
};
