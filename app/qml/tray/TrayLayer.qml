import QtQuick
import Zarvik.Window 1.0

// One layer of the tray's layout: shapes, texts, glyphs, pictures and
// copied pictures where the layout put them.
Item {
    id: part
    required property var parts
    // Parts wholly outside this band are not drawn (the scrolled layer sets
    // it to what its viewport shows), so a long tab costs only what shows.
    property real bandTop: -1e9
    property real bandBottom: 1e9
    function inBand(d) { return d.y + d.height >= bandTop && d.y <= bandBottom }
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
    onPartsChanged: marker.place(parts.marker)
    Component.onCompleted: marker.place(parts.marker)

    Repeater {
        model: part.parts.shapes
        ShapeItem {
            z: index < part.parts.markerAt ? 0 : 2
            visible: part.inBand(modelData)
            x: modelData.x - 18
            y: modelData.y - 18
            width: modelData.width + 36
            height: modelData.height + 36
            spec: modelData.spec
            shadowOpacity: modelData.spec.shadow ? trayView.shadowOpacity : 0
        }
    }
    Repeater {
        model: part.parts.glyphs
        TrayIconItem {
            z: 3
            visible: part.inBand(modelData)
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            tab: modelData.tab
            color: modelData.color
        }
    }
    Repeater {
        model: part.parts.texts
        Text {
            z: 3
            visible: part.inBand(modelData)
            x: Math.round(modelData.x)
            y: Math.round(modelData.y)
            width: modelData.width
            text: modelData.text
            color: modelData.color
            font.family: modelData.family
            font.pointSize: modelData.pointSize
            font.weight: modelData.weight
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    Repeater {
        model: part.parts.thumbs
        Item {
            z: 3
            visible: part.inBand(modelData)
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            StickerItem {
                anchors.fill: parent
                visible: modelData.sticker
                stickerId: modelData.sticker ? modelData.id : ""
                zoom: modelData.zoom
            }
            GifItem {
                anchors.fill: parent
                visible: !modelData.sticker
                gifId: modelData.sticker ? "" : modelData.id
                zoom: modelData.zoom
                phase: trayView.phase
            }
        }
    }
    Repeater {
        model: part.parts.clips
        ClipPictureItem {
            z: 3
            visible: part.inBand(modelData)
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            clipId: modelData.id
        }
    }
}
