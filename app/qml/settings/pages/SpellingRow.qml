// One row of a spelling list: the typed spelling in a fixed column, an
// arrow, the Bangla text, whatever the list adds after it, and the row's
// buttons while the pointer is over it. A double click edits the row.
import QtQuick
import ".."

Item {
    id: row
    property string spelling
    property string bangla
    property bool last: false
    property int verticalPadding: 13
    // Items after the Bangla text (other spellings, tags).
    default property alias extras: extraRow.data
    // Buttons shown while hovered.
    property alias buttons: buttonRow.data
    // Shown at the trailing edge while not hovered.
    property alias resting: restingRow.data
    readonly property bool hovering: hover.hovered
    signal doubleClicked()

    width: parent ? parent.width : implicitWidth
    implicitHeight: line.height + (last ? 0 : 1)
    height: implicitHeight

    HoverHandler { id: hover }
    TapHandler { onDoubleTapped: row.doubleClicked() }

    Item {
        id: line
        width: row.width
        height: Math.max(spellingText.implicitHeight, banglaText.implicitHeight, buttonRow.implicitHeight) + 2 * row.verticalPadding

        Text {
            id: spellingText
            objectName: "rowSpelling"
            x: 18
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            text: row.spelling
            textFormat: Text.PlainText
            font.family: "Google Sans Code"
            font.pixelSize: 13
            color: Theme.muted
            elide: Text.ElideRight
        }
        Icon {
            id: arrow
            x: spellingText.x + spellingText.width + 14
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow-right"
            size: 11
            color: Theme.faint
        }
        Row {
            x: arrow.x + arrow.width + 14
            width: line.width - x - 18 - Math.max(buttonRow.width, restingRow.width) - 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            clip: true
            Text {
                id: banglaText
                anchors.verticalCenter: parent.verticalCenter
                text: row.bangla
                textFormat: Text.PlainText
                font: Theme.banglaFont
                color: Theme.ink
            }
            Row {
                id: extraRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
            }
        }
        Row {
            id: buttonRow
            objectName: "rowButtons"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            visible: row.hovering
        }
        Row {
            id: restingRow
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.hovering
        }
    }
    Rectangle {
        visible: !row.last
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.line
    }
}
