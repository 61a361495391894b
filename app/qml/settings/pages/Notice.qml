// The boxed message shown in place of a list with nothing to show, or above
// a list whose source is switched off: an icon, a title and a sentence. The
// texts are shown as the owner gives them; it builds any variable part in.
import QtQuick
import ".."

Rectangle {
    id: notice
    // A name of the window's icon set (icons/), e.g. "circle-pause".
    property string symbol
    property string title
    property string detail

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(icon.height, texts.height) + 36
    height: implicitHeight
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.line

    Icon {
        id: icon
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        name: notice.symbol
        color: Theme.faint
        size: 22
    }
    Column {
        id: texts
        x: icon.x + icon.width + 14
        anchors.verticalCenter: parent.verticalCenter
        width: notice.width - x - 18
        spacing: 3
        Text {
            objectName: "noticeTitle"
            width: parent.width
            text: notice.title
            // Verbatim: a typed search text in the title is never markup.
            textFormat: Text.PlainText
            font: Theme.ui(14, Font.DemiBold)
            color: Theme.ink
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "noticeDetail"
            width: parent.width
            text: notice.detail
            textFormat: Text.PlainText
            font: Theme.ui(13)
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
}
