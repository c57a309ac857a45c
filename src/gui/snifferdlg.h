#pragma once
// The frames captured on one cable: start and stop the capture, move the
// slider over the captured frames and read the decoded fields of the one
// under it.
//
// The cable's sniffer lives on the simulation thread; the window reaches it
// only through the application core, by the cable's slot, and hears of its
// changes on this thread.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

struct ElementSlot;
class C_Application;
class QLineEdit;
class QPushButton;
class QSlider;

class SnifferDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* TITLE = QT_TRANSLATE_NOOP("SnifferDlg", "Sledovanie paketov");
    static constexpr const char* TITLE_PAUSED = QT_TRANSLATE_NOOP("SnifferDlg", "Sledovanie paketov - pozastavene");

    SnifferDlg(C_Application& app, std::shared_ptr<ElementSlot> cable, QWidget* parent = nullptr);
    ~SnifferDlg() override;

    // The Start/Stop button.
    void toggleCapture();
    bool capturing() const { return started != 0; }
    // A notification of the sniffer (this thread): 1 frame captured, 2
    // capture started, 3 stopped.
    void snifferChanged(int code);
    // Shows the frame at slider position p.
    void showFrame(int p);
    // "Save as pcapng...": asks for a file and writes the held frames
    // through saveFrames (empty result: saved, else the reason shown).
    void saveAs();
    std::function<std::string(const std::string& path)> saveFrames;

    QLineEdit* countEdit;
    QLineEdit* currentEdit;
    QSlider* slider;
    QLineEdit* directionEdit;
    QPushButton* startButton;
    QLineEdit* timeEdit;
    QLineEdit* srcMacEdit;
    QLineEdit* dstMacEdit;
    QLineEdit* ethernetEdit;
    std::array<QLineEdit*, 4> srcIpEdit{};
    std::array<QLineEdit*, 4> dstIpEdit{};
    QLineEdit* ttlEdit;
    QLineEdit* ipProtocolEdit;
    QLineEdit* srcPortEdit;
    QLineEdit* dstPortEdit;
    QLineEdit* seqEdit;
    QLineEdit* ackEdit;
    QLineEdit* arpEdit;
    QLineEdit* icmpEdit;
    QLineEdit* stpEdit;
    QLineEdit* ripEdit;
    QPushButton* saveButton;
    QPushButton* detailsButton;
    QPushButton* okButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Notifications queued for a window that is gone are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    C_Application& app;
    std::shared_ptr<ElementSlot> cable;
    std::int32_t started = 0;
    bool observing = false;
};
