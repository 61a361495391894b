import QtQuick
import QtQuick.Controls
import QtQuick.Window

Window {
    width: 640
    height: 360
    visible: true
    title: "Try Zarvik"
    color: "#f6f6f8"
    Column {
        anchors { fill: parent; margins: 16 }
        spacing: 8
        Text {
            text: "Type Bangla by spelling it in Latin letters: ami banglay gan gai"
            color: "#4a4a55"
            font.pixelSize: 14
        }
        TextArea {
            objectName: "editor"
            width: parent.width
            height: parent.height - 40
            focus: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 20
            background: Rectangle { color: "white"; border.color: "#c8c8d0"; radius: 6 }
            onTextChanged: echo.print(text)
        }
    }
}
