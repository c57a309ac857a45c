#pragma once
// Application services that run on top of UDP or TCP (DNS, HTTP, RIP): a
// name, an incoming queue that the transport fills with whole packets (IP
// header first) and one process that the concrete application supplies.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/ipaddress.h"
#include "kernel/entity.h"
#include "kernel/process.h"
#include "net/c_event.h"

class C_AppService;
class C_Device;
class C_Service;
class C_ServiceTcp;
class C_ServiceUdp;
class C_TcpSession;

// The process of an application service, named after the service.
class C_AppServiceProcess : public _process {
public:
    explicit C_AppServiceProcess(C_AppService* service);
    C_AppService* service;
};

class C_UdpAppProcess : public C_AppServiceProcess {
public:
    using C_AppServiceProcess::C_AppServiceProcess;
};

class C_TcpAppProcess : public C_AppServiceProcess {
public:
    using C_AppServiceProcess::C_AppServiceProcess;
};

class C_AppService {
public:
    C_AppService(const std::string& name, C_Device* device);
    virtual ~C_AppService();
    C_AppService(const C_AppService&) = delete;
    C_AppService& operator=(const C_AppService&) = delete;

    const std::string& getName() const { return name; }
    C_Device* getDevice() const { return device; }
    // An event of the device through its channel (c_modelevents.h).
    void log(EventKind kind, std::initializer_list<EventField> fields = {}) const;
    FifoQueue& getIncomingQueue() { return incomingQueue; }
    // Null until the concrete service creates its process.
    C_AppServiceProcess* getProcess() const { return process.get(); }

protected:
    std::string name;
    C_Device* device;
    FifoQueue incomingQueue;
    // Created by the concrete service; declared last so it goes first.
    std::unique_ptr<C_AppServiceProcess> process;
};

// An application on UDP; takes the device's UDP service at construction.
class C_UdpAppService : public C_AppService {
public:
    C_UdpAppService(const std::string& name, C_Device* device);
    C_ServiceUdp* getUdpService() const { return udpService; }

protected:
    C_ServiceUdp* udpService;
};

// An application on TCP; takes the device's TCP service at construction.
class C_TcpAppService : public C_AppService {
public:
    // The application state starts at 1; its values are the HTTP client's.
    static constexpr int INITIAL_APPLICATION_STATE = 1;

    C_TcpAppService(const std::string& name, C_Device* device);
    C_ServiceTcp* getTcpService() const { return tcpService; }
    int getApplicationState() const { return applicationState; }

    // The TCP service is about to delete the session; the application
    // forgets any pointer it keeps to it.
    virtual void onSessionReleased(C_TcpSession*) {}

protected:
    C_ServiceTcp* tcpService;
    int applicationState = INITIAL_APPLICATION_STATE;
};
