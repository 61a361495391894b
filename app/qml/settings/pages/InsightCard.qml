// The framed card every figure of the Insights tabs sits in; it fills the
// height its row gives it, its content at the top.
import QtQuick
import ".."

Rectangle {
    id: card
    default property alias content: body.data
    readonly property real naturalHeight: body.height + 44
    color: Theme.surface
    radius: 12
    border.width: 1
    border.color: Theme.line
    height: naturalHeight
    Column {
        id: body
        x: 22
        y: 22
        width: card.width - 44
    }
}
