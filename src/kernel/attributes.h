#pragma once
// Watching numeric variables of any type: variable references, named
// attributes (an entity publishes its statistics fields by name), frequency
// histograms and running statistics.
//
// A reference records a variable's address and type and reads it as a
// double; it never owns the variable. Every misuse is fatal (message, then
// shutdown).
#include <string>
#include <vector>

#include "kernel/linkage.h"

class CSimulation;

// Type codes of a variable reference.
enum VarType {
    ST_NONE = 0,
    ST_INT = 1,
    ST_UINT = 2,
    ST_LONG = 3,
    ST_ULONG = 4,
    ST_DOUBLE = 5,
    ST_FLOAT = 6,
};

// The address and type of a watched variable.
class VarReference {
public:
    VarReference() = default;
    template <class T>
    explicit VarReference(const T* variable)
    {
        set(variable);
    }

    void set(const int* v) { bind(ST_INT, v); }
    void set(const unsigned* v) { bind(ST_UINT, v); }
    void set(const long* v) { bind(ST_LONG, v); }
    void set(const unsigned long* v) { bind(ST_ULONG, v); }
    void set(const double* v) { bind(ST_DOUBLE, v); }
    void set(const float* v) { bind(ST_FLOAT, v); }

    // The variable's present value as a double.
    double value() const;

    int type = ST_NONE;
    const void* address = nullptr;

private:
    void bind(int t, const void* a)
    {
        type = t;
        address = a;
    }
};

// A variable whose samples are collected.
class SampledVariable : public VarReference {
public:
    virtual ~SampledVariable() = default;
    // Records the variable's present value.
    virtual void sample() = 0;
    virtual void print(CSimulation* s) = 0;
};

// A named reference in an attribute list; names are unique within a list.
class Attribute : public Link {
public:
    Attribute(const VarReference& initRef, const char* initName) : ref(initRef), name(initName) {}

    // Appends a new attribute; a name already in the list is fatal.
    template <class T>
    static Attribute* add(Head& list, const T* address, const char* name)
    {
        return addReference(list, VarReference(address), name);
    }
    // The value of the named attribute; an unknown name is fatal.
    static double value(const Head& list, const char* name);
    // The named attribute, or null.
    static Attribute* find(const Head& list, const char* name);

    VarReference ref;
    std::string name;

private:
    static Attribute* addReference(Head& list, const VarReference& ref, const char* name);
};

// Frequency classes of a variable's samples: n classes of equal width
// between minimum and maximum, plus underflow and overflow.
class Histogram : public SampledVariable {
public:
    static constexpr int BAR_WIDTH = 50;

    Histogram() = default;
    template <class T>
    Histogram(double minV, double maxV, int classes, const T* variable)
    {
        setup(minV, maxV, classes, variable);
    }

    // Re-creates the classes with zero counts (the total is kept).
    template <class T>
    void setup(double minV, double maxV, int classes, const T* variable)
    {
        set(variable);
        configure(minV, maxV, classes);
    }

    void sample() override;
    // -1 underflow, 0..n-1 the classes, n overflow.
    int getCount(int index) const;
    void print(CSimulation* s) override;

    int getTotal() const { return total; }

private:
    void configure(double minV, double maxV, int classes);

    int numClasses = 0;
    std::vector<int> counts;
    int underflow = 0;
    int overflow = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double delta = 0.0;
    int total = 0;
};

// One running statistic of a variable.
class Statistics : public SampledVariable {
public:
    enum StatType {
        STAT_NONE = 0,
        STAT_MIN = 1,
        STAT_MAX = 2,
        STAT_MEAN = 3,
        STAT_SUM = 4,
        STAT_SUMSQ = 5,
        STAT_STDDEV = 6,
        STAT_TIMEWEIGHTED = 7,
    };

    Statistics() = default;
    template <class T>
    Statistics(int initType, const T* variable, CSimulation* owner = nullptr)
    {
        setup(initType, variable, owner);
    }

    // Clears the accumulators; the owner's clock drives the time-weighted sum.
    template <class T>
    void setup(int newType, const T* variable, CSimulation* owner = nullptr)
    {
        set(variable);
        configure(newType, owner);
    }

    void sample() override;
    // The statistic so far (hides the reference's value(), which gives the
    // variable itself); the time-weighted sum gives its time integral.
    double value() const;
    void print(CSimulation* s) override;

    int stattype = STAT_NONE;

    struct Accumulators {
        double sum = 0.0;
        double second = 0.0;  // sum of squares, or the kept extreme
        int count = 0;
        double integral = 0.0;
        double lastValue = 0.0;  // time-weighted sum: value since lastTime
        double lastTime = 0.0;
        CSimulation* owner = nullptr;
    };
    struct {
        Accumulators accum;
    } vars;

private:
    void configure(int type, CSimulation* owner);
};
