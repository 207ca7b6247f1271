#pragma once
// Control arrays: controls of one kind sharing a name and told apart by Index. Elements placed
// with the window are added with Add; more are loaded at run time with Load (hidden, as the
// platform loads them) and removed with Unload. Every element gets its index and goes through
// `onAdd`, where the window wires the element's events to its handlers with the index.
#include <functional>
#include <map>
#include <memory>

namespace quilm {

template <typename T>
class ControlArray {
 public:
  using Factory = std::function<std::unique_ptr<T>(int index)>;
  explicit ControlArray(Factory make) : make_(std::move(make)) {}

  T& Add(int index) {
    auto& slot = items_[index];
    if (!slot) {
      slot = make_(index);
      slot->setIndex(index);
      if (onAdd) onAdd(*slot, index);
    }
    return *slot;
  }
  // A run-time element: like Add, but hidden where the kind can be hidden.
  T& Load(int index) {
    const bool fresh = !Exists(index);
    T& item = Add(index);
    if constexpr (requires(T & t) { t.setVisible(false); }) {
      if (fresh) item.setVisible(false);
    }
    return item;
  }
  void Unload(int index) { items_.erase(index); }
  bool Exists(int index) const { return items_.count(index) != 0; }
  // The element at `index`; it must exist.
  T& operator[](int index) { return *items_.at(index); }
  const T& operator[](int index) const { return *items_.at(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }

  template <typename F>
  void ForEach(F f) {
    for (auto& [index, item] : items_) f(*item, index);
  }

  std::function<void(T&, int index)> onAdd;

 private:
  Factory make_;
  std::map<int, std::unique_ptr<T>> items_;
};

}  // namespace quilm
