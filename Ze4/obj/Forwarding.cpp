#include "Ze4/obj/Forwarding.h"

#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"

namespace {

// One send on: who passes which event. An entry lives only while its send
// runs, and the event outlives the send, so the pair names one live event.
struct PassingOn {
  const Object* from;
  const Evn* event;
};

std::vector<PassingOn>& Passing() {
  static thread_local std::vector<PassingOn> passing;
  return passing;
}

// Removes its entry when the send returns, however deep the entries above it
// went meanwhile.
class PassingScope {
 public:
  PassingScope(const Object* from, const Evn* event) : depth(Passing().size()) {
    Passing().push_back(PassingOn{from, event});
  }
  ~PassingScope() { Passing().resize(depth); }
  PassingScope(const PassingScope&) = delete;
  PassingScope& operator=(const PassingScope&) = delete;

 private:
  std::size_t depth;
};

}  // namespace

bool IsForwarding(const Object* object, const Evn& event) {
  if (!object) return false;
  for (const PassingOn& entry : Passing())
    if (entry.from == object && entry.event == &event) return true;
  return false;
}

long ForwardEvn(Evn& event, Object* from, Object* to) {
  if (!to || to == from || IsForwarding(to, event) || IsForwarding(from, event)) {
    event.ClearHandled();
    return 0;
  }
  PassingScope scope(from, &event);
  return SendEvn(event, to);
}
