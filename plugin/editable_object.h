#pragma once

#include <typeinfo>

#include "plugin/root_object.h"

class EditableObjectC;

// What an editing tool installs to record undo steps. The player never
// installs one; the operations that consult it do nothing without it.
class UndoRecordC {
public:
    virtual ~UndoRecordC() = default;
    // A restore copy of an object about to be edited (shares its children).
    virtual void storeRestoreCopy(EditableObjectC* copy) = 0;
    // A child that was added to an object (a key, a point, a file handle).
    virtual void storeAdded(EditableObjectC* child) = 0;
    // A child that was taken out of an object; the record now owns it.
    virtual void storeRemoved(EditableObjectC* child) = 0;
};

// Base of every object of the composition model. A restore copy (one with a
// restore source) shares its children with its source and never releases
// them; a live object owns its children.
class EditableObjectC : public RootObjectC {
public:
    EditableObjectC* create() override = 0;
    // A new default object of the same class whose restore source is `source`.
    virtual EditableObjectC* createLinked(EditableObjectC* source) = 0;
    // Deep copy: children are duplicated.
    virtual void copy(EditableObjectC* source) = 0;
    // Shallow copy: children are shared.
    virtual void restore(EditableObjectC* source) = 0;
    virtual EditableObjectC* duplicate();
    virtual EditableObjectC* makeRestoreCopy();
    virtual EditableObjectC* getRestoreSource() const { return restoreSource_; }
    // Stores the record and returns the previous one; a non-null record
    // receives a restore copy of this object.
    virtual UndoRecordC* setUndo(UndoRecordC* record);
    virtual void setUndoLink(UndoRecordC* record) { undo_ = record; }
    virtual UndoRecordC* getUndo() const { return undo_; }

    bool isRestoreCopy() const { return restoreSource_ != nullptr; }

protected:
    EditableObjectC() = default;
    explicit EditableObjectC(EditableObjectC* restoreSource) : restoreSource_(restoreSource) {}
    EditableObjectC(const EditableObjectC&) = delete;
    EditableObjectC& operator=(const EditableObjectC&) = delete;

private:
    EditableObjectC* restoreSource_ = nullptr;
    UndoRecordC* undo_ = nullptr;
};

// The opening of every copy and restore: the source as a T, or null when it
// is not one or is the object itself, and the override then does nothing.
template <class T>
T* sameClassSource(const EditableObjectC* self, EditableObjectC* source)
{
    T* typed = dynamic_cast<T*>(source);
    return typed != self ? typed : nullptr;
}

// The same for classes whose members differ between subclasses (a gizmo or
// an effect described by a table): the source must be of self's very class.
template <class T>
T* exactClassSource(const EditableObjectC* self, EditableObjectC* source)
{
    T* typed = sameClassSource<T>(self, source);
    return typed && typeid(*typed) == typeid(*self) ? typed : nullptr;
}
