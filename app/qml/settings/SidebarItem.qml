// One page in the sidebar: its icon and title; filled when it is the
// current page, half filled while the pointer is over it.
import QtQuick

Rectangle {
    id: item
    property string section
    readonly property bool selected: navigation.section === section

    objectName: "sidebar-" + section
    implicitHeight: label.implicitHeight + 16
    height: implicitHeight
    radius: 8
    color: selected ? Theme.wash : mouse.containsMouse ? Qt.rgba(Theme.wash.r, Theme.wash.g, Theme.wash.b, 0.5) : "transparent"

    Row {
        id: label
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 11
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: settingsWindow.icon(item.section)
            size: 16
            width: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: settingsWindow.title(item.section)
            font: Theme.ui(14, Font.Medium)
            color: Theme.ink
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: settingsWindow.select(item.section)
    }
}
