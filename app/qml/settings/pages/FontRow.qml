// One family of the Bangla fonts page: a sample sentence in the family, its
// name and description, its styles and licence, its status and button.
import QtQuick
import ".."

Item {
    id: fontRow
    property var row: ({})
    signal install()
    signal remove()
    readonly property string status: row.status || "already"
    objectName: "fontRow-" + (row.name || "")
    width: parent ? parent.width : implicitWidth
    height: body.height + 32 + (row.last ? 0 : 1)

    Column {
        id: body
        x: 18
        y: 16
        width: fontRow.width - 36 - side.width - 18
        spacing: 8
        Text {
            width: parent.width
            text: "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি"
            font.family: fontRow.row.name || ""
            font.pixelSize: 22
            color: Theme.ink
            opacity: fontRow.status === "removed" ? 0.45 : 1
            elide: Text.ElideRight
        }
        Row {
            spacing: 6
            width: parent.width
            Text { id: name; text: fontRow.row.name || ""; font: Theme.ui(13, Font.DemiBold); color: Theme.ink }
            Text {
                width: parent.width - name.width - 6
                text: "· " + (fontRow.row.about || "")
                font: Theme.ui(12)
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
                anchors.baseline: name.baseline
            }
        }
        Text {
            text: (fontRow.row.styleLabel || "") + " · " + (fontRow.row.licence || "")
            font: Theme.ui(11)
            color: Theme.faint
        }
    }
    Column {
        id: side
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: body.verticalCenter
        spacing: 8
        Row {
            objectName: "badge"
            anchors.right: parent.right
            spacing: 5
            readonly property color tint: fontRow.status === "installed" ? Theme.good
                                        : fontRow.status === "already" ? Theme.muted : Theme.faint
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: fontRow.status === "installed" ? "circle-check" : fontRow.status === "already" ? "check" : "circle"
                size: 14
                color: parent.tint
            }
            Text {
                objectName: "badgeText"
                anchors.verticalCenter: parent.verticalCenter
                text: fontRow.status === "installed" ? "Installed by Zarvik"
                    : fontRow.status === "already" ? "Already on your computer"
                    : fontRow.status === "partial" ? "Partly installed" : "Not installed"
                font: Theme.ui(12, Font.Medium)
                color: parent.tint
            }
        }
        PillButton {
            objectName: "fontAction"
            anchors.right: parent.right
            visible: fontRow.status !== "already"
            kind: fontRow.status === "installed" ? "plain" : "primary"
            text: fontRow.status === "installed" ? "Remove" : "Install"
            onClicked: fontRow.status === "installed" ? fontRow.remove() : fontRow.install()
        }
    }
    Rectangle {
        visible: !fontRow.row.last
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.line
    }
}
