#include "receive/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>

#include "common/codec.h"
#include "common/encoding.h"

namespace tarsimo::receive {
namespace {

// Length of the longest run of whole characters at the start of `bytes` that fits
// in `budget` bytes.
std::size_t FittingPrefix(Encoding encoding, const std::string& bytes, std::size_t budget) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t next = end + CharLengthAt(encoding, data, bytes.size(), end);
    if (next > budget) break;
    end = next;
  }
  return end;
}

// Keeps a line edit's text to what the view's encoding holds, within a number of
// bytes. The text is split at the cursor so that, when it is too long, the part just
// before the cursor gives way and the rest stays.
class EncodedFieldValidator : public QValidator {
 public:
  EncodedFieldValidator(std::size_t maxBytes, const Encoding& encoding, QObject* parent)
      : QValidator(parent), maxBytes_(maxBytes), encoding_(encoding) {}

  State validate(QString& input, int& pos) const override {
    const QStringView text(input);
    const std::string head = ToBytes(encoding_, text.left(pos));
    const std::string tail = ToBytes(encoding_, text.mid(pos));
    std::size_t headKept = head.size();
    std::size_t tailKept = tail.size();
    if (head.size() + tail.size() > maxBytes_) {
      if (tail.size() <= maxBytes_) {
        headKept = FittingPrefix(encoding_, head, maxBytes_ - tail.size());
      } else {
        headKept = 0;
        tailKept = FittingPrefix(encoding_, tail, maxBytes_);
      }
    }
    const QString shownHead = FromBytes(encoding_, std::string_view(head).substr(0, headKept));
    const QString shown =
        shownHead + FromBytes(encoding_, std::string_view(tail).substr(0, tailKept));
    if (shown != input) input = shown;
    pos = static_cast<int>(shownHead.size());
    return Acceptable;
  }

 private:
  std::size_t maxBytes_;
  const Encoding& encoding_;
};

}  // namespace

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setWindowTitle(tr("查找"));
  setModal(false);

  findField_ = new QLineEdit(this);
  findField_->setValidator(new EncodedFieldValidator(kMaxSearchBytes, encoding_, findField_));
  auto* findLabel = new QLabel(tr("查找内容(&N):"), this);
  findLabel->setBuddy(findField_);

  wholeWord_ = new QCheckBox(tr("全字匹配(&W)"), this);
  matchCase_ = new QCheckBox(tr("区分大小写(&C)"), this);

  auto* direction = new QGroupBox(tr("方向"), this);
  up_ = new QRadioButton(tr("向上(&U)"), direction);
  down_ = new QRadioButton(tr("向下(&D)"), direction);
  down_->setChecked(true);
  auto* directionRow = new QHBoxLayout(direction);
  directionRow->addWidget(up_);
  directionRow->addWidget(down_);

  findNext_ = new QPushButton(tr("查找下一个(&F)"), this);
  findNext_->setDefault(true);
  cancel_ = new QPushButton(tr("取消"), this);
  connect(findNext_, &QPushButton::clicked, this, &TFindDialog::FindNext);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QGridLayout;
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(findField_, 0, 1, 1, 2);
  fields->addWidget(wholeWord_, 1, 0, 1, 2, Qt::AlignBottom);
  fields->addWidget(matchCase_, 2, 0, 1, 2, Qt::AlignTop);
  fields->addWidget(direction, 1, 2, 2, 1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(cancel_);
  buttons->addStretch();

  auto* whole = new QHBoxLayout(this);
  whole->addLayout(fields, 1);
  whole->addLayout(buttons);
  whole->setSizeConstraint(QLayout::SetFixedSize);
}

void TFindDialog::Open() {
  if (!isVisible()) {
    findField_->selectAll();
    findField_->setFocus();
    show();
    // QDialog centres itself over its owner at every showing unless it was moved:
    // only the first showing is centred, later ones keep the place it was left at.
    setAttribute(Qt::WA_Moved);
  }
  raise();
  activateWindow();
}

void TFindDialog::SetEncoding(Encoding encoding) {
  encoding_ = encoding;
  QString text = findField_->text();
  int pos = findField_->cursorPosition();
  findField_->validator()->validate(text, pos);
  if (text != findField_->text()) findField_->setText(text);
}

std::string TFindDialog::SearchText() const {
  return ToBytes(encoding_, findField_->text());
}

}  // namespace tarsimo::receive
