#!/usr/bin/python3
# A text editor of a real toolkit (Qt 5 through PyQt5, or GTK 3) in a window
# titled "Zarvik Caret": after every change it prints one line, its caret's
# rectangle in the screen's pixels and its text, as a user would see them.
#   caret_field.py qt5|gtk3 OUTPUT_FILE
import sys

toolkit, path = sys.argv[1], sys.argv[2]
out = open(path, "w", buffering=1)


def report(x, y, w, h, text):
    out.write("%d %d %d %d %s\n" % (round(x), round(y), round(w), round(h), text.replace("\n", "\\n")))


if toolkit == "qt5":
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QPlainTextEdit

    app = QApplication(sys.argv)
    edit = QPlainTextEdit()
    edit.setWindowTitle("Zarvik Caret")
    edit.resize(420, 220)

    def changed():
        r = edit.cursorRect()
        top = edit.viewport().mapToGlobal(r.topLeft())
        k = edit.devicePixelRatioF()
        report(top.x() * k, top.y() * k, r.width() * k, r.height() * k, edit.toPlainText())

    edit.cursorPositionChanged.connect(changed)
    edit.textChanged.connect(changed)
    edit.show()
    QTimer.singleShot(300, changed)
    app.exec_()
else:
    import gi

    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk

    window = Gtk.Window(title="Zarvik Caret")
    window.set_default_size(420, 220)
    view = Gtk.TextView()
    window.add(view)
    buffer = view.get_buffer()

    def changed(*_):
        it = buffer.get_iter_at_mark(buffer.get_insert())
        r = view.get_iter_location(it)
        x, y = view.buffer_to_window_coords(Gtk.TextWindowType.TEXT, r.x, r.y)
        gdk = view.get_window(Gtk.TextWindowType.TEXT)
        if gdk is None:
            return False
        _, ox, oy = gdk.get_origin()
        k = view.get_scale_factor()
        text = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
        report((ox + x) * k, (oy + y) * k, r.width * k, r.height * k, text)
        return False

    buffer.connect("changed", changed)
    buffer.connect("mark-set", changed)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    GLib.timeout_add(300, changed)
    Gtk.main()
