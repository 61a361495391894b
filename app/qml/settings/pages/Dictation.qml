import QtQuick
import ".."

PendingPage { title: "Dictation" }
