/*
 * Builds the window that shows captured frames one at a time and drives the capture on its cable.
 * Start registers a watcher with the application core and switches the capture on; the core's
 * notifications then arrive in snifferChanged, which moves the slider to the newest frame. A
 * slider move leads to showFrame, which fetches that record and fills the read-only fields. The
 * window keeps no frames itself, only the cable's slot, through which it asks the core. Saving
 * goes through the saveFrames callback, which has to be set from outside.
 */
#include "gui/snifferdlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/c_application.h"
#include "app/c_sniffertext.h"
#include "base/texthelpers.h"
#include "document/cwselement.h"
#include "gui/ccapturefile.h"
#include "gui/ctranslation.h"

namespace {
// The names the frame decode gives the protocols, for the catalogue.
[[maybe_unused]] const char* const PROTOCOL_NAMES[] = {
    QT_TRANSLATE_NOOP("SnifferDlg", "IP protokol"),   QT_TRANSLATE_NOOP("SnifferDlg", "ARP protokol"),
    QT_TRANSLATE_NOOP("SnifferDlg", "RARP protokol"), QT_TRANSLATE_NOOP("SnifferDlg", "SpanningTree protokol"),
    QT_TRANSLATE_NOOP("SnifferDlg", "ICMP protokol"), QT_TRANSLATE_NOOP("SnifferDlg", "IGMP protokol"),
    QT_TRANSLATE_NOOP("SnifferDlg", "TCP protokol"),  QT_TRANSLATE_NOOP("SnifferDlg", "UDP protokol")};

// A width of 0 leaves the size to the layout. The edit has no parent yet; the layout it is put
// into gives it one.
QLineEdit* field(int width = 0)
{
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    if (width)
        e->setFixedWidth(width);
    return e;
}

// The label is the source text, not a translation. Callers wrap it in QT_TRANSLATE_NOOP so that
// the translation tools find the literal.
void addRow(QGridLayout* grid, int row, const char* label, QWidget* w)
{
    grid->addWidget(translatedLabel("SnifferDlg", label), row, 0);
    grid->addWidget(w, row, 1);
}

// Replaces the four pointers in the caller's array with new edits, so showFrame can write each
// octet by index. The returned box has no parent until it is added to a grid.
QWidget* octets(std::array<QLineEdit*, 4>& edits)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i] = field(40);
        row->addWidget(edits[i]);
    }
    row->addStretch();
    return box;
}
}  // namespace

// The edits are created without a parent and are adopted as the layouts below take them in. The
// two address arrays start out null and are filled by octets(), so showFrame must not run before
// that. Holding the slot as a shared_ptr keeps it alive as long as the window.
SnifferDlg::SnifferDlg(C_Application& core, std::shared_ptr<ElementSlot> initCable, QWidget* parent)
    : QDialog(parent), countEdit(field(60)), currentEdit(field(60)), slider(new QSlider(Qt::Horizontal)),
      directionEdit(field(40)), startButton(kept(new QPushButton(), "text", "SnifferDlg", QT_TR_NOOP("Start"))),
      timeEdit(field()), srcMacEdit(field()), dstMacEdit(field()), ethernetEdit(field()), ttlEdit(field(60)),
      ipProtocolEdit(field()), srcPortEdit(field(80)), dstPortEdit(field(80)), seqEdit(field()), ackEdit(field()),
      arpEdit(field()), icmpEdit(field()), stpEdit(field()), ripEdit(field()),
      saveButton(kept(new QPushButton, "text", "SnifferDlg", QT_TR_NOOP("Save as pcapng…"))),
      detailsButton(kept(new QPushButton, "text", "SnifferDlg", QT_TR_NOOP("Podrobné informácie"))),
      okButton(kept(new QPushButton(), "text", "SnifferDlg", QT_TR_NOOP("OK"))), app(core), cable(std::move(initCable))
{
    keepTranslated(this, "windowTitle", "SnifferDlg", TITLE);
    // Non-modal, so the main window still takes input while a capture is being watched.
    setModal(false);

    auto* stored = kept(new QGroupBox, "title", "SnifferDlg", QT_TR_NOOP("Uložené pakety:"));
    auto* sg = new QGridLayout(stored);
    addRow(sg, 0, QT_TRANSLATE_NOOP("SnifferDlg", "Pocet paketov:"), countEdit);
    addRow(sg, 1, QT_TRANSLATE_NOOP("SnifferDlg", "Aktuálny paket:"), currentEdit);
    sg->addWidget(slider, 2, 0, 1, 2);
    addRow(sg, 3, QT_TRANSLATE_NOOP("SnifferDlg", "Smer:"), directionEdit);
    sg->addWidget(startButton, 4, 0, 1, 2);

    auto* time = kept(new QGroupBox(), "title", "SnifferDlg", QT_TR_NOOP("Cas presunu:"));
    (new QVBoxLayout(time))->addWidget(timeEdit);

    auto* link = kept(new QGroupBox, "title", "SnifferDlg", QT_TR_NOOP("Linková vrstva:"));
    auto* lg = new QGridLayout(link);
    addRow(lg, 0, QT_TRANSLATE_NOOP("SnifferDlg", "Zdrojová MAC:"), srcMacEdit);
    addRow(lg, 1, QT_TRANSLATE_NOOP("SnifferDlg", "Cielová MAC:"), dstMacEdit);
    addRow(lg, 2, QT_TRANSLATE_NOOP("SnifferDlg", "Protokol:"), ethernetEdit);

    auto* net = kept(new QGroupBox, "title", "SnifferDlg", QT_TR_NOOP("Sietová vrstva:"));
    auto* ng = new QGridLayout(net);
    addRow(ng, 0, QT_TRANSLATE_NOOP("SnifferDlg", "Zdrojová IP:"), octets(srcIpEdit));
    addRow(ng, 1, QT_TRANSLATE_NOOP("SnifferDlg", "Cielová IP:"), octets(dstIpEdit));
    addRow(ng, 2, QT_TRANSLATE_NOOP("SnifferDlg", "TTL:"), ttlEdit);
    addRow(ng, 3, QT_TRANSLATE_NOOP("SnifferDlg", "Protokol:"), ipProtocolEdit);

    auto* appLayer = kept(new QGroupBox(), "title", "SnifferDlg", QT_TR_NOOP("Aplikacna vrstva:"));
    auto* ag = new QGridLayout(appLayer);
    addRow(ag, 0, QT_TRANSLATE_NOOP("SnifferDlg", "Zdrojový port:"), srcPortEdit);
    addRow(ag, 1, QT_TRANSLATE_NOOP("SnifferDlg", "Cielový port:"), dstPortEdit);
    addRow(ag, 2, QT_TRANSLATE_NOOP("SnifferDlg", "Sekven. cislo:"), seqEdit);
    addRow(ag, 3, QT_TRANSLATE_NOOP("SnifferDlg", "Ack. cislo:"), ackEdit);

    auto* other = kept(new QGroupBox, "title", "SnifferDlg", QT_TR_NOOP("Ostatné protokoly:"));
    auto* og = new QGridLayout(other);
    addRow(og, 0, QT_TRANSLATE_NOOP("SnifferDlg", "ARP paket:"), arpEdit);
    addRow(og, 1, QT_TRANSLATE_NOOP("SnifferDlg", "ICMP paket:"), icmpEdit);
    addRow(og, 2, QT_TRANSLATE_NOOP("SnifferDlg", "STP paket:"), stpEdit);
    addRow(og, 3, QT_TRANSLATE_NOOP("SnifferDlg", "RIP paket:"), ripEdit);

    // The left column holds the stored frames, time and link layer groups. The network group spans
    // the first two rows beside them, and the remaining protocols run across both columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(stored, 0, 0);
    grid->addWidget(time, 1, 0);
    grid->addWidget(link, 2, 0);
    grid->addWidget(net, 0, 1, 2, 1);
    grid->addWidget(appLayer, 2, 1);
    grid->addWidget(other, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(detailsButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // A new QSlider spans 0 to 99, which would offer positions that have no frame. The range grows
    // in snifferChanged as frames arrive.
    slider->setRange(0, 0);
    connect(startButton, &QPushButton::clicked, this, &SnifferDlg::toggleCapture);
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);
    connect(saveButton, &QPushButton::clicked, this, &SnifferDlg::saveAs);
    connect(slider, &QSlider::valueChanged, this, &SnifferDlg::showFrame);
}

// observing is set by the first Start and not cleared by Stop, so a window that was paused still
// takes its watcher back. One that never started has none to remove.
SnifferDlg::~SnifferDlg()
{
    if (observing)
        app.unwatchSniffer(cable);
}

// The button and the started flag change at once, while the window title waits for the sniffer's
// own notification. Stop leaves the watcher registered, so the notification that the capture has
// stopped can still arrive.
void SnifferDlg::toggleCapture()
{
    if (started) {
        app.setSnifferCapture(cable, false);
        started = 0;
        keepTranslated(startButton, "text", "SnifferDlg", QT_TR_NOOP("Start"));
    } else {
        observing = true;
        // The callback holds a raw this, so it first checks a weak reference to alive, which
        // expires with the window. Capturing the shared_ptr itself would keep the token alive and
        // make the check pass after the window is gone.
        std::weak_ptr<int> token = alive;
        app.watchSniffer(cable, [this, token](int code) {
            if (token.lock())
                snifferChanged(code);
        });
        // The watcher is registered before the capture is switched on, so the start notification
        // and the first frames find it in place.
        app.setSnifferCapture(cable, true);
        started = 1;
        keepTranslated(startButton, "text", "SnifferDlg", QT_TR_NOOP("Stop"));
    }
}

void SnifferDlg::saveAs()
{
    if (!saveFrames)
        return;
    const QString path = askCaptureFile(this, saveButton->text());
    // An empty path means that no file was chosen, which ends the command without a message.
    if (path.isEmpty())
        return;
    const std::string error = saveFrames(path.toStdString());
    if (!error.empty())
        showCaptureError(this, QString::fromStdString(error));
}

void SnifferDlg::snifferChanged(int code)
{
    switch (code) {
    // The notification carries no count, so the present one is read from the core. Several queued
    // notifications may therefore see the same n.
    case SNIFFER_NEW_RECORD: {
        bool capturing = false;
        int n = 0;
        app.snifferState(cable, capturing, n);
        // With no frames the range below would end at -1.
        if (n <= 0)
            break;
        slider->setRange(0, n - 1);
        // QSlider emits valueChanged only when its value changes. Stepping over n - 2 forces a
        // signal even if the slider already stands on n - 1: with n = 5 it goes to 3 and then to
        // 4. It also means that a new frame pulls the slider away from an older one being read.
        slider->setValue(n - 2);
        slider->setValue(n - 1);
        countEdit->setText(QString::number(n));
        // Needed for the first frame: with n = 1 the slider is already at 0 and setValue(-1) is
        // clamped to 0, so neither call above emits a signal.
        showFrame(slider->value());
        break;
    }
    case SNIFFER_STARTED:
        keepTranslated(this, "windowTitle", "SnifferDlg", TITLE);
        break;
    case SNIFFER_STOPPED:
        keepTranslated(this, "windowTitle", "SnifferDlg", TITLE_PAUSED);
        break;
    default:
        break;
    }
}

// countEdit stays empty until the first frame has arrived, so its text tells whether there is a
// frame to decode again.
void SnifferDlg::changeEvent(QEvent* event)
{
    // The decoded names of the frame shown, in the new language.
    if (event->type() == QEvent::LanguageChange && slider && !countEdit->text().isEmpty())
        showFrame(slider->value());
    QDialog::changeEvent(event);
}

void SnifferDlg::showFrame(int p)
{
    // Slider positions count from 0 and the number shown from 1, so position 4 reads as frame 5.
    currentEdit->setText(QString::number(p + 1));
    CaptureRecord r;
    // When the core has no record for this position, the fields below keep what they showed
    // before.
    if (!app.snifferRecord(cable, p, r))
        return;
    directionEdit->setText(directionArrow(r.direction));
    timeEdit->setText(QString::fromStdString(r.time));
    srcMacEdit->setText(QString::fromStdString(macColonText(r.srcMac)));
    dstMacEdit->setText(QString::fromStdString(macColonText(r.dstMac)));
    if (const char* type = ethernetTypeName(r.ethernetType))
        ethernetEdit->setText(tr(type));
    for (int i = 0; i < 4; ++i) {
        srcIpEdit[std::size_t(i)]->setText(QString::number(r.srcIp.octet(i)));
        dstIpEdit[std::size_t(i)]->setText(QString::number(r.dstIp.octet(i)));
    }
    ttlEdit->setText(QString::number(r.ttl));
    ipProtocolEdit->setText(tr(ipProtocolName(r.ipProtocol)));
    srcPortEdit->setText(QString::number(r.srcPort));
    dstPortEdit->setText(QString::number(r.dstPort));
    seqEdit->setText(QString::number(r.tcpSeq));
    ackEdit->setText(QString::number(r.tcpAck));
    arpEdit->setText(arpOperationName(r.arpOperation));
    icmpEdit->setText(icmpTypeName(r.icmpType));
}
