import QtQuick
import ".."

PendingPage { title: "Dictionary" }
