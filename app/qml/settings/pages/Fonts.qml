import QtQuick
import ".."

PendingPage { title: "Bangla fonts" }
