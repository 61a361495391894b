// One entry: when it ended, what was typed (selectable, never read as
// markup), and the application; under the pointer the application gives way
// to Copy and Delete.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Item {
    id: row
    property var entry: ({})
    // Until the pointer leaves the row after a copy.
    property bool copied: false
    readonly property bool hovering: hover.hovered
    signal deleteEntry(var id)
    signal copyText(string text)

    onHoveringChanged: if (!hovering) copied = false
    implicitHeight: Math.max(textView.implicitHeight, 20) + 28 + (entry.last ? 0 : 1)
    height: implicitHeight

    HoverHandler { id: hover }

    Text {
        x: 18
        y: 14 + 2
        width: 70
        text: row.entry.time || ""
        font: Theme.ui(13)
        color: Theme.muted
    }
    TextEdit {
        id: textView
        x: 18 + 70 + 18
        y: 14
        width: row.width - x - 18 - 130 - 18
        text: row.entry.text || ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: Theme.banglaFont
        color: Theme.ink
        selectionColor: Theme.wash
        selectedTextColor: Theme.ink
    }
    Item {
        x: row.width - 18 - 130
        y: 14 + 2
        width: 130
        height: 20
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 6
            opacity: row.hovering ? 0 : 1
            Image {
                visible: source != ""
                source: row.entry.icon || ""
                width: 16
                height: 16
                sourceSize: Qt.size(32, 32)
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                width: Math.min(implicitWidth, 130 - 22)
                text: row.entry.appName || ""
                textFormat: Text.PlainText
                font: Theme.smallFont
                color: Theme.faint
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 14
            opacity: row.hovering ? 1 : 0
            enabled: row.hovering
            IconButton {
                objectName: "copy"
                symbol: row.copied ? "check" : "copy"
                tip: qsTr("Copy")
                onClicked: { row.copyText(row.entry.text); row.copied = true }
            }
            IconButton {
                objectName: "delete"
                symbol: "trash-2"
                tip: qsTr("Delete")
                onClicked: row.deleteEntry(row.entry.id)
            }
        }
    }
    Rectangle {
        visible: !row.entry.last
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.line
    }
}
