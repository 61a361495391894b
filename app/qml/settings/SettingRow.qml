// One row of a group: a title, an optional detail line that wraps and is
// never cut, and a control at the trailing edge, centred against the text.
// Every row but the group's last draws a divider below itself.
import QtQuick

Item {
    id: row
    property string title
    property string detail
    property bool last: false
    default property alias control: controlSlot.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.height, controlSlot.height) + 28 + (last ? 0 : 1)
    height: implicitHeight

    Column {
        id: texts
        x: 18
        y: (row.height - (row.last ? 0 : 1) - height) / 2
        width: row.width - 36 - (controlSlot.width > 0 ? controlSlot.width + 16 + 12 : 0)
        spacing: 3
        Text {
            width: parent.width
            textFormat: Theme.hasBangla(row.title) ? Text.RichText : Text.PlainText
            text: Theme.hasBangla(row.title) ? Theme.withBangla(row.title) : row.title
            font: Theme.ui(14, Font.Medium)
            color: Theme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: row.detail.length > 0
            textFormat: Theme.hasBangla(row.detail) ? Text.RichText : Text.PlainText
            text: Theme.hasBangla(row.detail) ? Theme.withBangla(row.detail) : row.detail
            font: Theme.smallFont
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: controlSlot
        anchors.right: parent.right
        anchors.rightMargin: 18
        y: (row.height - (row.last ? 0 : 1) - height) / 2
        width: childrenRect.width
        height: childrenRect.height
    }
    Rectangle {
        visible: !row.last
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.line
    }
}
