#pragma once
// Objects that must go away while they handle an event enter themselves in
// the pending-deletion list (PendingDeletions().Add) and are deleted between
// event deliveries.

class ObjectList;

// The pending-deletion list; does not own its entries. An object that dies
// by other means leaves it.
ObjectList& PendingDeletions();
// Deletes the entered objects that are still alive. Each entry leaves the
// list before its object is deleted, so an object made later at the same
// address is never taken for it.
void DeletePendingObjects();
