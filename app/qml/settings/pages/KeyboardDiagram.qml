// A fixed layout drawn as a keyboard: four rows of caps, each showing what
// the key types alone (bottom left), with Shift (top left), with AltGr
// (bottom right) and with both (top right), and faintly its Latin letter.
// A picture only: it takes no clicks.
import QtQuick
import ".."

Rectangle {
    id: diagram
    // Rows of {label, legends[4], bangla[4]}, and the page model that
    // knows the geometry.
    property var caps: []
    property QtObject geometry

    width: parent ? parent.width : 600
    height: width / (135 / 46)
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.line

    readonly property var frames: geometry ? geometry.capFrames(Math.max(0, width - 28)) : []

    Item {
        x: 14
        y: 14
        width: diagram.width - 28
        height: diagram.height - 28
        Repeater {
            model: diagram.frames.length
            Item {
                id: row
                required property int index
                readonly property var rowFrames: diagram.frames[index]
                readonly property var rowCaps: diagram.caps[index] || []
                Repeater {
                    model: row.rowFrames.length
                    Cap {
                        required property int index
                        readonly property var frame: row.rowFrames[index]
                        readonly property var cap: row.rowCaps[index] || ({ label: "", legends: ["", "", "", ""], bangla: [true, true, true, true] })
                        x: frame.x
                        y: frame.y
                        width: frame.width
                        height: frame.height
                        label: cap.label
                        legends: cap.legends
                        bangla: cap.bangla
                    }
                }
            }
        }
    }

    component Cap: Item {
        id: key
        objectName: "cap"
        property string label
        property var legends: ["", "", "", ""]
        property var bangla: [true, true, true, true]
        readonly property real big: 0.36 * height
        readonly property real small: 0.22 * height

        Rectangle {  // the hard shadow under the face
            y: 1.5
            width: parent.width
            height: parent.height
            radius: 7
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Theme.card
            border.width: 1
            border.color: Theme.line
        }
        Text {
            anchors.centerIn: parent
            text: key.label
            font: Theme.ui(Math.max(1, 0.75 * key.small), Font.Medium)
            color: Theme.faint
            opacity: 0.8
        }
        Legend { corner: 0; base: 1.15 * key.small; color: Theme.muted }
        Legend { corner: 1; base: key.small; color: Theme.good }
        Legend { corner: 2; base: key.big; color: Theme.ink }
        Legend { corner: 3; base: key.small; color: Theme.good }
    }

    // One corner: its text on one line, shrunk to no less than 40 % to fit
    // half the cap.
    component Legend: Text {
        property int corner
        property real base
        readonly property Item cap: parent
        readonly property bool atTop: corner < 2
        readonly property bool atLeading: corner === 0 || corner === 2
        readonly property bool banglaFace: cap.bangla[corner] !== false
        text: cap.legends[corner] || ""
        visible: text.length > 0
        x: atLeading ? 0.1 * cap.width : cap.width - 0.1 * cap.width - width
        y: atTop ? 0.06 * cap.height : cap.height - 0.06 * cap.height - height
        // Half the row, or all of it when the other corner is empty.
        width: ((cap.legends[corner ^ 1] || "").length > 0 ? 0.4 : 0.8) * cap.width
        height: atTop ? 0.45 * cap.height : 0.5 * cap.height
        horizontalAlignment: atLeading ? Text.AlignLeft : Text.AlignRight
        verticalAlignment: atTop ? Text.AlignTop : Text.AlignBottom
        wrapMode: Text.NoWrap
        fontSizeMode: Text.Fit
        minimumPixelSize: Math.max(1, Math.floor(0.4 * font.pixelSize))
        font: banglaFace ? Qt.font({ family: Theme.banglaFamily, pixelSize: Math.max(1, Math.round(base)) })
                         : Theme.ui(Math.max(1, Math.round(0.45 * base)), Font.DemiBold)
    }
}
