// A sheet that edits one item: it stores nothing itself, and Save hands the
// finished item over once, then closes the sheet.
#pragma once

#include <QObject>

namespace zarvik::app {

class EditorSheet : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  using QObject::QObject;

  virtual bool canSave() const = 0;
  // False, and nothing handed over, while Save is disabled or once it ran.
  Q_INVOKABLE bool save() {
    if (saved_ || !canSave()) return false;
    saved_ = true;
    handOver();
    emit closed();
    return true;
  }
  Q_INVOKABLE void cancel() { emit closed(); }

 signals:
  void changed();
  void closed();

 protected:
  virtual void handOver() = 0;

 private:
  bool saved_ = false;
};

}  // namespace zarvik::app
