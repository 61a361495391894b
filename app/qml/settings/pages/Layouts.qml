import QtQuick
import ".."

PendingPage { title: "Layouts" }
