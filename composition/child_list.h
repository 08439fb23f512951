#pragma once

#include <algorithm>
#include <vector>

#include "plugin/editable_object.h"

// Ownership of child lists under the copy/restore rules: a live object owns
// its children, a restore copy shares its source's and never releases them.

// Empties the list: a live owner releases the children, a restore copy only
// forgets them.
template <class T>
void dropChildren(std::vector<Owned<T>>& children, bool shared)
{
    if (shared)
        abandonAll(children);
    else
        children.clear();
}

// Replaces the list with duplicates of the source's children.
template <class T>
void duplicateChildren(std::vector<Owned<T>>& children, const std::vector<Owned<T>>& source, bool shared)
{
    dropChildren(children, shared);
    children.reserve(source.size());
    for (const auto& child : source) {
        if (auto* twin = static_cast<T*>(child->duplicate()))
            children.push_back(adopt(twin));
    }
}

// Takes over the source's child pointers. A live owner taking back an earlier
// list (its undo copy) releases what that list no longer holds and keeps the
// rest; the source is expected to be a restore copy, which never frees them.
template <class T>
void shareChildren(std::vector<Owned<T>>& children, const std::vector<Owned<T>>& source, bool shared)
{
    if (!shared) {
        for (auto& child : children) {
            const bool kept = std::any_of(source.begin(), source.end(),
                                          [&](const Owned<T>& other) { return other.get() == child.get(); });
            if (kept)
                (void)child.release();
        }
    }
    dropChildren(children, shared);
    children.reserve(source.size());
    for (const auto& child : source)
        children.push_back(Owned<T>(child.get()));
}

// The single-child variant: an object holding one child it owns unless it
// shares it. Releases what it owns when replaced or destroyed.
template <class T>
class SharedChild {
public:
    explicit SharedChild(T* child) : child_(child) {}
    ~SharedChild()
    {
        if (owned_ && child_)
            child_->release();
    }
    SharedChild(const SharedChild&) = delete;
    SharedChild& operator=(const SharedChild&) = delete;

    T* get() const { return child_; }
    // Takes the source's child. A restore copy shares it; a live owner takes
    // it over, like shareChildren.
    void share(T* child, bool shared)
    {
        if (child == child_)
            return;
        if (owned_ && child_)
            child_->release();
        child_ = child;
        owned_ = !shared;
    }

private:
    T* child_;
    bool owned_ = true;
};
