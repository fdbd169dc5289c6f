#pragma once
// The plain integer identifier of error codes, text ids, event kinds and
// property ids. An error code is also the text id of its message.

class IdNum {
 public:
  constexpr IdNum(int value = 0) : value(value) {}
  constexpr IdNum(const IdNum& other) = default;
  IdNum& operator=(const IdNum& other) = default;

  constexpr bool operator==(const IdNum& other) const { return value == other.value; }
  constexpr bool operator!=(const IdNum& other) const { return value != other.value; }
  constexpr int Get() const { return value; }
  constexpr int Value() const { return value; }
  constexpr bool Is(int n) const { return value == n; }

 private:
  int value;
};
