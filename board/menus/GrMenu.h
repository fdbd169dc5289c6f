#pragma once
// Graphic menus: a few round icon buttons that spring out of an anchor
// rectangle on top of a window and fold back into it. A menu is no widget:
// the window paints it, and while it is open it sees the window's pointer
// and gesture events as one of the window's handlers. Opening and closing
// animate the items' places and opacities; a click on an item sends the
// item's id as a command to the menu's owner (the window when none).
//
// Places, the anchor, the bounds and the items' rectangles are relative to
// the menu's rectangle on the screen, the window's unless a coordinate
// parent is set: in practice window coordinates.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/controls/ActionRect.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/Animable.h"
#include "app/KwImgParms.h"

class AniParms;
class GrMenu;
class Image;
class Painter;

// --- Items ---

class UiMenuItem : public Animable, public ActionRect {
 public:
  // Animated properties.
  enum : int { PropPosition = 59, PropOpacity = 71, PropHighlight = 78 };

  UiMenuItem(const UiMenuParms& description, IsRectGlobal* coordinates);
  ~UiMenuItem() override = default;

  bool SetAniValue(IdNum property, const AniValue& value, Animation* animation) override;
  virtual PointF Center() const { return PointF(x + width / 2, y + height / 2); }
  virtual SizeF Size() const = 0;
  virtual bool HasNoImage() const = 0;
  virtual QWidget* Window() const = 0;
  virtual void SetOpacity(float to) = 0;
  virtual void SetZoom(float to) = 0;
  virtual GrMenu* GetMenu() const = 0;
  virtual void SetMenu(GrMenu* to) = 0;
  virtual void Paint(Painter& painter, QWidget* window) {}

  // The rectangle becomes one of the image's size centred on the point.
  void SetPosition(const PointF& centre);
  // The window updates the item's rectangle (doubled while it glows).
  void Repaint();
  // The rectangle Repaint updates, in the window's coordinates.
  Rect RepaintRect() const;
  // Lights up (down) or fades the light out (up, after 100 ms).
  void AnimatePress(bool down);
  // Flips Checked, with the light following while the menu is open.
  void AnimateToggle();
  bool Flag(int index) const { return description.Flag(index); }

  UiMenuParms description;
  bool hidden = false;
  bool isChecked = false;
  float opacityFactor = 1.0f;
  float level = 0;
  int pointerNumber = 0;
};

template <class M>
class t_MenuItem : public UiMenuItem {
 public:
  t_MenuItem(const UiMenuParms& description, M* menu, IsRectGlobal* coordinates)
      : UiMenuItem(description, coordinates), menu(menu) {}
  M* menu;
};

class GrMenuItem : public t_MenuItem<GrMenu> {
 public:
  GrMenuItem(const UiMenuParms& description, GrMenu* menu);
  ~GrMenuItem() override;

  SizeF Size() const override;
  bool HasNoImage() const override { return !image; }
  QWidget* Window() const override;
  void SetOpacity(float to) override { opacity = to; }
  void SetZoom(float to) override { zoom = to; }
  GrMenu* GetMenu() const override { return menu; }
  void SetMenu(GrMenu* to) override { menu = to; }
  // The image at the item's place with its opacity, and the menu's glow
  // behind it while the item is lit.
  void Paint(Painter& painter, QWidget* window) override;
  // Takes a copy of the image.
  virtual void SetImage(const Image& from);
  virtual void ClearImage();
  // An owner-drawn item asks its window to draw its image (CmdDrawItem).
  void DrawOwnerImage();

  const Image* GetImage() const { return image.get(); }
  float Opacity() const { return opacity; }
  // How many times the window was asked to draw the item.
  int ownerDrawRequests = 0;

 protected:
  std::unique_ptr<Image> image;
  float opacity = 1.0f;
  float zoom = 1.0f;
};

// An item of the game's menus: renders its icon when it is made.
class KwUiMenuItem : public GrMenuItem {
 public:
  KwUiMenuItem(const UiMenuParms& description, GrMenu* menu);
  void RenderImage();
};

// --- Menus ---

class UiMenu : public Animable, public IsRectGlobal, public Object {
 public:
  enum : int { CmdCloseEnded = 147, PropPosition = 59, PropOpacity = 71 };
  // Flags of the closing parms (AniParms::flags).
  enum : int { CloseAtOnce = 10, CloseFadeOnly = 11 };
  // Flag of the opening parms: the items appear in place.
  enum : int { OpenInPlace = 2 };

  explicit UiMenu(IdNum id);
  // Leaves the window's handlers when the window still exists.
  ~UiMenu() override;

  // The animation engine's property setter; Object's QVariant one stays.
  using Object::SetAniValue;
  bool SetAniValue(IdNum property, const AniValue& value, Animation* animation) override;
  const void* ClassTag() const override;
  IdNum GetId() const override { return id; }
  long Event(Evn& event) override;
  RectGlobal GetRectGlobal() const override;

  virtual QWidget* GetWindow() const = 0;
  virtual GrMenu* AsGrMenu() = 0;
  virtual void SetWindow(QWidget* window) = 0;
  virtual void ClearWindow() = 0;
  virtual int Count() const = 0;
  virtual UiMenuItem* At(int index) const = 0;
  // The window's rectangle on the screen, or the coordinate parent's.
  virtual RectF GlobalRect() const;
  virtual void PaintItems(Painter& painter, QWidget* window) {}
  virtual UiMenuItem* ItemAt(const PointF& point) const = 0;
  virtual UiMenuItem* FindById(IdNum id) const = 0;

  // Opens as a column beside the anchor (parms.rect1) within the bounds
  // (parms.rect2); items with a place in parms.positions go there. Returns
  // the extent.
  RectF OpenColumn(QWidget* window, const UiMenuParms& parms);
  // Folds back into the anchor (flag 10: at once; flag 11: fades out).
  void Close(const AniParms& parms);
  void Close();
  // Flips the item's check state; with notify the window gets the item's
  // id with the new state (1 checked, 0 not).
  void ToggleItem(IdNum item, bool notify);
  // Where commands of the items go.
  Object* Owner() const;
  void Repaint();

  bool IsOpen() const { return open; }
  bool IsClosing() const { return closing; }

  // Every opening of any menu counts up.
  static int openCounter;

  IdNum id;
  int openNumber = 0;
  IsRectGlobal* coordinateParent = nullptr;
  Object* owner = nullptr;
  bool open = false;
  bool closing = false;
  bool column = false;
  PointF homePosition;
  PointF currentPosition;
  SizeF size;
  float opacity = 1.0f;
  RectF anchor;
  RectF extent;
  // One glow for every item of the menu, made at the first lit paint.
  std::unique_ptr<Image> glowImage;

 protected:
  void BeginOpen(QWidget* window);
  // The handlers' attachment to the window, undone at most once.
  QPointer<QWidget> attachedTo;
};

template <class I>
class t_Menu : public UiMenu, public ArrayP<I> {
 public:
  explicit t_Menu(IdNum id) : UiMenu(id) {}
};

class GrMenu : public t_Menu<GrMenuItem>, public GrMenuItems {
 public:
  explicit GrMenu(IdNum id = IdNum());
  ~GrMenu() override;

  long Event(Evn& event) override;
  QWidget* GetWindow() const override { return window.data(); }
  QWidget* Window() const { return window.data(); }
  GrMenu* AsGrMenu() override { return this; }
  void SetWindow(QWidget* to) override { window = to; }
  void ClearWindow() override { window = nullptr; }
  // Makes an item from a copy of the description.
  void AddItem(const UiMenuParms& description) override;
  void AddItem(GrMenuItem* item);
  void RemoveAllItems() override;
  int Count() const override { return ArrayP<GrMenuItem>::Count(); }
  GrMenuItem* At(int index) const override { return ArrayP<GrMenuItem>::At(index); }
  void PaintItems(Painter& painter, QWidget* window) override;
  // The first item, hidden ones too, whose rectangle holds the window point.
  GrMenuItem* ItemAt(const PointF& point) const override;
  GrMenuItem* FindById(IdNum id) const override;
  // Items switched off are hidden: not shown, no place in a column.
  void SwitchAll(bool on);
  void Switch(IdNum id, bool on);
  // False for an id the menu does not hold.
  bool IsOn(IdNum id) const;

 protected:
  virtual GrMenuItem* MakeItem(const UiMenuParms& description);

  QPointer<QWidget> window;
};

// The game's menu: its items render their icons.
class KwUiMenu : public GrMenu {
 public:
  explicit KwUiMenu(IdNum id = IdNum()) : GrMenu(id) {}

 protected:
  GrMenuItem* MakeItem(const UiMenuParms& description) override;
};
