// The floating on-screen keyboard: consonants and conjuncts on the left,
// vowels, digits and less used signs on the right, the editing keys below.
// A click types the key into the field in use, through its input
// controller; the hint shows when no field was there to take it.
import QtQuick
import QtQuick.Controls.Basic
import "."

Rectangle {
    id: panel
    // The panel follows the system's light or dark look, not the settings
    // window's theme choice.
    Binding { target: Theme; property: "dark"; value: panelDark }

    width: content.implicitWidth + 28
    height: content.implicitHeight + 28
    color: Theme.paper

    component KeyCap: Item {
        id: cap
        property var key
        objectName: "key-" + key.label
        width: key.width
        height: keys.unit
        Rectangle {  // the hard shadow; the cap sinks onto it while pressed
            y: 1.5
            width: parent.width
            height: parent.height
            radius: 7
            color: Qt.rgba(0, 0, 0, area.pressed ? 0 : 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: area.pressed ? Theme.wash : Theme.card
            border.width: 1
            border.color: Theme.line
        }
        Text {
            anchors.centerIn: parent
            text: cap.key.label
            color: Theme.ink
            font: cap.key.bangla ? Qt.font({ family: Theme.banglaFamily, pixelSize: 17 }) : Theme.ui(11, Font.Medium)
        }
        ToolTip.visible: hover.hovered
        ToolTip.text: cap.key.tooltip
        ToolTip.delay: 700
        HoverHandler { id: hover }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: keys.press(cap.key.text, cap.key.key)
        }
    }

    component KeySection: Column {
        property var section
        spacing: 5
        Text {
            text: section.title
            font.family: Theme.uiFamily
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: Theme.muted
        }
        Repeater {
            model: section.rows
            Row {
                required property var modelData
                spacing: 5
                Repeater {
                    model: modelData
                    KeyCap { required property var modelData; key: modelData }
                }
            }
        }
    }

    Column {
        id: content
        x: 14
        y: 14
        spacing: 12
        Row {
            spacing: 18
            Column {
                spacing: 12
                Repeater { model: keys.leftColumn; KeySection { required property var modelData; section: modelData } }
            }
            Column {
                spacing: 12
                Repeater { model: keys.rightColumn; KeySection { required property var modelData; section: modelData } }
            }
        }
        Row {
            visible: keys.editingRow.length > 0
            spacing: 5
            Repeater {
                model: keys.editingRow
                KeyCap { required property var modelData; key: modelData }
            }
        }
        Text {
            objectName: "hint"
            visible: keys.noTarget
            text: "Click in a text field and choose Zarvik in the input menu, then click the keys."
            font: Theme.ui(11)
            color: Theme.muted
        }
    }
}
