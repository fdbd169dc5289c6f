// The requests that reach the desk from outside the program: documents the
// system or a drop hands over, files dragged onto the program, a new picture
// on the clipboard, and messages from a second start of the program.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/window/BusyCursor.h"
#include "image/Image.h"
#include "app/AppServices.h"
#include "app/PendingSeams.h"
#include "app/SecondInstanceText.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DroppedFiles.h"
#include "image/ImgEngine.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int {
  TextOfferClipboard = 13574,
  TextAddOnTooNew = 13759,
  ButtonsYesNo = 0x122,
  kErrNotInThisVersion = 13805,
};

bool InList(const String& extension, const char* list) {
  if (extension.isEmpty()) return false;
  const QStringList items = QString::fromLatin1(list).split(QLatin1Char(','));
  for (const QString& item : items)
    if (item.compare(extension, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsSavedGame(const String& extension) { return InList(extension, "Kwzl5Save,KwzlSave,sav"); }
bool IsPicture(const String& extension) { return InList(extension, "jpg,jpeg,png,tif,tiff,bmp"); }
bool IsAddOn(const String& extension) { return InList(extension, "KwzlAddOn"); }
bool IsPuzzle(const String& extension) { return IsPuzzleExt(extension); }
bool IsPackOrBackup(const String& extension) { return IsPackOrBackupExt(extension); }

bool IsGiftPuzzleFile(const QFileInfo& file) {
  const QString extension = file.suffix();
  if (extension.compare(QLatin1String("Kwzl5GiftPuzzle"), Qt::CaseInsensitive) == 0) return true;
  return extension.compare(QLatin1String("puz"), Qt::CaseInsensitive) == 0 &&
         file.completeBaseName().contains(QLatin1String("kwgift"), Qt::CaseInsensitive);
}

bool SameFolder(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// The MD5 of the picture's pixel rows, in lower-case hexadecimal.
String PictureKey(const Image& image) {
  const uchar* bits = image.Bits();
  if (!bits) return String();
  const qint64 bytes = qint64(image.BytesPerLine()) * image.Height();
  return String(QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char*>(bits), int(bytes)),
                               QCryptographicHash::Md5)
          .toHex()));
}

// The framework's open modal windows among Qt's top-level widgets: a dialog
// such as the load window may take a file a second start hands over, or
// hold it back; the desk window and the other plain windows have no say.
QList<Window*> OpenModalWindows() {
  QList<Window*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || !widget->isModal()) continue;
    if (Window* window = dynamic_cast<Window*>(widget)) windows.append(window);
  }
  return windows;
}

}  // namespace

void KwAppDesk::Redeliver(Evn& event, int delayMs) {
  if (event.IsDispatching() && QueueHolders(&event) > 0) {
    SetKeepPosted(&event, this, Ticks(delayMs));
    return;
  }
  // Sent, not posted: a copy goes into the queue.
  Evn* copy = nullptr;
  if (event.kind == EvnSysOpenFile::evnKind) {
    const auto& request = static_cast<const EvnSysOpenFile&>(event);
    auto* again = new EvnSysOpenFile(request.path);
    again->value1 = request.value1;
    again->value2 = request.value2;
    copy = again;
  } else if (event.kind == EvnClipboard::evnKind) {
    const auto& change = static_cast<const EvnClipboard&>(event);
    auto* again = new EvnClipboard(change.initial);
    again->changedAt = change.changedAt;
    copy = again;
  }
  if (copy) PostEvn(copy, this, Ticks(delayMs));
}

void KwAppDesk::OnOtherProcess(EvnOtherProcess& message) {
  if (message.code == 2) {
    CommandToAll(IdNum(CmdCloseAll), 0, 0, String(), 0);
    return;
  }
  if (message.code != 1) {
    message.ClearHandled();
    return;
  }
  const SecondInstanceRequest request = ReadSecondInstanceText(message.text, IsExistingFile);
  if (request.action == SecondInstanceRequest::Installer) {
    message.replyCode = 2;
    return;
  }
  message.replyCode = 1;
  if (request.action == SecondInstanceRequest::Open) {
    const QList<Window*> windows = Hooks().topLevelWindows ? Hooks().topLevelWindows() : OpenModalWindows();
    bool approved = false;
    if (windows.isEmpty()) {
      approved = !(Hooks().editorOpen ? Hooks().editorOpen() : (editor && editor->isVisible()));
    } else {
      // Newest first; a window that takes the message without stopping it
      // and answers 1 lets the file be opened.
      for (int i = windows.size() - 1; i >= 0 && !approved; --i) {
        message.replyCode = 0;
        message.ClearHandled();
        message.ClearStopped();
        SendEvn(message, windows.at(i));
        approved = message.IsHandled() && !message.IsStopped() && message.replyCode == 1;
        message.ClearStopped();
        message.SetHandled();
      }
      message.replyCode = 1;
    }
    if (approved) {
      auto* open = new EvnSysOpenFile(request.path);
      // Another instance asked: acted on at once, like a drop.
      open->value2 = 1;
      PostEvn(open, this);
    }
  }
  BringDeskForward();
}

void KwAppDesk::OnOpenFile(EvnSysOpenFile& request) {
  HandlerHooks& hooks = Hooks();
  if (IsDeferring()) {
    Redeliver(request, kBusyRetryMs);
    return;
  }
  const QFileInfo file(request.path);
  const String extension = String(file.suffix());
  const QString folder = file.absolutePath();
  const QString parent = QFileInfo(folder).absolutePath();
  const bool fromDrop = request.value2 != 0;
  const bool puzzleFile = IsPuzzle(extension);
  const bool savedGame = IsSavedGame(extension);

  if (puzzleFile || savedGame) {
    const QString puzzles = hooks.puzzleFolder ? QString(hooks.puzzleFolder()) : QString();
    // Until the player's puzzle folder is known, a saved game from anywhere
    // is the player's to take up.
    const bool ours = SameFolder(folder, puzzles) || SameFolder(parent, puzzles) || (savedGame && !hooks.puzzleFolder);
    if (ours && ConfirmLeave(true)) {
      if (savedGame) {
        SetDocumentTaken();
        PlayDocument(request.path);
        return;
      }
      SetDocumentTaken();
      if (gallery) GalleryOff();
      if (!hooks.openLoad) {
        PlayDocument(request.path);
        return;
      }
      int answer = AnswerNo;
      do {
        answer = hooks.openLoad ? hooks.openLoad(request.path) : AnswerNo;
      } while (answer == AnswerLoadAgain);
      if (answer != AnswerNo) GalleryOn(String());
      return;
    }
  }

  if (puzzleFile || IsPackOrBackup(extension)) {
    SetDocumentTaken();
    if (!fromDrop && request.value1 == 0) {
      // The system's own first hand-over comes early; the program settles first.
      ++request.value1;
      Redeliver(request, kFirstDeliveryRetryMs);
      return;
    }
    if (GameInPlay() && !ConfirmLeave(true)) return;
    Incrementer handOver(&fileHandOver);
    BringDeskForward();
    if (!puzzleFile) {
      if (hooks.installPuzzle) {
        hooks.installPuzzle(request.path);
      } else {
        PendingSeams::ShowNotThereYet("KwAppDesk::Hooks().installPuzzle");
      }
      return;
    }
    GalleryOff();
    if (IsGiftPuzzleFile(file)) {
      if (!hooks.openGift) {
        // Nobody to play gifts in this build: the player is told so.
        Error(kErrNotInThisVersion, request.path);
        GalleryOn(String());
      } else if (!hooks.openGift(request.path).IsOk()) {
        GalleryOn(String());
      }
    } else if (hooks.installPuzzle) {
      hooks.installPuzzle(request.path);
    } else {
      PlayDocument(request.path);
    }
    return;
  }

  if (IsAddOn(extension)) {
    BringDeskForward();
    SetDocumentTaken();
    if (request.value1 == 0) {
      ++request.value1;
      Redeliver(request, kFirstDeliveryRetryMs);
      return;
    }
    VersionNumber minimum;
    if (!hooks.addOnMinVersion) {
      Error(kErrNotInThisVersion, request.path);
      return;
    }
    // A package that cannot be read reports why.
    if (!hooks.addOnMinVersion(request.path, &minimum).IsOk()) return;
    if (VersionNumber::Compare(minimum, version) <= 0) {
      if (hooks.installAddOn) hooks.installAddOn(request.path);
      return;
    }
    VersionParms four;
    four.flags = VersionNumber::FourthAfterDot;
    String text = Tr(IdNum(TextAddOnTooNew));
    text.replace(QLatin1String("%1"), VersionNumber::ToText(minimum, four));
    text.replace(QLatin1String("%2"), VersionNumber::ToText(version, four));
    const int answer = hooks.askBox ? hooks.askBox(text, AnswerDownload) : AnswerNo;
    if (answer == AnswerDownload) WebService().OpenDownloadPage();
    PostCommand(this, IdNum(CmdCloseAll));
    return;
  }

  if (IsPicture(extension)) {
    OPleaseWait wait(0);
    Image image;
    if (!image.Load(request.path).IsOk()) return;
    if (!ConfirmLeave(true)) return;
    SetDocumentTaken();
    if (hooks.openEditDesk) hooks.openEditDesk(image, request.path);
  }
  // Any other document is left alone.
}

void KwAppDesk::PlayDocument(const String& path) {
  Puzzle* current = Puzzle::Current();
  if (!current) return;
  // The puzzle at the level its file gives, or the saved game as it was
  // left. A failure is shown now: a copy of it may live on (a picture that
  // did not decode keeps one) and keep it from showing itself.
  Puzzle::LoadPuz(current, path, nullptr).ReportIfDue();
}

void KwAppDesk::OnSysDrag(EvnSysDrag& drag) {
  if (!DragHasUrls(drag)) return;
  QStringList files;
  DroppedFiles(drag, files);
  if (files.isEmpty()) return;
  const QFileInfo file(files.first());
  const String extension = String(file.suffix());
  if (!(IsLoadableImageFile(gImgEngine, extension) || IsPuzzle(extension) || IsPackOrBackup(extension))) {
    drag.SetStopped();
    return;
  }
  if (drag.phase != 0) {
    auto* open = new EvnSysOpenFile(String(file.absoluteFilePath()));
    open->value2 = 1;
    PostEvn(open, this);
  }
}

void KwAppDesk::OnClipboard(EvnClipboard& change) {
  HandlerHooks& hooks = Hooks();
  if (!MainBoard() || clipboardNesting > 0 || commandLineCount > 0 || IsDeferring()) return;
  Incrementer nesting(&clipboardNesting);
  Puzzle* current = Puzzle::Current();
  if (current && (current->state & 0x10) != 0) {
    Redeliver(change, kBusyRetryMs);
    return;
  }
  if (editorOrOffer > 0 || userOptions.noMessageOnPopupClipboard.GetBool()) return;
  Incrementer offering(&editorOrOffer);
  Image image;
  if (!hooks.clipboardImage || !hooks.clipboardImage(image)) return;
  const String key = PictureKey(image);
  Settings* settings = UserSettings();
  const String last = settings ? String(settings->value(kLastImageClipbKey).toString()) : String();
  if (!key.isEmpty() && key == last) return;
  const auto remember = [&] {
    if (settings) settings->setValue(kLastImageClipbKey, QString(key));
  };
  const qint64 age = qint64(System::ElapsedMs()) - change.changedAt;
  if (IsActive() && GameInPlay() && !change.initial && (change.changedAt == 0 || age <= kOwnCopyMs)) {
    remember();
    return;
  }
  if (miniImage && miniImage->isVisible() && MiniImageMode() == 0) {
    // The mini image shows the clipboard's picture: the key is remembered,
    // so the same picture is not offered again, and the user's clipboard
    // stays as it is.
    remember();
    clipboardCleared = true;
    return;
  }
  if (!userOptions.noActivateOnPopupClipboard.GetBool()) {
    BringDeskForward();
    QCoreApplication::processEvents();
  }
  const int answer = hooks.askBox ? hooks.askBox(Tr(IdNum(TextOfferClipboard)), ButtonsYesNo) : AnswerCancel;
  remember();
  if (answer != AnswerNo && answer != AnswerYes) return;
  SetDocumentTaken();
  if (current && current->IsPlaying()) current->Close(true);
  if (hooks.openEditDesk) hooks.openEditDesk(image, String());
}
