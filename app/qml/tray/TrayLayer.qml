import QtQuick
import Zarvik.Window 1.0

// One layer of the tray's layout: shapes, texts, glyphs, pictures and
// copied pictures where the layout put them.
Item {
    id: layer
    required property var parts

    Repeater {
        model: layer.parts.shapes
        ShapeItem {
            x: modelData.x - 18
            y: modelData.y - 18
            width: modelData.width + 36
            height: modelData.height + 36
            spec: modelData.spec
            shadowOpacity: modelData.spec.shadow ? trayView.shadowOpacity : 0
        }
    }
    Repeater {
        model: layer.parts.glyphs
        TrayIconItem {
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            tab: modelData.tab
            color: modelData.color
        }
    }
    Repeater {
        model: layer.parts.texts
        Text {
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
        model: layer.parts.clips
        ClipPictureItem {
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            clipId: modelData.id
        }
    }
}
