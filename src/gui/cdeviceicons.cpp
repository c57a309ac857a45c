#include "gui/cdeviceicons.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "document/cwselement.h"

namespace {
// A horizontal box with a row of port sockets: the body of hubs and switches.
void drawBox(QPainter& p, const QColor& top, const QColor& bottom, const QColor& edge)
{
    // The gradient runs over the same y range as the body below, 18 to 44, so both must be moved
    // together.
    QLinearGradient g(0, 18, 0, 44);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 18, 52, 26), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // Eight sockets in steps of 5.8: the last one spans x 48.6 to 52.6, inside the right edge at
    // 56. They start at y 37, which leaves the area above free for the marks of the callers.
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(8 + i * 5.8, 37, 4, 4));
}

// Uses the caller's pen for the shaft and its brush to fill the head. The helper line starts at
// the tip, so turning it by 35 degrees either way swings the barbs around `to`: for an arrow from
// (12, 25) to (46, 25) with head 5 they end near (41.9, 27.9) and (41.9, 22.1).
void drawArrow(QPainter& p, QPointF from, QPointF to, qreal head)
{
    p.drawLine(from, to);
    QLineF back(to, from);
    QLineF a = back;
    a.setLength(head);
    a.setAngle(back.angle() + 35);
    QLineF b = back;
    b.setLength(head);
    b.setAngle(back.angle() - 35);
    p.drawPolygon(QPolygonF({to, a.p2(), b.p2()}));
}

void drawHost(QPainter& p)
{
    // Monitor with a blue screen, a stand and a keyboard.
    p.setPen(QPen(QColor(60, 60, 70), 1.5));
    p.setBrush(QColor(210, 212, 218));
    p.drawRoundedRect(QRectF(8, 5, 44, 33), 3, 3);
    QLinearGradient screen(0, 9, 0, 34);
    screen.setColorAt(0, QColor(90, 170, 240));
    screen.setColorAt(1, QColor(20, 70, 150));
    p.setBrush(screen);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(12, 9, 36, 25));
    p.setBrush(QColor(150, 152, 160));
    p.drawPolygon(QPolygonF({QPointF(25, 38), QPointF(35, 38), QPointF(38, 45), QPointF(22, 45)}));
    p.setPen(QPen(QColor(60, 60, 70), 1.2));
    p.setBrush(QColor(225, 226, 230));
    p.drawRoundedRect(QRectF(6, 47, 48, 9), 2, 2);
    p.setPen(QPen(QColor(140, 140, 150), 1));
    for (int i = 0; i < 9; ++i)
        p.drawLine(QPointF(10 + i * 5, 50), QPointF(12 + i * 5, 50));
    p.drawLine(QPointF(18, 53), QPointF(42, 53));
}

void drawHub(QPainter& p)
{
    // An amber box whose ports all hang off one shared line.
    drawBox(p, QColor(255, 214, 120), QColor(225, 150, 30), QColor(120, 70, 0));
    p.setPen(QPen(QColor(90, 50, 0), 2));
    p.drawLine(QPointF(10, 27), QPointF(50, 27));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(12 + i * 9, 27), QPointF(12 + i * 9, 33));
    p.setPen(QColor(90, 50, 0));
    QFont f("DejaVu Sans");
    // A pixel size counts in the painter's 60-unit grid, so the label grows with the icon; a point
    // size would depend on the resolution of the device.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4, 6, 52, 11), Qt::AlignCenter, "HUB");
}

void drawSwitchArrows(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour, 2));
    p.setBrush(colour);
    drawArrow(p, QPointF(12, 25), QPointF(46, 25), 5);
    drawArrow(p, QPointF(48, 32), QPointF(14, 32), 5);
}

void drawSwitch(QPainter& p)
{
    // A green box with two crossing traffic arrows.
    drawBox(p, QColor(140, 220, 170), QColor(40, 150, 90), QColor(10, 80, 40));
    drawSwitchArrows(p, QColor(255, 255, 255));
}

void drawManagedSwitch(QPainter& p)
{
    // A violet switch box with a small spanning tree above it.
    drawBox(p, QColor(200, 170, 240), QColor(110, 60, 180), QColor(60, 20, 110));
    drawSwitchArrows(p, QColor(255, 255, 255));
    p.setPen(QPen(QColor(60, 20, 110), 1.5));
    p.drawLine(QPointF(30, 5), QPointF(30, 10));
    p.drawLine(QPointF(18, 10), QPointF(42, 10));
    p.drawLine(QPointF(18, 10), QPointF(18, 15));
    p.drawLine(QPointF(30, 10), QPointF(30, 15));
    p.drawLine(QPointF(42, 10), QPointF(42, 15));
    // The dots come after the lines so that they cover the line ends. The leaves reach down to y
    // 17, just above the box at 18.
    p.setBrush(QColor(110, 60, 180));
    p.drawEllipse(QPointF(30, 4), 2.5, 2.5);
    for (qreal x : {18.0, 30.0, 42.0})
        p.drawEllipse(QPointF(x, 15), 2, 2);
}

void drawRouter(QPainter& p)
{
    // A blue cylinder with four arrows meeting in the middle of its top.
    const QRectF top(6, 14, 48, 16);
    QPainterPath body;
    body.moveTo(6, 22);
    body.lineTo(6, 40);
    // Starts at the left end of the lower ellipse, (6, 40), where the line before ended, and
    // sweeps through the bottom to (54, 40). The straight closing edge at y 22 is hidden by the
    // top ellipse drawn later.
    body.arcTo(QRectF(6, 32, 48, 16), 180, 180);
    body.lineTo(54, 22);
    body.closeSubpath();
    QLinearGradient g(6, 0, 54, 0);
    g.setColorAt(0, QColor(30, 70, 150));
    g.setColorAt(0.5, QColor(80, 140, 220));
    g.setColorAt(1, QColor(30, 70, 150));
    p.setPen(QPen(QColor(10, 30, 80), 1.5));
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(QColor(120, 175, 240));
    p.drawEllipse(top);
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::white);
    const QPointF c = top.center();
    // The horizontal pair points in towards the centre (30, 22), the vertical pair after it points
    // away from it.
    drawArrow(p, c + QPointF(-20, 0), c + QPointF(-5, 0), 3.5);
    drawArrow(p, c + QPointF(20, 0), c + QPointF(5, 0), 3.5);
    drawArrow(p, c + QPointF(-2, -1.5), c + QPointF(-2, -6.5), 3);
    drawArrow(p, c + QPointF(2, 1.5), c + QPointF(2, 6.5), 3);
}
}  // namespace

QPixmap deviceIcon(int kind, bool faded, qreal scale)
{
    static QHash<qint64, QPixmap> cache;
    // Scales are cached in steps of 1/64.
    const int step = std::max(1, int(scale * 64 + 0.5));
    scale = step / 64.0;
    const qint64 key = (qint64(step) << 8) | (kind * 2 + (faded ? 1 : 0));
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (kind < KIND_HOST || kind > KIND_ROUTER)
        return {};
    const int side = int(ICON_SIZE * scale + 0.5);
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    {
        // Drawn in icon units scaled to the pixels; the ratio is set only
        // afterwards, since a painter never scales below one device pixel
        // per unit and would draw a small icon's top left part only.
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / qreal(ICON_SIZE), side / qreal(ICON_SIZE));
        if (faded)
            p.setOpacity(0.35);
        switch (kind) {
        case KIND_HOST:
            drawHost(p);
            break;
        case KIND_HUB:
            drawHub(p);
            break;
        case KIND_SWITCH:
            drawSwitch(p);
            break;
        case KIND_MANAGED_SWITCH:
            drawManagedSwitch(p);
            break;
        case KIND_ROUTER:
            drawRouter(p);
            break;
        default:
            break;
        }
    }
    icon.setDevicePixelRatio(side / qreal(ICON_SIZE));
    cache.insert(key, icon);
    return icon;
}
