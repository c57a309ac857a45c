#pragma once
// Intrusive, circular doubly linked lists: the base of every kernel list.
// A Head closes the circle (an empty head points to itself); a Link that is
// in no list has null neighbours. Destroying a Head destroys its members;
// destroying a Link takes it out of its list first.

class Linkage {
public:
    Linkage() = default;
    Linkage(const Linkage&) = delete;
    Linkage& operator=(const Linkage&) = delete;
    virtual bool isHead() const = 0;
    virtual ~Linkage() = default;

    Linkage* predLink = nullptr;
    Linkage* succLink = nullptr;
};

class Head;

class Link : public Linkage {
public:
    Link() = default;
    ~Link() override { out(); }
    bool isHead() const override { return false; }

    // Takes the link out of its list; no effect when in none.
    void out();
    // Appends the link at the end of the head's list.
    void into(Head* head);
    // Puts the link right after / before x. Both take the link out first;
    // when x is null or in no list, that is all they do.
    void follow(Linkage* x);
    void precede(Linkage* x);

    // Neighbours, or null when the neighbour is the head.
    Link* suc() const;
    Link* pred() const;
    bool inList() const { return succLink != nullptr; }
};

class Head : public Linkage {
public:
    Head() { predLink = succLink = this; }
    ~Head() override { clear(); }
    bool isHead() const override { return true; }

    Link* first() const { return succLink == this ? nullptr : static_cast<Link*>(succLink); }
    Link* last() const { return predLink == this ? nullptr : static_cast<Link*>(predLink); }
    bool empty() const { return succLink == this; }
    int cardinal() const;
    // Destroys every member, one after the other from the first.
    void clear();
};

// The list operations are on every kernel path: inline.
inline void Link::out()
{
    if (!succLink)
        return;
    predLink->succLink = succLink;
    succLink->predLink = predLink;
    predLink = succLink = nullptr;
}

inline void Link::precede(Linkage* x)
{
    out();
    if (!x || !x->succLink)
        return;
    succLink = x;
    predLink = x->predLink;
    x->predLink->succLink = this;
    x->predLink = this;
}

inline void Link::into(Head* head)
{
    precede(head);
}
