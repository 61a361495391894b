import QtQuick
import ".."

PendingPage { title: "Appearance" }
