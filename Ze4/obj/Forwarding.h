#pragma once
// Passing an event on from one object to another. Handlers that hand on what
// they do not take form chains (the application to the desk window, the desk
// window to the board, the board's puzzle back to the application); where two
// such chains meet in a ring, an event nobody takes would go round it until
// the stack runs out. ForwardEvn remembers, for the calling thread, which
// objects are passing which event on right now, and never brings an event
// back to one of them.

class Evn;
class Object;

// Sends the event on from one object to another, like SendEvn, unless the
// target is the sender, or the target or the sender is already passing this
// same event on further up the stack: then nothing is sent, the event is
// left unhandled and the answer is 0. A null target answers 0 as well.
long ForwardEvn(Evn& event, Object* from, Object* to);

// Whether the object is passing the event on right now, on this thread.
bool IsForwarding(const Object* object, const Evn& event);
