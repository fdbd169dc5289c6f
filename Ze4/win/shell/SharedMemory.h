#pragma once
// The memory block through which a second start of the program reaches the
// copy that already runs. The block holds two one-byte message codes and one
// text area that serves both directions:
//
//   offset 0     1 once the first copy has created the block
//   offset 1     the running copy's answer (0 = none)
//   offset 2     the starting copy's request (0 = none)
//   offset 3     the text: 16-bit units in the machine's order, at most
//                1023 of them, then one zero unit (2048 bytes in all)
//   offset 2051  10 bytes the message layout leaves free; the first four hold
//                the process id of the serving copy, so that a later start
//                can tell a block left behind by a crashed run (System V
//                segments outlive their processes on Linux) from a live one.
//
// Constructed without a key: nothing is attached until MayStart runs. Every
// read and write of the block runs under the block's system lock, which
// serialises the processes; the object has no lock of its own and is used on
// the main thread only.

#include <QtCore/QSharedMemory>
#include <functional>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class CmdLine;
class Object;
class VersionNumber;

class SharedMemory : public QSharedMemory {
 public:
  enum : int { HeaderSize = 3 };
  enum : int { OffsetCreated = 0, OffsetAnswer = 1, OffsetRequest = 2, OffsetText = 3 };
  // Bits of the state word.
  enum : quint16 {
    StateRecreated = 0x1,  // the running copy went while the user was asked
    StateTaken = 0x2,      // the running copy took the request meanwhile
  };
  // The text id of the message of a block that cannot be used.
  enum : int { UnusableCode = 413 };

  // Asks the user whether this copy shall start although another runs. The
  // window layer installs it: it shows the question box with the translated
  // text 352 and the answers 132 (start anyway) and 140, registers the box
  // with SetQuestionBox while it is open (a command 131 posted to the box
  // ends it with 131), switches to the asking icon and back, and returns the
  // box's answer.
  using AskFn = std::function<int(SharedMemory& memory, const String& askIcon,
                                  const String& restoreIcon)>;
  // Stands in for the real pauses of MayStart (milliseconds).
  using SleepFn = std::function<void(int ms)>;

  SharedMemory();
  ~SharedMemory() override;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // The start check of a copy that starts under the key: true = go on
  // starting, false = end this process, the running copy took over. A block
  // that cannot be used never keeps the program from starting.
  bool MayStart(const String& key, const String& restoreIcon, const String& askIcon);
  // The poll of the serving copy, meant to be called often on the main
  // thread: at most every 500 ms one request is turned into an
  // EvnOtherProcess for the receiver (null: the application) and its reply is
  // written back.
  void Watch(Object* receiver = nullptr);

  // Write a message into the request or the answer slot; writing one slot
  // clears the other. A text beyond 1023 units is cut.
  bool Request(int code, const String& text);
  bool Answer(int code, const String& text);
  // The code of the slot and, when it is not 0, its text; a slot whose code
  // is 0 leaves the text as it was. Reading does not clear the slot.
  int ReadRequest(String& text);
  int ReadAnswer(String& text);

  // The block's system lock. Only the outermost Lock takes it and only the
  // matching outermost Unlock releases it, so a caller that holds the lock
  // can read and write without locking again.
  bool Lock();
  void Unlock();
  // Create the block of data size + 10 bytes, or attach to the existing one;
  // attaching refuses a block too small for the layout.
  bool Create();
  bool Attach();

  // The request text of a start: the command line without the program and,
  // with a version, "/vers:" and the version as text.
  static String StartRequestText(const CmdLine* commandLine, const VersionNumber* version);

  bool IsServing() const { return serving; }
  bool HasFailed() const { return failed; }
  int LockDepth() const { return lockDepth; }
  quint16 State() const { return state; }
  int TextLimit() const { return textLimit; }
  int DataSize() const { return dataSize; }
  int WaitLimit() const { return waitLimit; }
  // Why the block could not be used, when it could not; checked already, so
  // it is never shown by itself.
  const Error& LastError() const { return lastError; }
  // The process id the block names as its serving copy; 0 when not attached
  // or none recorded.
  qint64 OwnerPid();

  Object* QuestionBox() const { return questionBox; }
  void SetQuestionBox(Object* box) { questionBox = box; }

  // Process-wide: the function that asks the user (none: start anyway, 132).
  static AskFn SetAsker(AskFn ask);
  void SetSleep(SleepFn fn) { sleep = std::move(fn); }

 private:
  bool WriteSlot(int slot, int code, const String& text);
  int ReadSlot(int slot, String& text);
  void Fail(const String& what);
  void Pause(int ms);
  void BecomeServing();
  bool OwnerIsGone();

  bool serving = false;
  qint32 lockDepth = 0;
  bool failed = false;
  quint16 state = 0;
  Object* questionBox = nullptr;
  qint32 textLimit = 1024;
  qint32 dataSize = HeaderSize + 2 * 1024;
  qint32 waitLimit = 5000;
  Error lastError;
  SleepFn sleep;
};
