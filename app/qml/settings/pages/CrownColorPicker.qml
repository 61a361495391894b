// Six round swatches for the crown's colour; the chosen one is ringed.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Row {
    id: picker
    property string selection: "navy"
    signal picked(string color)
    spacing: 10

    Repeater {
        model: [
            { id: "navy", name: "Navy", color: Qt.rgba(0, 74 / 255, 155 / 255, 1) },
            { id: "sky", name: "Sky", color: Qt.rgba(79 / 255, 184 / 255, 240 / 255, 1) },
            { id: "leaf", name: "Leaf", color: Qt.rgba(46 / 255, 158 / 255, 91 / 255, 1) },
            { id: "grape", name: "Grape", color: Qt.rgba(123 / 255, 79 / 255, 214 / 255, 1) },
            { id: "coral", name: "Coral", color: Qt.rgba(229 / 255, 87 / 255, 75 / 255, 1) },
            { id: "ink", name: "Ink", color: Qt.rgba(26 / 255, 26 / 255, 26 / 255, 1) }
        ]
        Item {
            id: swatch
            required property var modelData
            readonly property bool chosen: picker.selection === modelData.id
            // A colour as dark (or as light) as the page behind it would
            // vanish there, as Ink does on the dark theme: it gets an edge.
            readonly property bool blendsIn: Math.abs(Theme.luminance(modelData.color) - Theme.luminance(Theme.card)) < 0.08
            objectName: "crown-" + modelData.id
            width: 28
            height: 28
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.name
            Accessible.checked: chosen
            ToolTip.visible: hover.hovered
            ToolTip.text: modelData.name
            ToolTip.delay: 600
            Rectangle {
                x: 3
                y: 3
                width: 22
                height: 22
                radius: 11
                color: swatch.modelData.color
                border.width: swatch.blendsIn ? 1 : 0
                border.color: Theme.faint
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 2
                border.color: swatch.chosen ? Theme.tint : "transparent"
                Behavior on border.color { ColorAnimation { duration: 240; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0.0, 0.22, 1.0, 1.0, 1.0] } }
            }
            HoverHandler { id: hover }
            MouseArea {
                anchors.fill: parent
                // The circle takes the click, not the corners of its square.
                onClicked: (mouse) => {
                    if (Math.hypot(mouse.x - 14, mouse.y - 14) <= 14) picker.picked(swatch.modelData.id)
                }
            }
        }
    }
}
