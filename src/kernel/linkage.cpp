/*
 * Splices links into circular lists and steps through them, treating the head as the end.
 */
#include "kernel/linkage.h"

void Link::follow(Linkage* x)
{
    out();
    if (!x || !x->succLink)
        return;
    predLink = x;
    succLink = x->succLink;
    x->succLink->predLink = this;
    x->succLink = this;
}

Link* Link::suc() const
{
    return (succLink && !succLink->isHead()) ? static_cast<Link*>(succLink) : nullptr;
}

Link* Link::pred() const
{
    return (predLink && !predLink->isHead()) ? static_cast<Link*>(predLink) : nullptr;
}

int Head::cardinal() const
{
    int n = 0;
    for (const Linkage* p = succLink; p != this; p = p->succLink)
        ++n;
    return n;
}

void Head::clear()
{
    // Each link's destructor unlinks it, so first() advances and the loop ends.
    while (Link* l = first())
        delete l;
}
