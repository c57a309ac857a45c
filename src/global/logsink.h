#pragma once
// The event log's in-memory destination: lines wait here until a front end
// takes them. Writers never wait for a consumer; an append is a short,
// mutex-guarded push. A front end either drains it when it likes (CLI,
// tests) or installs a notify callback that tells it lines are waiting (the
// GUI posts a queued event from it and drains on its own thread).
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class LogSink {
public:
    // Called on the writer's thread after each append, outside the line
    // lock: it may drain, but must be cheap, must not block and must neither
    // write to the log nor call setNotify.
    using Notify = std::function<void()>;

    void append(std::string line);
    // Removes and returns every waiting line, oldest first.
    std::vector<std::string> drain();
    void clear();
    bool empty() const;
    // Replaces the callback (null for none). Once it returns, the previous
    // callback is no longer running and will not be called again.
    void setNotify(Notify notify);

private:
    mutable std::mutex linesMutex;
    std::deque<std::string> lines;
    std::mutex notifyMutex;
    Notify notify;
};

// The process-wide sink behind log destination 2.
LogSink& logSink();
