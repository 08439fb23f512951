/*
 * Builds copies through the subclass's create, createLinked, copy and restore. When create or
 * createLinked returns null, the result is null too. A non-null undo record receives a restore
 * copy.
 */
#include "plugin/editable_object.h"

EditableObjectC* EditableObjectC::duplicate()
{
    EditableObjectC* object = create();
    if (object)
        object->copy(this);
    return object;
}

EditableObjectC* EditableObjectC::makeRestoreCopy()
{
    EditableObjectC* object = createLinked(this);
    if (object)
        object->restore(this);
    return object;
}

UndoRecordC* EditableObjectC::setUndo(UndoRecordC* record)
{
    UndoRecordC* previous = undo_;
    undo_ = record;
    if (record) {
        if (EditableObjectC* copy = makeRestoreCopy())
            record->storeRestoreCopy(copy);
    }
    return previous;
}
