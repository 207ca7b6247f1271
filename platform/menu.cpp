#include "platform/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/form.h"
#include "platform/qt_text.h"

namespace quilm {

Menu::Menu(Form& form, const std::string& caption) : form_(&form), caption_(caption) {
  QMenuBar* bar = form.MenuBar();
  menu_ = new QMenu(form.Widget());
  action_ = menu_->menuAction();
  setCaption(caption);
  bar->addAction(action_);
  QObject::connect(menu_.data(), &QMenu::aboutToShow, menu_.data(), [this] {
    BuildItems();
    if (onClick) onClick();
  });
  form.UpdateMenuBar();
}

Menu::Menu(Menu& parent, const std::string& caption, const Menu* after)
    : form_(parent.form_), parent_(&parent), isItem_(true), caption_(caption) {
  auto& items = parent.items_;
  auto at = after ? std::find(items.begin(), items.end(), after) : items.end();
  items.insert(at == items.end() ? at : at + 1, this);
  // An item of an open (or opened) drop-down is there at once; the first item of an item that
  // is there gives it its drop-down arrow.
  if (parent.itemsBuilt_) {
    MakeAction();
    PlaceInMenu();
  } else if (parent.isItem_ && parent.action_ && !parent.menu_) {
    parent.EnsureSubMenu();
  }
}

Menu::~Menu() {
  for (Menu* item : items_) item->parent_ = nullptr;
  if (parent_) {
    auto& items = parent_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  delete menu_.data();
  if (!isItem_) return;  // a bar menu's action belongs to its drop-down
  delete action_.data();
}

void Menu::MakeAction() {
  if (action_ || !isItem_) return;
  action_ = new QAction(form_->Widget());
  setCaption(caption_);
  if (checkable_) {
    action_->setCheckable(true);
    action_->setChecked(checked_);
  }
  if (!enabled_) action_->setEnabled(false);
  if (!visible_) action_->setVisible(false);
  // The window hears the shortcut even while the menu is closed.
  action_->setShortcutContext(Qt::WindowShortcut);
  if (!shortcut_.empty()) action_->setShortcut(QKeySequence::fromString(ToQString(shortcut_)));
  form_->Widget()->addAction(action_);
  QObject::connect(action_.data(), &QAction::triggered, action_.data(), [this] {
    // A check item does not tick itself: its handler decides, as on the platform.
    if (action_ && action_->isCheckable()) action_->setChecked(checked_);
    if (onClick) onClick();
  });
  if (!items_.empty()) EnsureSubMenu();
}

void Menu::PlaceInMenu() {
  if (placed_ || !parent_ || !action_) return;
  QMenu* host = parent_->EnsureSubMenu();
  if (!host) return;
  // Before the next item that is in the drop-down already.
  QAction* before = nullptr;
  const auto& items = parent_->items_;
  for (auto it = std::find(items.begin(), items.end(), this); it != items.end(); ++it)
    if (*it != this && (*it)->placed_ && (*it)->action_) {
      before = (*it)->action_;
      break;
    }
  host->insertAction(before, action_);
  placed_ = true;
}

void Menu::BuildItems() {
  if (itemsBuilt_) return;
  itemsBuilt_ = true;
  for (Menu* item : items_) {
    item->MakeAction();
    item->PlaceInMenu();
  }
}

QMenu* Menu::EnsureSubMenu() {
  if (!menu_) {
    if (isItem_ && !action_) MakeAction();  // gives it the drop-down
    if (menu_) return menu_;
    menu_ = new QMenu(form_->Widget());
    if (action_) action_->setMenu(menu_);
    QObject::connect(menu_.data(), &QMenu::aboutToShow, menu_.data(), [this] {
      BuildItems();
      if (onClick) onClick();
    });
  }
  return menu_;
}

QMenu* Menu::SubMenu() {
  if (items_.empty() && isItem_) return menu_;
  QMenu* m = EnsureSubMenu();
  BuildItems();
  return m;
}

QAction* Menu::Action() {
  MakeAction();
  if (parent_ && parent_->itemsBuilt_) PlaceInMenu();
  return action_;
}

void Menu::setCaption(const std::string& caption) {
  caption_ = caption;
  if (!action_) return;
  // A separator is a line; a text on it would be drawn as a heading.
  action_->setSeparator(caption == "-");
  action_->setText(caption == "-" ? QString() : ToQString(caption));
}

void Menu::setChecked(bool on) {
  checkable_ = true;
  checked_ = on;
  if (!action_) return;
  action_->setCheckable(true);
  action_->setChecked(on);
}

void Menu::setEnabled(bool on) {
  enabled_ = on;
  if (action_) action_->setEnabled(on);
}

void Menu::setVisible(bool on) {
  visible_ = on;
  if (action_) action_->setVisible(on);
  if (!isItem_) form_->UpdateMenuBar();
}

void Menu::setShortcut(const std::string& keys) {
  shortcut_ = keys;
  // The window hears a shortcut through the item's action, so an item with one has it now.
  if (!action_ && !keys.empty()) MakeAction();
  if (action_) action_->setShortcut(QKeySequence::fromString(ToQString(keys)));
  if (parent_ && parent_->itemsBuilt_) PlaceInMenu();
}

void Menu::Click() {
  if (!enabled_) return;
  if (onClick) onClick();
}

}  // namespace quilm
