#pragma once
// Named model objects that belong to a simulation, carry named attributes
// and write a block of the simulation report; and the resources built on
// them: Facility, Storage, Queue and FifoQueue.
#include <string>

#include "simulator/linkage.h"

class CSimulation;

class CEntity : public Link {
public:
    CEntity(CSimulation* owner, const char* name);
    ~CEntity() override;

    virtual void executeEvent(int a, int b);
    virtual const char* getName() const { return name.c_str(); }
    virtual void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void report();

    CSimulation* owner;
    Head attributes;
    std::string name;
};
