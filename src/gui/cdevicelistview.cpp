/*
 * Shows the tools as a tree with one fixed root per tool and the user's own devices below the root
 * of their kind. Making an item current runs applyItem, which writes the tool to the document and
 * the service flags to the application, then emits toolChanged. showTool works the other way,
 * moving the highlight to match a tool, with showingTool set so that this does not run applyItem.
 * Items of user devices carry only an id, and the entries stay in the list, which is loaded on
 * construction and saved on destruction.
 */
#include "gui/cdevicelistview.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/cdeviceicons.h"
#include "gui/cdevicelistdlg.h"
#include "gui/ckelvaranapp.h"
#include "gui/ctranslation.h"

namespace {
void keep(QObject* target, const char* source)
{
    keepTranslated(target, "text", "CDeviceListView", source);
}

// Item data: the kind (roots) or the id (user devices), and which of them.
constexpr int ROLE_VALUE = Qt::UserRole;
// Decides how ROLE_VALUE is read: a kind and an id can be the same number, so the value alone does
// not tell a root from a user device.
constexpr int ROLE_IS_ROOT = Qt::UserRole + 1;
constexpr int IMAGE_SIZE = 20;

// Moving has to stay first, because roots[0] is used throughout as the fallback to the arrow.
const std::pair<const char*, int> rootEntries[CDeviceListView::ROOT_COUNT] = {
    {QT_TRANSLATE_NOOP("CDeviceListView", "Moving"), CDeviceListView::MOVING},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Host"), KIND_HOST},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Switch"), KIND_SWITCH},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Managed switch"), KIND_MANAGED_SWITCH},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Hub"), KIND_HUB},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Router"), KIND_ROUTER},
    {QT_TRANSLATE_NOOP("CDeviceListView", "Connection"), KIND_CONNECTION},
};

// The palette picture of a tool: the device kind's own icon, an arrow for
// the selection tool and a cable with two plugs for connections.
QIcon itemImage(int kind)
{
    // Relies on the device kinds forming one unbroken range from host to router, the same range
    // deviceIcon accepts.
    if (kind >= KIND_HOST && kind <= KIND_ROUTER) {
        QIcon icon;
        // The scale is in pixels per icon unit. 20/60 is rounded to 21/64 by deviceIcon and gives
        // 20 pixels; 40/60 becomes 43/64 and gives 40 pixels.
        for (qreal scale : {1.0, 2.0})
            icon.addPixmap(deviceIcon(kind, false, IMAGE_SIZE * scale / ICON_SIZE));
        return icon;
    }
    QPixmap image(IMAGE_SIZE * 2, IMAGE_SIZE * 2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pixmap has 40 x 40 pixels, so doubling lets the shapes below use coordinates from 0 to
    // 20.
    p.scale(2, 2);
    if (kind == KIND_CONNECTION) {
        p.setPen(QPen(QColor(30, 30, 30), 1.6));
        p.drawLine(QPointF(4, 16), QPointF(16, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 200));
        p.drawRect(QRectF(1, 14, 5, 5));
        p.drawRect(QRectF(14, 1, 5, 5));
    } else {
        const QPolygonF arrow({QPointF(5, 2), QPointF(5, 17), QPointF(9, 13), QPointF(12, 19), QPointF(14, 18),
                               QPointF(11, 12), QPointF(16, 12)});
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
    }
    p.end();
    // Set only after painting: a painter opened on a pixmap with ratio 2 scales by 2 itself, which
    // would add to the scale above.
    image.setDevicePixelRatio(2);
    return QIcon(image);
}

// The tree reports its mouse buttons to the palette, after its own handling
// has selected the item under the cursor.
class PaletteTree : public QTreeWidget {
public:
    explicit PaletteTree(CDeviceListView& initPalette) : palette(initPalette) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QTreeWidget::mousePressEvent(event);
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (item)
            setCurrentItem(item);
        // Clicking the item that is already current sends no currentItemChanged, so the click is
        // passed on explicitly. The item is null for a click on empty space.
        if (event->button() == Qt::LeftButton)
            palette.leftClick(item);
        else if (event->button() == Qt::RightButton)
            palette.rightClick(item, event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeWidget::mouseDoubleClickEvent(event);
        // The entry opened is that of the current item; on a root properties does nothing.
        if (event->button() == Qt::LeftButton)
            palette.properties();
    }

private:
    CDeviceListView& palette;
};
}  // namespace

// The order matters: the tree is filled and its current item set before currentItemChanged is
// connected, so that building the palette does not change the document's tool.
CDeviceListView::CDeviceListView(CKelvaranApp& initApp, QWidget* parent)
    : QWidget(parent), app(initApp), treeWidget(new PaletteTree(*this)), menu(new QMenu(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(treeWidget);
    treeWidget->setHeaderHidden(true);
    treeWidget->setIconSize(QSize(IMAGE_SIZE, IMAGE_SIZE));
    treeWidget->setSortingEnabled(false);
    treeWidget->setExpandsOnDoubleClick(false);

    keep(menu->addAction(QString(), this, &CDeviceListView::insertNewDevice), QT_TR_NOOP("Insert new device"));
    keep(menu->addAction(QString(), this, &CDeviceListView::deleteUserDevice), QT_TR_NOOP("Delete user device"));
    keep(menu->addAction(QString(), this, &CDeviceListView::properties), QT_TR_NOOP("Properties"));

    for (int i = 0; i < ROOT_COUNT; ++i) {
        roots[i] = new QTreeWidgetItem(treeWidget, QStringList(tr(rootEntries[i].first)));
        roots[i]->setData(0, ROLE_VALUE, rootEntries[i].second);
        roots[i]->setData(0, ROLE_IS_ROOT, true);
        roots[i]->setIcon(0, itemImage(rootEntries[i].second));
    }
    treeWidget->setCurrentItem(roots[0]);

    // A missing or malformed file leaves the list empty.
    list.load(initApp.workingDirectory());
    for (const auto& e : list.entries())
        treeWidget->setCurrentItem(addUserItem(*e));
    // The last entry need not have the highest id. If it has 4 and another entry has 5, then 5 is
    // tried first and takeNextId moves on to 6.
    if (!list.entries().empty())
        nextUserId = list.entries().back()->id + 1;
    takeNextId();
    treeWidget->expandAll();
    // The workspace starts with the arrow.
    treeWidget->setCurrentItem(roots[0]);
    // Keyboard, menus and dialogs move the highlight too: the tool follows it.
    connect(treeWidget, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!showingTool && current)
            applyItem(current);
    });
}

CDeviceListView::~CDeviceListView()
{
    // Additions, edits and deletions live only in memory until this point, and the application
    // object must still exist here.
    list.save(app.workingDirectory());
}

QTreeWidgetItem* CDeviceListView::rootOf(int kind) const
{
    for (QTreeWidgetItem* r : roots)
        if (r->data(0, ROLE_VALUE).toInt() == kind)
            return r;
    return nullptr;
}

// Null for no item and for roots, which is how the callers tell user devices apart. The list owns
// the result, so it must not be used after the entry is removed.
UserDevice* CDeviceListView::entryOf(const QTreeWidgetItem* item) const
{
    if (!item || item->data(0, ROLE_IS_ROOT).toBool())
        return nullptr;
    return list.find(item->data(0, ROLE_VALUE).toInt());
}

// The entry's kind must have a root, since the root is used without a check. Only the id is stored
// in the item, so a later change of the name has to be copied to its text.
QTreeWidgetItem* CDeviceListView::addUserItem(const UserDevice& entry)
{
    QTreeWidgetItem* root = rootOf(entry.kind);
    auto* item = new QTreeWidgetItem(root, QStringList(QString::fromLatin1(entry.nameText().c_str())));
    item->setData(0, ROLE_VALUE, entry.id);
    item->setData(0, ROLE_IS_ROOT, false);
    item->setIcon(0, itemImage(entry.kind));
    root->setExpanded(true);
    return item;
}

// The next id is the last one plus one; an id still in use is skipped, so
// that no two user devices share an id.
void CDeviceListView::takeNextId()
{
    while (list.find(nextUserId))
        ++nextUserId;
}

int CDeviceListView::toolOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return MOVING;
    if (const UserDevice* e = entryOf(item))
        return e->kind;
    return item->data(0, ROLE_VALUE).toInt();
}

// Tool and flags are both written before the signal, so receivers see a matching pair. A root
// clears the flags; otherwise the services of a user device chosen earlier would carry over to a
// plain one.
void CDeviceListView::applyItem(QTreeWidgetItem* item)
{
    CKelvaranDoc& doc = app.document();
    if (UserDevice* e = entryOf(item)) {
        doc.currentTool = e->kind;
        app.serviceFlags = e->serviceFlags();
    } else {
        doc.currentTool = toolOf(item);
        app.serviceFlags = 0;
    }
    emit toolChanged(doc.currentTool);
}

void CDeviceListView::showTool(int tool)
{
    // Keeps a user device highlighted, with its service flags, when its kind already is the tool;
    // going on would move the highlight to the root and clear the flags.
    if (toolOf(treeWidget->currentItem()) == tool && app.document().currentTool == tool)
        return;
    QTreeWidgetItem* root = rootOf(tool);
    if (!root)
        root = roots[0];
    // Without this flag the change of item would run applyItem and emit toolChanged again. The
    // document's tool is not written here.
    showingTool = true;
    treeWidget->setCurrentItem(root);
    showingTool = false;
    app.serviceFlags = 0;
}

void CDeviceListView::leftClick(QTreeWidgetItem* item)
{
    if (!item) {
        treeWidget->setCurrentItem(roots[0]);
        item = roots[0];
    }
    applyItem(item);
}

// The menu acts on the item under the cursor, which becomes the tool, so
// that the highlight and the tool agree.
void CDeviceListView::rightClick(QTreeWidgetItem* item, const QPoint& globalPos)
{
    if (item)
        treeWidget->setCurrentItem(item);
    // A click on empty space keeps the current item. popup returns at once, so the menu's actions
    // run later and find their target through the current item.
    applyItem(treeWidget->currentItem());
    menu->popup(globalPos);
}

void CDeviceListView::changeEvent(QEvent* event)
{
    // Only the root titles are translated here; the names of user devices are the user's own text.
    if (event->type() == QEvent::LanguageChange)
        for (int i = 0; i < ROOT_COUNT; ++i)
            if (roots[i])
                roots[i]->setText(0, tr(rootEntries[i].first));
    QWidget::changeEvent(event);
}

void CDeviceListView::insertNewDevice()
{
    auto* temporary = new QTreeWidgetItem(treeWidget, QStringList(tr("User device")));
    temporary->setData(0, ROLE_IS_ROOT, true);
    temporary->setData(0, ROLE_VALUE, MOVING);
    treeWidget->setCurrentItem(temporary);
    CDeviceListDlg dlg(this);
    dlg.setEntry(temporary->text(0), -1, UserDevice{});
    const bool ok = dlg.exec() == QDialog::Accepted;
    delete temporary;
    if (!ok) {
        treeWidget->setCurrentItem(roots[0]);
        return;
    }
    auto entry = std::make_unique<UserDevice>();
    dlg.readEntry(*entry);
    takeNextId();
    entry->id = nextUserId++;
    // Taken before the move, after which the local pointer is empty.
    const UserDevice& added = *entry;
    list.add(std::move(entry));
    treeWidget->setCurrentItem(addUserItem(added));
}

void CDeviceListView::deleteUserDevice()
{
    QTreeWidgetItem* item = treeWidget->currentItem();
    UserDevice* e = entryOf(item);
    if (!e)
        return;
    // The entry goes first, while its id can still be read, and e is invalid afterwards. Deleting
    // the current item makes the tree pick another one, whose tool is then applied.
    list.remove(e->id);
    delete item;
}

void CDeviceListView::properties()
{
    QTreeWidgetItem* item = treeWidget->currentItem();
    UserDevice* e = entryOf(item);
    if (!e)
        return;
    CDeviceListDlg dlg(this);
    dlg.setEntry(QString::fromLatin1(e->nameText().c_str()), e->kind, *e);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Remembered now because readEntry overwrites the kind in place.
    const int oldKind = e->kind;
    dlg.readEntry(*e);
    item->setText(0, QString::fromLatin1(e->nameText().c_str()));
    // Both the parent root and the icon depend on the kind, so the item is replaced by a new one;
    // making that current also applies the new tool.
    if (e->kind != oldKind) {
        delete item;
        treeWidget->setCurrentItem(addUserItem(*e));
    }
}
