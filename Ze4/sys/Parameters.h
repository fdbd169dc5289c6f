#pragma once
// The empty base of the parameter records (the ...Parms classes). A record is
// a value object built with all defaults and changed through chained setters.

class Parameters {
 public:
  Parameters() = default;
  // Copying a record copies only the fields of the record itself; the base
  // has none, so its copy and assignment do nothing.
  Parameters(const Parameters&) {}
  Parameters& operator=(const Parameters&) { return *this; }

  // Lets a record veto an operation; the base agrees with whatever it is asked.
  virtual bool Accept(bool accept) { return accept; }

 protected:
  // Records are never deleted through a Parameters pointer.
  ~Parameters() = default;
};
