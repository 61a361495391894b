import QtQuick
import QtQuick.Window

Window {
    width: 520
    height: 300
    title: "Install Zarvik"
    color: "#f6f6f8"
    Column {
        anchors { fill: parent; margins: 32 }
        spacing: 12
        Text {
            text: "Zarvik"
            font.pixelSize: 26
            font.bold: true
            color: "#1d1d22"
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Install Zarvik from its package, then choose Zarvik as an input method in your keyboard settings."
            font.pixelSize: 14
            color: "#4a4a55"
        }
    }
}
