#pragma once
// Tells when serial devices may have come or gone, without polling: udev's events
// of the tty subsystem (sent once its rules have run, so the node has its final
// owner and mode), and changes in watched folders (inotify, through
// QFileSystemWatcher): /dev, where the kernel makes the nodes, and any folder a
// caller adds, such as the one holding a link that the settings map a port to.
// Where udev cannot be reached (no udev on the machine, a container) the folders
// alone tell.

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

namespace tarsimo::reconnect {

class HotplugWatch : public QObject {
  Q_OBJECT

 public:
  // `folders`: watched for as long as the watch lives. `useUdev`: also listen to udev.
  explicit HotplugWatch(const QStringList& folders = {QStringLiteral("/dev")}, bool useUdev = true,
                        QObject* parent = nullptr);
  ~HotplugWatch() override;

  // Watches one more folder until Release; a folder added twice needs two releases.
  void Hold(const QString& folder);
  void Release(const QString& folder);

  bool ListensToUdev() const;

 signals:
  void Changed();

 private:
  void readUdev();

  struct Udev;
  std::unique_ptr<Udev> udev_;
  QSocketNotifier* udevNotifier_ = nullptr;
  QFileSystemWatcher* folders_;
  QSet<QString> fixed_;
  QHash<QString, int> held_;
};

}  // namespace tarsimo::reconnect
