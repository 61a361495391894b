// A small capsule label on a row ("Bangla first", "Added by you").
import QtQuick
import ".."

Rectangle {
    property alias text: label.text
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Theme.wash
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        font: Theme.ui(11, Font.Medium)
        color: Theme.muted
    }
}
