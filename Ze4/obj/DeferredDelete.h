#pragma once
// Objects that must go away while they handle an event enter themselves here
// and are deleted between event deliveries.

class Object;
class ObjectList;

// The pending-deletion list; does not own its entries.
ObjectList& PendingDeletions();
// Enters the object for deletion by the next DeletePendingObjects.
void DeleteLater(Object* object);
// Deletes the entered objects that are still alive and empties the list.
void DeletePendingObjects();
