// The share overlay over the whole window. The highlight cards belong to
// the insights views; until they exist the overlay dims the window and can
// be closed.
import QtQuick

Rectangle {
    id: sheet
    color: Qt.rgba(0, 0, 0, 0.28)
    function close() { navigation.showShare = false }
    MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    Shortcut { sequence: "Escape"; onActivated: sheet.close() }
    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: 260
        radius: 16
        color: Theme.surface
        MouseArea { anchors.fill: parent }
        Text {
            anchors.centerIn: parent
            text: "Highlights"
            font: Theme.displayFont
            color: Theme.ink
        }
        Icon {
            anchors { top: parent.top; right: parent.right; margins: 14 }
            name: "x"
            MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: sheet.close() }
        }
    }
}
