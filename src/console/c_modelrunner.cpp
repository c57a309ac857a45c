/*
 * Hands model work to one shared runner, or calls it in place while none is set.
 */
#include "console/c_modelrunner.h"

namespace {
ModelRunner& runner()
{
    static ModelRunner r;
    return r;
}
}  // namespace

void runOnModel(const std::function<void()>& work)
{
    if (runner())
        runner()(work);
    else
        work();
}

void setModelRunner(ModelRunner r)
{
    runner() = std::move(r);
}
