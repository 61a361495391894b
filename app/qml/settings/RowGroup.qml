// The rounded card that holds a run of rows; rows touch, separated only by
// their own dividers.
import QtQuick

Rectangle {
    id: group
    default property alias content: rows.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: rows.height
    height: implicitHeight
    color: Theme.card
    radius: 12
    clip: true
    Column {
        id: rows
        width: group.width
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }
}
