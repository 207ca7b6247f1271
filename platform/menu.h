#pragma once
// Menus: a menu on a window's menu bar, or an item (or submenu) of another menu. A caption of
// "-" is a separator; "&" marks the access key. Opening a menu raises its Click (so it can set up
// its items); choosing an item raises the item's Click.
//
// An item's toolkit action is made when its menu first opens (or its shortcut needs hearing, or
// the action is asked for); until then the item keeps its caption, check, enabled and visible
// state itself. A window has dozens of items that mostly never open, and an action each at
// start-up was a good part of what opening the main window cost.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

namespace quilm {

class Form;

class Menu {
 public:
  // A menu of the window's menu bar.
  Menu(Form& form, const std::string& caption);
  // An item of `parent`, placed after `after` when given (a control array loaded at run time),
  // else at the end.
  Menu(Menu& parent, const std::string& caption, const Menu* after = nullptr);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  std::string Caption() const { return caption_; }
  void setCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  void setChecked(bool on);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool Visible() const { return visible_; }
  void setVisible(bool on);
  // "F2", "F5", "Ctrl+F", "Ctrl+F12", ...; works while the window is active.
  void setShortcut(const std::string& keys);
  int Index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  std::string Tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  // Chooses the item as a user would: Click runs when it is enabled.
  void Click();
  Form& Owner() const { return *form_; }
  Menu* Parent() const { return parent_; }
  // The drop-down of this menu with its items (none for an item without items).
  QMenu* SubMenu();
  QAction* Action();

  std::function<void()> onClick;

 private:
  QMenu* EnsureSubMenu();
  void MakeAction();
  // Makes the items' actions and puts them in the drop-down, in order.
  void BuildItems();
  // Puts the item's action into its menu's drop-down, before the next item that is there.
  void PlaceInMenu();
  Form* form_;
  Menu* parent_ = nullptr;
  bool isItem_ = false;
  std::vector<Menu*> items_;
  bool itemsBuilt_ = false;
  bool placed_ = false;
  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
  std::string caption_;
  std::string shortcut_;
  std::string tag_;
  bool checkable_ = false;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int index_ = -1;
};

}  // namespace quilm
