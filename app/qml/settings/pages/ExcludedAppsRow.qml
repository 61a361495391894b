// The applications whose typing is never saved, as removable chips, and the
// button that adds installed applications chosen from their desktop entries.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Column {
    id: excluded
    property QtObject model
    width: parent ? parent.width : implicitWidth

    SettingRow {
        title: "Never save from these apps"
        detail: "Password managers are on the list from the start."
        last: true
        PillButton {
            objectName: "addApp"
            kind: "plain"
            text: qsTr("Add app…")
            onClicked: picker.open()
        }
    }
    Item {
        width: excluded.width
        height: chips.height + 14
        Grid {
            id: chips
            x: 18
            width: excluded.width - 36
            // Columns of at least 150 pt sharing the width.
            columns: Math.max(1, Math.floor((width + 8) / (150 + 8)))
            readonly property real cell: (width - (columns - 1) * 8) / columns
            columnSpacing: 8
            rowSpacing: 8
            Repeater {
                model: excluded.model ? excluded.model.excludedApps : []
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    width: chips.cell
                    height: 28
                    radius: height / 2
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.line
                    Row {
                        x: 10
                        spacing: 6
                        anchors.verticalCenter: parent.verticalCenter
                        Image {
                            visible: source != ""
                            source: chip.modelData.icon
                            width: 14
                            height: 14
                            sourceSize: Qt.size(28, 28)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            width: chip.width - 20 - 16 - (chip.modelData.icon ? 20 : 0)
                            text: chip.modelData.name
                            textFormat: Text.PlainText
                            font: Theme.smallFont
                            color: Theme.ink
                            elide: Text.ElideRight
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    IconButton {
                        objectName: "remove"
                        symbol: "x"
                        size: 11
                        color: Theme.ink
                        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        onClicked: excluded.model.removeExcluded(chip.modelData.id)
                    }
                }
            }
        }
    }
    Rectangle { width: excluded.width; height: 1; color: Theme.line }

    AppPicker {
        id: picker
        model: excluded.model
    }
}
