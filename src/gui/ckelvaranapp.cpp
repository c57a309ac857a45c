#include "gui/ckelvaranapp.h"

#include <QDir>
#include <QMetaObject>

#include "app/c_eventqueue.h"

CKelvaranApp::CKelvaranApp(QObject* parent) : QObject(parent), workingDir(QDir::currentPath().toStdString())
{
    // The wake comes from any thread; one queued delivery at a time is enough.
    frontEndEvents().setWake([this] {
        if (!deliveryScheduled.exchange(true))
            QMetaObject::invokeMethod(this, &CKelvaranApp::deliverEvents, Qt::QueuedConnection);
    });
}

CKelvaranApp::~CKelvaranApp()
{
    app.stopSimulation();
    frontEndEvents().setWake(nullptr);
    frontEndEvents().deliver();
}

void CKelvaranApp::start()
{
    C_Application::logToList();
    app.startSimulation();
}

void CKelvaranApp::deliverEvents()
{
    deliveryScheduled.store(false);
    if (frontEndEvents().deliver() > 0)
        emit eventsDelivered();
}
