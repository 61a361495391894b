import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 820
    height: 560
    minimumWidth: 640
    minimumHeight: 420
    title: "Zarvik"
    color: settingsWindow.dark ? "#1e1f24" : "#f6f6f8"

    readonly property color ink: settingsWindow.dark ? "#ececf1" : "#1d1d22"
    readonly property color faint: settingsWindow.dark ? "#9a9aa6" : "#6b6b76"

    Rectangle {
        id: sidebar
        width: 210
        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
        color: settingsWindow.dark ? "#26272d" : "#ececf0"

        Column {
            anchors { fill: parent; margins: 12 }
            spacing: 2
            Text {
                text: "Zarvik"
                color: root.ink
                font.pixelSize: 20
                font.bold: true
                bottomPadding: 12
            }
            Repeater {
                model: settingsWindow.sidebarNames.length
                delegate: Rectangle {
                    required property int index
                    readonly property bool current: settingsWindow.sidebarNames[index] === settingsWindow.section
                    width: parent.width
                    height: 30
                    radius: 6
                    color: current ? (settingsWindow.dark ? "#3a3b44" : "#d9dae2") : "transparent"
                    Text {
                        anchors { verticalCenter: parent.verticalCenter; left: parent.left; leftMargin: 10 }
                        text: settingsWindow.sidebarTitles[index]
                        color: root.ink
                        font.pixelSize: 14
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: settingsWindow.select(settingsWindow.sidebarNames[index])
                    }
                }
            }
        }
    }

    Column {
        anchors { left: sidebar.right; right: parent.right; top: parent.top; margins: 32 }
        spacing: 10
        Text {
            text: settingsWindow.title
            color: root.ink
            font.pixelSize: 26
            font.bold: true
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "This page is not ready yet."
            color: root.faint
            font.pixelSize: 14
        }
    }
}
