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

    Repeater {
        model: part.parts.shapes
        ShapeItem {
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
            visible: part.inBand(modelData)
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            clipId: modelData.id
        }
    }
}
