#include "kernel/process.h"

#include <cassert>
#include <new>

#include <boost/context/fiber.hpp>

#include "kernel/simulation.h"
#include "kernel/stackpool.h"

#ifdef KELVARAN_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;

static_assert(sizeof(ctx::fiber) == sizeof(void*) && alignof(ctx::fiber) <= alignof(void*),
              "_process::context holds exactly one fiber");

namespace {
// Thrown inside a suspended process that is being destroyed, to unwind its
// stack back to its entry.
struct ProcessKilled {};
}  // namespace

_process* _process::current = nullptr;
_process* _process::mainProcess = nullptr;
_process* _process::previous = nullptr;
int _process::counter = 0;

// Never destroyed: the program may end while a process stack is in use.
Head* _process::dead = new Head;

void _process::destroyTerminated()
{
    Head& dead = terminatedList();
    while (Link* l = dead.first())
        delete static_cast<_process*>(l);
}

namespace {
// Records the stack bounds the pool hands out, for the sanitizer.
struct RecordingStack {
    const void** bottom;
    std::size_t* size;
    ctx::stack_context allocate()
    {
        ctx::stack_context sc = stack_pool::allocate(_process::STACK_SIZE);
        *bottom = static_cast<char*>(sc.sp) - sc.size;
        *size = sc.size;
        return sc;
    }
    void deallocate(ctx::stack_context& sc) noexcept { stack_pool::release(sc); }
};

#ifdef KELVARAN_ASAN
_process* switchingFrom = nullptr;
#endif

// No trace, step, keyboard or breakpoint: nothing to write or stop for.
bool quiet(const CSimulation* s)
{
    return s->flags == 0 && s->breakpoint == CSimulation::NO_BREAKPOINT;
}

}  // namespace

inline ctx::fiber& _process::fiber()
{
    return *std::launder(reinterpret_cast<ctx::fiber*>(context));
}

_process::_process(const char* initName, CSimulation* initOwner, bool initSystem)
    : Transaction(0.0), owner(initOwner), system(initSystem)
{
    new (context) ctx::fiber();
    setName(initName);
    if (initSystem) {
        mainProcess = this;
        current = this;
    } else if (initOwner && initOwner->isTrace()) {
        kernelPrint("Process creation: \t Time: %.2lf   Process: %s\n", initOwner->time(), getName());
    }
    id = counter++;
}

_process::~_process()
{
    assert(this != current || system);
    // A scheduled process should have been cancelled; never leave a dangling
    // notice behind.
    delete notice;
    notice = nullptr;
    if (mainProcess == this)
        mainProcess = nullptr;
    if (current == this)
        current = nullptr;
    unwind();
    fiber().~fiber();
}

// A process destroyed while suspended in its body: switch into it once so
// that it unwinds its own stack (destructors of its locals run), and come
// straight back. Never touches the event list or the current process.
void _process::unwind()
{
    if (!fiber() || system)
        return;
    ctx::fiber back;
    killReturn = &back;
#ifdef KELVARAN_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, stackBottom, stackSize);
#endif
    std::move(fiber()).resume_with([&back](ctx::fiber&& c) {
        back = std::move(c);
        return ctx::fiber();
    });
#ifdef KELVARAN_ASAN
    const void* oldBottom;
    std::size_t oldSize;
    __sanitizer_finish_switch_fiber(fake, &oldBottom, &oldSize);
#endif
}

void _process::body()
{
    kernelPrint("**ERROR** %s\n", "Method _process::body() is empty.");
    shutdown();
}

bool _process::isTracing() const
{
    return owner && owner->isTrace();
}

double _process::evtime() const
{
    if (!notice) {
        kernelPrint("**ERROR** %s\n", "Process: Time of idle process\n");
        shutdown();
    }
    return notice->time;
}

_process* _process::nextev() const
{
    if (!notice)
        return nullptr;
    auto* n = static_cast<ProcessNotice*>(notice->next());
    return n ? n->process : nullptr;
}

// Runs on this process's stack when it first starts and when its body ends.
void _process::terminate()
{
    if (isTracing())
        kernelPrint("Process termination: \t Time: %.2lf   Process: %s\n", owner->time(), getName());
    terminated = 1;
    const double from = notice ? notice->time : owner->time();
    delete notice;
    notice = nullptr;
    EventList& events = owner->eventList;
    if (!events.empty() && events.firstNotice()->time > from)
        owner->clockAdvancing(from, events.firstNotice()->time);
    if (events.empty()) {
        kernelPrint("**ERROR** %s\n", "Process: Event list is empty");
        shutdown();
    }
    previous = this;
    current = static_cast<ProcessNotice*>(events.firstNotice())->process;
    out();
    into(&terminatedList());
}

inline void _process::ensureContext()
{
    if (!fiber() && !system)
        makeContext();
}

void _process::makeContext()
{
    fiber() = ctx::fiber(std::allocator_arg, RecordingStack{&stackBottom, &stackSize}, [this](ctx::fiber&&) {
#ifdef KELVARAN_ASAN
        const void* oldBottom;
        std::size_t oldSize;
        __sanitizer_finish_switch_fiber(nullptr, &oldBottom, &oldSize);
        if (switchingFrom && !switchingFrom->stackBottom) {
            switchingFrom->stackBottom = oldBottom;
            switchingFrom->stackSize = oldSize;
        }
#endif
        try {
            body();
        } catch (const ProcessKilled&) {
            // Unwound by the destructor: back to it; the library frees the stack.
#ifdef KELVARAN_ASAN
            __sanitizer_start_switch_fiber(nullptr, killerBottom, killerSize);
#endif
            return std::move(*killReturn);
        }
        terminate();
        // Jump into the new current process; the library frees this stack.
        _process* next = current;
        next->ensureContext();
#ifdef KELVARAN_ASAN
        switchingFrom = nullptr;
        __sanitizer_start_switch_fiber(nullptr, next->stackBottom, next->stackSize);
#endif
        return std::move(next->fiber());
    });
}

void _process::switchFrom(_process* from)
{
    // `this` is the target; `from` is the process running now.
    ensureContext();
#ifdef KELVARAN_ASAN
    void* fake = nullptr;
    switchingFrom = from;
    __sanitizer_start_switch_fiber(&fake, stackBottom, stackSize);
#endif
    std::move(fiber()).resume_with([from](ctx::fiber&& c) {
        from->fiber() = std::move(c);
        return ctx::fiber();
    });
    // Back in `from`.
#ifdef KELVARAN_ASAN
    const void* oldBottom;
    std::size_t oldSize;
    __sanitizer_finish_switch_fiber(fake, &oldBottom, &oldSize);
    from->killerBottom = oldBottom;
    from->killerSize = oldSize;
#endif
    if (from->killReturn)
        throw ProcessKilled{};
}

void _process::resume()
{
    if (quiet(owner)) {
        resumeQuiet();
        return;
    }
    destroyTerminated();
    _process* from = current;
    current = this;
    CSimulation* s = owner;
    if (s->isStep()) {
        kernelPrint("Resume: \t Time: %.2lf   Process: %s\n", s->time(), getName());
        s->menu();
    } else if (s->isTrace()) {
        kernelPrint("Resume: \t Time: %.2lf   Process: %s\n", s->time(), getName());
    }
    s->AdvanceTime(s->time());
    if (s->isKeyboardInterrupt() && s->keyPressed())
        s->menu();
    if (from != this)
        switchFrom(from);
}

namespace {
// Passes control to the first process of the event list from `c`, which
// stood at `from` (false when that is `c` itself). When the clock moves on,
// the simulation's clock hook runs first; it may put processes in between.
bool dispatch(CSimulation* s, double from, _process* c)
{
    EventNotice* first = s->eventList.firstNotice();
    if (first->time > from) {
        s->clockAdvancing(from, first->time);
        first = s->eventList.firstNotice();
    }
    _process* next = static_cast<ProcessNotice*>(first)->process;
    if (next == c)
        return false;
    next->resume();
    return true;
}
}  // namespace

void _process::activateAt(double time)
{
    if (notice)
        return;
    notice = new ProcessNotice(time, this);
    owner->eventList.insert(notice, false);
}

inline void _process::resumeQuiet()
{
    if (!dead->empty()) [[unlikely]]
        destroyTerminated();
    _process* from = current;
    current = this;
    CSimulation* s = owner;
    // AdvanceTime without trace or breakpoint; a step back is still reported.
    const double t = s->time();
    if (t < s->now) [[unlikely]]
        s->AdvanceTime(t);
    else
        s->now = t;
    if (from != this)
        switchFrom(from);
}

namespace {
// Below this many later notices the stacks and objects of the processes
// stay in the caches, and prefetching only costs.
constexpr std::size_t PREFETCH_FROM = 4096;

// The lines a process's switch-in reads: its saved registers and the frames
// above them.
[[gnu::always_inline]] inline void prefetchStack(const _process* p)
{
    if (!p)
        return;
    if (const char* sp = p->savedStackPointer())
        for (int k = 0; k < 6; ++k)
            __builtin_prefetch(sp + 64 * k, 1);
}

// From the heap slot alone, with no load: its bucket, and the notice and
// process it had when made.
[[gnu::always_inline]] inline void prefetchObject(const EventList& events, std::size_t i)
{
    __builtin_prefetch(events.pendingBucket(i), 1);
    __builtin_prefetch(events.pendingNoticeHint(i), 1);
    if (const _process* p = events.pendingProcessHint(i))
        p->prefetchFields();
}

// Called while the next process is about to run: brings in what the
// processes after it will touch, so that cold stacks cost no stall. After
// the next process comes the present list's second, or the first pending
// bucket's first; the two below it in the heap hold the one after that.
// Their stacks are fetched; their buckets, notices and objects were fetched
// a hold earlier, when they stood a level lower, so reading the process of
// each costs no stall. The second notice of a bucket is fetched in the same
// steps, a level later: its notice while the bucket is among the first
// three, its object while first. Out of line, so that a hold among few
// processes keeps its short path.
[[gnu::noinline]] void prefetchAhead(const EventList& events)
{
    // A function of prefetches alone counts as one without effect, and the
    // compiler would drop calls to it.
    asm volatile("");
    for (std::size_t i = 0; i <= 6; ++i)
        prefetchObject(events, i);
    for (std::size_t i = 0; i <= 2; ++i)
        __builtin_prefetch(events.pendingNotice(i, true), 1);
    if (const _process* p = EventList::processOf(events.pendingNotice(0, true)))
        p->prefetchFields();
    prefetchStack(EventList::processOf(events.presentSecond()));
    for (std::size_t i = 0; i <= 2; ++i)
        prefetchStack(events.pendingProcess(i));
}
}  // namespace

void hold(double delta)
{
    _process* c = _process::current;
    CSimulation* s = c->owner;
    ProcessNotice* n = c->notice;
    assert(n && n == s->eventList.firstNotice());
    const double from = n->time;
    const double t = delta > 0 ? n->time + delta : n->time;
    if (quiet(s)) [[likely]] {
        if (_process* next = s->eventList.holdFirst(n, t)) {
            if (s->eventList.pendingCount() >= PREFETCH_FROM)
                prefetchAhead(s->eventList);
            next->resumeQuiet();
        }
        return;
    }
    if (s->isTrace())
        kernelPrint("Hold: \t\t Time: %.2lf   Process: %s    Delta: %.2lf\n", s->time(), c->getName(), delta);
    s->eventList.holdFirst(n, t);
    if (dispatch(s, from, c))
        return;
    if (s->isTrace())
        kernelPrint("Continue after hold: \t Time: %.2lf   Process: %s\n", s->time(), c->getName());
}

void passivate()
{
    _process* c = _process::current;
    CSimulation* s = c->owner;
    if (s->isTrace())
        kernelPrint("Passivate: \t Time: %.2lf   Process: %s\n", s->time(), c->getName());
    const double from = c->notice ? c->notice->time : s->time();
    delete c->notice;
    c->notice = nullptr;
    if (s->eventList.empty()) {
        errorReport(s, "Process: Event list is empty");
        return;
    }
    dispatch(s, from, c);
}

void _process::cancel()
{
    if (!notice)
        return;
    if (this == current) {
        passivate();
        return;
    }
    if (isTracing())
        kernelPrint("Cancel: \t Time: %.2lf   Process: %s\n", owner->time(), getName());
    delete notice;
    notice = nullptr;
}

void _process::activateProcess(int reactivate, ActivationMode mode, double time, _process* other, int prior)
{
    CSimulation* s = owner;
    EventList& events = s->eventList;
    if (s->isTrace())
        kernelPrint("Activate: \t Time: %.2lf   Process: %s    Delta: %.2lf\n", s->time(), getName(), time);
    if (notice && !reactivate)
        return;
    ProcessNotice* old = notice;
    notice = nullptr;
    _process* c = current;
    const double now = s->time();

    switch (mode) {
    case ActivationMode::Delay:
        time = now + time;
        [[fallthrough]];
    case ActivationMode::At:
        if (time < now)
            time = now;
        if (!(time == now && prior)) {
            notice = new ProcessNotice(time, this);
            events.insert(notice, prior != 0);
            break;
        }
        [[fallthrough]];
    case ActivationMode::Direct:
        notice = new ProcessNotice(now, this);
        events.putFirst(notice);
        break;
    case ActivationMode::After:
    case ActivationMode::Before:
        if (!other || other->idle())
            break;
        if (other == this) {
            notice = old;
            return;
        }
        notice = new ProcessNotice(other->notice->time, this);
        if (mode == ActivationMode::Before)
            events.putBefore(notice, other->notice);
        else
            events.putAfter(notice, other->notice);
        break;
    }

    delete old;
    if (events.empty()) {
        errorReport(s, "Process: Event list is empty");
        return;
    }
    if (static_cast<ProcessNotice*>(events.firstNotice())->process != c)
        dispatch(s, now, c);
}
