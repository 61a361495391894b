import QtQuick
import ".."

PendingPage { title: "Keyboard" }
