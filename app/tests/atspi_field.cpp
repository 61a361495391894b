// A one-line text field of a real toolkit, for reading its caret over the
// accessibility bus: a window titled "Zarvik Field".
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLineEdit field;
  field.setWindowTitle("Zarvik Field");
  field.resize(400, 40);
  field.show();
  return app.exec();
}
