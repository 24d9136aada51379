// The common base of forms and controls, and the notification type their events use.
#pragma once

#include <functional>

namespace dubrel {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject& sender)>;

}  // namespace dubrel
