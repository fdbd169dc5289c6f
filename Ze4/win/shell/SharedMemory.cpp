#include "Ze4/win/shell/SharedMemory.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVector>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <signal.h>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/Clock.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/VersionNumber.h"

namespace {

// Answer codes as the starting copy reads them.
enum : int { AnswerNone = 0, AnswerTaken = 1, AnswerStart = 2, AnswerAsk = 5 };
// Request codes.
enum : int { RequestHandOver = 1, RequestStartAnyway = 2 };
// Answers of the question box.
enum : int { BoxEnded = 131, BoxStartAnyway = 132 };

SharedMemory::AskFn& Asker() {
  static SharedMemory::AskFn ask;
  return ask;
}

// The mark of Watch's 500 ms rhythm, shared by every object of the process.
std::once_flag watchMarkOnce;

// Attempts at attaching to a block that exists, after the first.
constexpr int kAttachRetries = 5;
qint64 watchMark = 0;

}  // namespace

SharedMemory::SharedMemory() : QSharedMemory(nullptr) {}

SharedMemory::~SharedMemory() {
  if (lockDepth != 0) {
    lockDepth = 1;
    Unlock();
  }
  if (serving && isAttached()) detach();
}

SharedMemory::AskFn SharedMemory::SetAsker(AskFn ask) {
  AskFn previous = std::move(Asker());
  Asker() = std::move(ask);
  return previous;
}

void SharedMemory::Fail(const String& what) {
  failed = true;
  String detail = what;
  if (!key().isEmpty()) detail += String(" (" + key() + ")");
  const QString qtText = errorString();
  if (error() != QSharedMemory::NoError && !qtText.isEmpty()) detail += String(": " + qtText);
  lastError = Error(UnusableCode, detail);
  lastError.MarkSeen();
}

void SharedMemory::Pause(int ms) {
  if (sleep)
    sleep(ms);
  else
    MSleep(ms);
}

bool SharedMemory::Lock() {
  if (lockDepth > 0) {
    ++lockDepth;
    return true;
  }
  if (!lock()) return false;
  lockDepth = 1;
  return true;
}

void SharedMemory::Unlock() {
  if (lockDepth <= 0) return;
  if (--lockDepth == 0) unlock();
}

bool SharedMemory::Create() { return create(dataSize + 10, QSharedMemory::ReadWrite); }

bool SharedMemory::Attach() {
  if (!attach(QSharedMemory::ReadWrite)) return false;
  if (size() < dataSize + 10) {
    // A block of another layout: reading it would run past its end.
    const int found = size();
    detach();
    Fail(String("the block has " + QString::number(found) + " bytes, not " +
                QString::number(dataSize + 10)));
    return false;
  }
  return true;
}

bool SharedMemory::WriteSlot(int slot, int code, const String& text) {
  const bool locked = lockDepth == 0;
  if (locked && !Lock()) {
    Fail("cannot lock the block");
    return false;
  }
  auto* bytes = static_cast<quint8*>(data());
  if (!bytes) {
    Fail("the block is not attached");
    if (locked) Unlock();
    return false;
  }
  bytes[OffsetAnswer] = 0;
  bytes[OffsetRequest] = 0;
  bytes[slot] = quint8(code & 0xFF);
  const int n = qMin(text.size(), textLimit - 1);
  if (n > 0) std::memcpy(bytes + OffsetText, text.utf16(), size_t(n) * 2);
  const quint16 zero = 0;
  std::memcpy(bytes + OffsetText + 2 * n, &zero, 2);
  if (locked) Unlock();
  return true;
}

int SharedMemory::ReadSlot(int slot, String& text) {
  const bool locked = lockDepth == 0;
  if (locked && !Lock()) {
    Fail("cannot lock the block");
    return 0;
  }
  const auto* bytes = static_cast<const quint8*>(constData());
  if (!bytes) {
    Fail("the block is not attached");
    if (locked) Unlock();
    return 0;
  }
  int code = bytes[slot];
  if (code != 0) {
    // The area is copied out unit by unit: it lies at an odd offset, and a
    // block written by a faulty peer may lack its zero unit.
    QVector<ushort> units(textLimit);
    std::memcpy(units.data(), bytes + OffsetText, size_t(textLimit) * 2);
    const int end = int(units.indexOf(0));
    if (end < 0) {
      lastError = Error(UnusableCode, String("the message text of the block has no end (" +
                                             key() + ")"));
      lastError.MarkSeen();
      code = 0;
    } else {
      text = String(QString::fromUtf16(units.constData(), end));
      text.Trim();
    }
  }
  if (locked) Unlock();
  return code;
}

bool SharedMemory::Request(int code, const String& text) { return WriteSlot(OffsetRequest, code, text); }
bool SharedMemory::Answer(int code, const String& text) { return WriteSlot(OffsetAnswer, code, text); }
int SharedMemory::ReadRequest(String& text) { return ReadSlot(OffsetRequest, text); }
int SharedMemory::ReadAnswer(String& text) { return ReadSlot(OffsetAnswer, text); }

qint64 SharedMemory::OwnerPid() {
  if (!Lock()) return 0;
  qint32 pid = 0;
  if (const void* bytes = constData())
    std::memcpy(&pid, static_cast<const char*>(bytes) + dataSize, sizeof pid);
  Unlock();
  return pid;
}

bool SharedMemory::OwnerIsGone() {
  const qint64 pid = OwnerPid();
  // 0 or a garbled value names nobody; only a process that surely does not
  // exist makes the block stale (EPERM means it lives under another user).
  if (pid <= 0 || pid == QCoreApplication::applicationPid()) return false;
  return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

void SharedMemory::BecomeServing() {
  serving = true;
  if (!Lock()) return;
  if (void* bytes = data()) {
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    std::memcpy(static_cast<char*>(bytes) + dataSize, &pid, sizeof pid);
  }
  Unlock();
}

String SharedMemory::StartRequestText(const CmdLine* commandLine, const VersionNumber* version) {
  String text;
  if (commandLine) text = commandLine->Text(false);
  if (version) text += String("/vers:" + VersionNumber::ToText(*version, VersionParms()));
  return text;
}

bool SharedMemory::MayStart(const String& key, const String& restoreIcon, const String& askIcon) {
  setKey(key);
  bool staleChecked = false;
  for (;;) {
    if (Create()) {
      if ((!isAttached() && !Attach()) || !Lock()) {
        Fail("cannot attach to the new block");
        return true;
      }
      std::memset(data(), 0, size_t(dataSize));
      static_cast<quint8*>(data())[OffsetCreated] = 1;
      Unlock();
      BecomeServing();
      return true;
    }
    if (error() != QSharedMemory::AlreadyExists) {
      Fail("cannot create the block");
      return true;
    }
    // Right after a failed create, Qt's attach often fails once to set up
    // the block's lock ("unable to set key on lock") and succeeds on the
    // next try; giving up at once would start a second copy beside the one
    // that runs.
    bool attached = Attach();
    for (int again = 0; !attached && !failed && again < kAttachRetries; ++again) {
      Pause(100);
      attached = Attach();
    }
    if (!attached) {
      if (!failed) Fail("cannot attach to the block");
      return true;
    }
    if (!staleChecked) {
      staleChecked = true;
      if (OwnerIsGone()) {
        // The last detach of a block removes it, so the next round can make
        // it anew; a block that another live process still holds stays, and
        // the round goes on with it.
        detach();
        continue;
      }
    }
    if (!Lock()) {
      Fail("cannot lock the block");
      return true;
    }
    const Application* app = Application::Get();
    Request(RequestHandOver, StartRequestText(CmdLine::Current(), app ? &app->version : nullptr));
    Unlock();
    Pause(100);

    const TimeMark started;
    bool askAgain = false;
    while (!askAgain) {
      if (started.Elapsed() >= waitLimit) {
        BecomeServing();
        return true;
      }
      String text;
      const int answer = ReadAnswer(text);
      if (answer == AnswerTaken) return false;
      if (answer == AnswerStart) {
        Pause(250);
        BecomeServing();
        return true;
      }
      if (answer == AnswerNone) {
        Pause(100);
        continue;
      }
      if (answer != AnswerAsk) {
        BecomeServing();
        return true;
      }
      state = quint16(state & ~StateRecreated);
      const AskFn& ask = Asker();
      const int box = ask ? ask(*this, askIcon, restoreIcon) : BoxStartAnyway;
      questionBox = nullptr;
      if (state & StateTaken) return false;
      if (box == BoxEnded) return true;
      if (box == BoxStartAnyway) {
        Request(RequestStartAnyway, String());
        Pause(1500);
        BecomeServing();
        return true;
      }
      detach();
      askAgain = true;
    }
  }
}

void SharedMemory::Watch(Object* receiver) {
  if (failed || !serving) return;
  std::call_once(watchMarkOnce, [] { watchMark = System::ElapsedMs(); });

  if (questionBox) {
    if (state & StateRecreated) return;
    detach();
    if (Create()) {
      state = quint16(state | StateRecreated);
      PostCommand(questionBox, BoxEnded);
    }
    (void)Attach();
    String text;
    const int answer = ReadAnswer(text);
    Answer(0, String());
    if (answer == AnswerTaken) {
      state = quint16(state | StateTaken);
      PostCommand(questionBox, BoxEnded);
    }
    return;
  }

  if (MsBetween(watchMark, System::ElapsedMs()) < 500) return;
  String text;
  const int code = ReadRequest(text);
  if (code != 0) {
    if (!Lock()) {
      Fail("cannot lock the block");
      return;
    }
    EvnOtherProcess event;
    event.code = code;
    event.text = text;
    Object* target = receiver ? receiver : static_cast<Object*>(Application::Get());
    int reply = 3;
    if (target) {
      SendEvn(event, target);
      reply = event.ReplyCodeAfterSend();
    }
    Answer(reply, event.replyText);
    Unlock();
  }
  watchMark = System::ElapsedMs();
}
