// Cards side by side, sharing the row's width by the given widths (the model
// works them out from the ratios) and as tall as the tallest.
import QtQuick

Item {
    id: row
    property var widths: []
    property real spacing: 24
    implicitHeight: {
        let h = 0
        for (let i = 0; i < children.length; ++i) h = Math.max(h, children[i].naturalHeight || children[i].implicitHeight)
        return h
    }
    height: implicitHeight
    onChildrenChanged: place()
    onWidthsChanged: place()
    onHeightChanged: place()
    function place() {
        let x = 0
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            c.x = x
            c.y = 0
            c.width = i < widths.length ? widths[i] : 0
            c.height = row.height
            x += c.width + spacing
        }
    }
}
