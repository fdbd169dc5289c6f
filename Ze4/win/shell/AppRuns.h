#pragma once
// The run counters: how often this version ran, how many runs did not end
// cleanly, and what the program was doing, all kept in the user settings so
// that a crash leaves its traces for the next start.

#include <QtCore/QMutex>
#include <QtCore/QSettings>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/String.h"

class AppRuns : public Incrementable {
 public:
  enum : quint8 { Cleared = 0x1 };

  // The counters write to the store once Start has been given one.
  explicit AppRuns(const String& keySuffix = String());
  // A run not yet marked clean is marked clean now.
  virtual ~AppRuns();
  AppRuns(const AppRuns&) = delete;
  AppRuns& operator=(const AppRuns&) = delete;

  // The start-up bookkeeping on the given store (which must outlive this).
  void Start(QSettings* store);
  // The clean-end bookkeeping.
  void ClearRunMarkers();
  // Pushes the activity for an amount above 0, else pops the innermost one;
  // the stack is written under "doing" at once. Safe from worker threads.
  void Step(int amount, const String& name) override;
  void AddRuns(int n);

  void SetVersion(const String& text) { version = text; }
  const String& Version() const { return version; }
  int Runs() const { return runs; }
  int Reruns() const { return reruns; }
  // 1 when this start found the previous run still marked as running.
  int CrashesSeen() const { return crashesSeen; }
  // What the crashed run was doing.
  const String& PreviousActivity() const { return previousActivity; }
  bool IsCleared() const { return (flags & Cleared) != 0; }

 private:
  String Key(const char* name) const { return String(name + keySuffix); }
  void WriteDoing();

  quint8 flags = 0;
  String version;
  String keySuffix;
  int runs = 0;
  ArrayP<String> doing;
  int reruns = 0;
  int crashesSeen = 0;
  String previousActivity;
  QSettings* store = nullptr;
  QMutex mutex;
};
