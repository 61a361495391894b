import QtQuick
import ".."

PendingPage { title: "History" }
