#pragma once

#include <memory>

// Base of every object the class registry can create: it knows how to make a
// new object of its own class and how to destroy itself. Objects are always
// destroyed through release(), never by their owner's delete.
class RootObjectC {
public:
    virtual RootObjectC* create() = 0;
    virtual void release() { delete this; }
    virtual ~RootObjectC() = default;

protected:
    RootObjectC() = default;
    RootObjectC(const RootObjectC&) = default;
    RootObjectC& operator=(const RootObjectC&) = default;
};

struct ReleaseDeleter {
    void operator()(RootObjectC* object) const
    {
        if (object)
            object->release();
    }
};

// An owning holder: the owner never frees by hand, the holder calls release().
template <class T>
using Owned = std::unique_ptr<T, ReleaseDeleter>;

template <class T>
Owned<T> adopt(T* object)
{
    return Owned<T>(object);
}

// A restore copy shares its children with its source: before it is destroyed
// it lets go of them without releasing them.
template <class Container>
void abandonAll(Container& children)
{
    for (auto& child : children)
        (void)child.release();
    children.clear();
}
