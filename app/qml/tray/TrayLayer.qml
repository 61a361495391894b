import QtQuick
import Zarvik.Window 1.0

// One layer of the tray's layout: shapes, texts, glyphs, pictures and
// copied pictures where the layout put them.
Item {
    id: part
    required property QtObject parts
    // Parts that begin below this give up their drawing while hidden (see
    // PaintedItem): a page drawn ahead keeps only what its tab opens on, so
    // that shows at once, and not the pictures of every cell below it.
    property real leanBelow: Infinity
    // Parts wholly outside this band are not drawn (the scrolled layer sets
    // it to what its viewport shows), so a long tab costs only what shows.
    property real bandTop: -1e9
    property real bandBottom: 1e9
    // Every argument is read on every run, so the binding follows them all
    // (a role read only on some runs would keep a stale value).
    function shows(present, y, height) { return present && y + height >= bandTop && y <= bandBottom }
    // How long the marker takes to glide, and along which curve.
    property int glideDuration: 360
    property var glideCurve: [0.22, 0.61, 0.36, 1.0, 1, 1]

    // The tab pill or the cell highlight. It glides to its new place when
    // the same marker moves; a different one (another tab's highlight)
    // appears where it belongs.
    ShapeItem {
        id: marker
        z: 1
        property string key: ""
        visible: false
        function place(d) {
            glide.stop()
            if (!d || d.spec === undefined) { visible = false; key = ""; return }
            spec = d.spec
            const moving = visible && d.key === key
            key = d.key
            visible = true
            const to = [d.x - 18, d.y - 18, d.width + 36, d.height + 36]
            if (!moving) { x = to[0]; y = to[1]; width = to[2]; height = to[3]; return }
            gx.to = to[0]; gy.to = to[1]; gw.to = to[2]; gh.to = to[3]
            glide.start()
        }
        ParallelAnimation {
            id: glide
            NumberAnimation { id: gx; target: marker; property: "x"; duration: part.glideDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: part.glideCurve }
            NumberAnimation { id: gy; target: marker; property: "y"; duration: part.glideDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: part.glideCurve }
            NumberAnimation { id: gw; target: marker; property: "width"; duration: part.glideDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: part.glideCurve }
            NumberAnimation { id: gh; target: marker; property: "height"; duration: part.glideDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: part.glideCurve }
        }
    }
    Connections {
        target: part.parts
        function onMarkerChanged() { marker.place(part.parts.marker) }
    }
    Component.onCompleted: marker.place(parts.marker)

    // Each list keeps its items: a part comes back to the item that showed
    // it before, so a new layout mostly moves items and shows or hides them.
    Repeater {
        model: part.parts.shapes
        ShapeItem {
            lean: model.y > part.leanBelow
            z: model.z
            visible: part.shows(model.present, model.y, model.height)
            x: model.x - 18
            y: model.y - 18
            width: model.width + 36
            height: model.height + 36
            spec: model.spec
            shadowOpacity: model.shadow ? trayView.shadowOpacity : 0
        }
    }
    Repeater {
        model: part.parts.glyphs
        TrayIconItem {
            lean: model.y > part.leanBelow
            z: 3
            visible: part.shows(model.present, model.y, model.height)
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            tab: model.tab
            color: model.color
        }
    }
    Repeater {
        model: part.parts.texts
        Text {
            z: 3
            visible: part.shows(model.present, model.y, height)
            x: model.x
            y: model.y
            width: model.width
            text: model.text
            color: model.color
            font.family: model.family
            font.pointSize: model.pointSize
            font.weight: model.weight
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    Repeater {
        model: part.parts.thumbs
        Item {
            id: thumb
            z: 3
            visible: part.shows(model.present, model.y, model.height)
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            readonly property bool sticker: model.sticker
            readonly property string pictureId: model.id
            StickerItem {
                lean: model.y > part.leanBelow
                anchors.fill: parent
                visible: thumb.sticker
                stickerId: thumb.sticker ? thumb.pictureId : ""
                zoom: model.zoom
            }
            GifItem {
                lean: model.y > part.leanBelow
                anchors.fill: parent
                visible: !thumb.sticker
                gifId: thumb.sticker ? "" : thumb.pictureId
                zoom: model.zoom
                phase: trayView.phase
            }
        }
    }
    Repeater {
        model: part.parts.clips
        ClipPictureItem {
            lean: model.y > part.leanBelow
            z: 3
            visible: part.shows(model.present, model.y, model.height)
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            clipId: model.id
        }
    }
}
