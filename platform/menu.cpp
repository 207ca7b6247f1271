#include "platform/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/form.h"
#include "platform/qt_text.h"

namespace quilm {

Menu::Menu(Form& form, const std::string& caption) : form_(&form) {
  QMenuBar* bar = form.MenuBar();
  menu_ = new QMenu(form.Widget());
  action_ = menu_->menuAction();
  setCaption(caption);
  bar->addAction(action_);
  QObject::connect(menu_.data(), &QMenu::aboutToShow, menu_.data(), [this] {
    if (onClick) onClick();
  });
  form.UpdateMenuBar();
}

Menu::Menu(Menu& parent, const std::string& caption, const Menu* after)
    : form_(parent.form_), parent_(&parent) {
  QMenu* host = parent.EnsureSubMenu();
  action_ = new QAction(form_->Widget());
  setCaption(caption);
  // The window hears the shortcut even while the menu is closed.
  action_->setShortcutContext(Qt::WindowShortcut);
  form_->Widget()->addAction(action_);
  QAction* before = nullptr;
  if (after && after->action_) {
    const auto actions = host->actions();
    const auto at = actions.indexOf(after->action_.data());
    if (at >= 0 && at + 1 < actions.size()) before = actions[at + 1];
  }
  host->insertAction(before, action_);
  QObject::connect(action_.data(), &QAction::triggered, action_.data(), [this] {
    // A check item does not tick itself: its handler decides, as on the platform.
    if (action_ && action_->isCheckable()) action_->setChecked(!action_->isChecked());
    if (onClick) onClick();
  });
}

Menu::~Menu() {
  delete menu_.data();
  if (!parent_) return;  // a bar menu's action belongs to its drop-down
  delete action_.data();
}

QMenu* Menu::EnsureSubMenu() {
  if (!menu_) {
    menu_ = new QMenu(form_->Widget());
    if (action_) action_->setMenu(menu_);
    QObject::connect(menu_.data(), &QMenu::aboutToShow, menu_.data(), [this] {
      if (onClick) onClick();
    });
  }
  return menu_;
}

void Menu::setCaption(const std::string& caption) {
  caption_ = caption;
  if (!action_) return;
  // A separator is a line; a text on it would be drawn as a heading.
  action_->setSeparator(caption == "-");
  action_->setText(caption == "-" ? QString() : ToQString(caption));
}

bool Menu::Checked() const {
  return action_ && action_->isChecked();
}

void Menu::setChecked(bool on) {
  if (!action_) return;
  action_->setCheckable(true);
  action_->setChecked(on);
}

bool Menu::Enabled() const {
  return action_ && action_->isEnabled();
}

void Menu::setEnabled(bool on) {
  if (action_) action_->setEnabled(on);
}

void Menu::setVisible(bool on) {
  visible_ = on;
  if (action_) action_->setVisible(on);
  if (!parent_) form_->UpdateMenuBar();
}

void Menu::setShortcut(const std::string& keys) {
  if (action_) action_->setShortcut(QKeySequence::fromString(ToQString(keys)));
}

void Menu::Click() {
  if (!action_ || !action_->isEnabled()) return;
  if (onClick) onClick();
}

}  // namespace quilm
