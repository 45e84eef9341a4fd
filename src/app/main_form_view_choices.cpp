// The receive view's added choices and where they are kept: the timestamps and the
// capacity, in the settings file's section of added choices as Timestamps=0/1 and
// ViewCapacityMiB=<MiB> (0, the default, for the machine's own default capacity).
// The stored capacity is the user's choice, not the size it gave on this machine, so
// a file taken to another machine keeps "the default" meaning that machine's.

#include <QInputDialog>
#include <algorithm>
#include <limits>

#include "app/commmain.h"
#include "receive/view_capacity.h"
#include "settings/added_settings.h"

namespace tarsimo::app {
namespace {

constexpr std::int32_t kMaxCapacityMiB = std::numeric_limits<std::int32_t>::max();

std::uint64_t CapacityOf(std::int32_t mebibytes) {
  return mebibytes > 0 ? std::uint64_t(mebibytes) << 20 : receive::DefaultReceiveCapacity();
}

}  // namespace

void TMainForm::DeclareViewChoices() {
  timestampsSetting_ = &addedChoices_->DeclareBool("Timestamps", false);
  capacitySetting_ = &addedChoices_->DeclareInteger("ViewCapacityMiB", 0);
  DeclareEncodingChoice();
}

void TMainForm::ApplyViewChoices() {
  SetTimestamps(timestampsSetting_->Value());
  const std::int32_t mebibytes = std::max<std::int32_t>(capacitySetting_->Value(), 0);
  capacitySetting_->Set(mebibytes);
  if (mebibytes > 0) SetReceiveCapacity(CapacityOf(mebibytes));
  ApplyEncodingChoice();
}

void TMainForm::KeepViewChoices() {
  timestampsSetting_->Set(Timestamps());
}

void TMainForm::ChooseReceiveCapacity() {
  const std::uint64_t defaultMiB = receive::DefaultReceiveCapacity() >> 20;
  bool ok = false;
  const int chosen =
      QInputDialog::getInt(this, tr("接收区容量"),
                           tr("接收区最多保存的数据，单位 MiB（0 为本机默认值 %1 MiB）。\n"
                              "接收区满时丢弃最早的整行。")
                               .arg(defaultMiB),
                           capacitySetting_->Value(), 0, kMaxCapacityMiB, 1, &ok);
  if (!ok) return;
  capacitySetting_->Set(chosen);
  SetReceiveCapacity(CapacityOf(chosen));
}

}  // namespace tarsimo::app
