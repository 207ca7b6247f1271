#pragma once
// The chat service's webcam viewer and upload controls do not exist here. These stand-ins sit
// in the cam windows as the controls would: they take the properties the plug-in puts (by
// dispatch number, in the order it puts them), keep them, and act on Start. The viewer then
// shows whose cam it was asked for, in which room, and that no cam server can be reached; the
// upload control shows the machine's camera through Qt Multimedia, or says that there is none.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/control.h"

namespace quilm {

using DispatchValue = std::variant<long, std::string>;
using DispatchPut = std::pair<int, DispatchValue>;

class WcViewer : public Control {
 public:
  explicit WcViewer(Control& parent);
  // False (and nothing kept) for a number the control does not know or a value of another type.
  bool PutProperty(int dispatchId, const DispatchValue& value);
  void Start();
  const std::vector<DispatchPut>& Puts() const { return puts_; }
  bool Started() const { return started_; }
  std::string Shown() const;

 private:
  std::vector<DispatchPut> puts_;
  bool started_ = false;
};

class WcUpload : public Control {
 public:
  explicit WcUpload(Control& parent);
  ~WcUpload() override;
  bool PutProperty(int dispatchId, const DispatchValue& value);
  // Starts the camera preview (once).
  void Start();
  // The control's own settings: which camera it shows, and that nothing is sent anywhere.
  void ShowOptions();
  const std::vector<DispatchPut>& Puts() const { return puts_; }
  int Starts() const { return starts_; }
  // The camera shown, "" when the machine has none.
  std::string CameraName() const { return cameraName_; }
  std::string Shown() const;

  struct Preview;

 private:
  std::vector<DispatchPut> puts_;
  int starts_ = 0;
  std::string cameraName_;
  std::unique_ptr<Preview> preview_;
};

}  // namespace quilm
