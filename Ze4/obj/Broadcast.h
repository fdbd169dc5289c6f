#pragma once
// Sending one event at once to every registered object, for notices that
// concern everybody. Main thread only.

class Evn;
class Object;

// Sends the event to every registered object but the except one and returns
// how many marked it handled. A receiver that sets the stop flag ends the
// walk after itself. The caller keeps the event.
unsigned BroadcastEvn(Evn& event, Object* except = nullptr);
