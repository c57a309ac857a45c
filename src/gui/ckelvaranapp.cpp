/*
 * Connects the core's event queue to Qt: a wake from another thread posts one deliverEvents call,
 * which empties the queue on the object's own thread.
 */
#include "gui/ckelvaranapp.h"

#include <QDir>
#include <QMetaObject>

#include "app/c_eventqueue.h"

CKelvaranApp::CKelvaranApp(QObject* parent) : QObject(parent), workingDir(QDir::currentPath().toStdString())
{
    // The wake comes from any thread; one queued delivery at a time is enough.
    app.frontEndEvents().setWake([this] {
        if (!deliveryScheduled.exchange(true))
            QMetaObject::invokeMethod(this, &CKelvaranApp::deliverEvents, Qt::QueuedConnection);
    });
}

CKelvaranApp::~CKelvaranApp()
{
    app.stopSimulation();
    app.frontEndEvents().setWake(nullptr);
    app.frontEndEvents().deliver();
}

void CKelvaranApp::start()
{
    C_Application::logToList();
    app.startSimulation();
}

void CKelvaranApp::deliverEvents()
{
    // Cleared before delivering, so an event queued meanwhile can schedule the next call.
    deliveryScheduled.store(false);
    if (app.frontEndEvents().deliver() > 0)
        emit eventsDelivered();
}
