// Phonetic typing or one of the engine's fixed layouts, any layout's key
// diagram, the options of fixed-layout typing, and the on-screen keyboard.
import QtQuick
import QtQuick.Controls.Basic
import ".."

Page {
    id: page
    property QtObject pageModel

    // The layout the diagram shows; read again when the setting or the
    // layout picked from the View menu changes.
    readonly property var shown: pageModel ? (pageModel.viewing, pageModel.shownLayout(settings.keyboardLayout)) : ({})
    readonly property bool hasDiagram: shown.id !== undefined

    title: "Keyboard layouts"
    subtitle: "Type with Zidi Phonetic or one of Zidi's fixed layouts. Switch any time from the Zarvik input menu on your desktop's panel."
    accessory: PillButton {
        objectName: "onscreenKeyboard"
        kind: "plain"
        text: "On-screen keyboard"
        onClicked: page.pageModel.showOnscreenKeyboard()
    }

    component LayoutCard: Rectangle {
        id: card
        property string layoutId
        property string name
        property string detail
        readonly property bool selected: settings.keyboardLayout === layoutId
        objectName: "layout-" + layoutId
        height: Math.max(64, cardRow.height + 28)
        radius: 12
        color: selected ? Theme.surface : Theme.card
        border.width: selected ? 1.5 : 1
        border.color: selected ? Theme.tint : Theme.line
        Row {
            id: cardRow
            x: 14
            y: 14
            width: card.width - 28
            spacing: 12
            Item {
                width: 18
                height: 19
                Rectangle {
                    y: 1
                    width: 18
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 1.5
                    border.color: card.selected ? Theme.tint : Theme.faint
                    Rectangle {
                        visible: card.selected
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.tint
                    }
                }
            }
            Column {
                width: cardRow.width - 30
                spacing: 3
                Text {
                    width: parent.width
                    text: card.name
                    font: Theme.ui(14, Font.DemiBold)
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    textFormat: Theme.hasBangla(card.detail) ? Text.RichText : Text.PlainText
                    text: Theme.hasBangla(card.detail) ? Theme.withBangla(card.detail) : card.detail
                    font: Theme.ui(12)
                    color: Theme.muted
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: page.pageModel.choose(card.layoutId)
        }
    }

    component Legend: Row {
        property string swatch
        property string text
        property bool raised: false
        property bool accent: false
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.swatch
            font: Qt.font({ family: Theme.banglaFamily, pixelSize: parent.raised ? 13 : 16 })
            color: parent.accent ? Theme.good : parent.raised ? Theme.muted : Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.text
            font: Theme.ui(12)
            color: Theme.muted
        }
    }

    component SettingSwitch: Toggle {
        property string setting
        objectName: "switch-" + setting
        checked: settings[setting] === true
        onToggled: settings[setting] = checked
    }

    Section {
        title: "Layout"
        Grid {
            id: grid
            // As many columns of at least 260 points as the width holds.
            columns: Math.max(1, Math.floor((width + 10) / 270))
            width: parent.width
            columnSpacing: 10
            rowSpacing: 10
            readonly property real cardWidth: (width - (columns - 1) * columnSpacing) / columns
            Repeater {
                model: page.pageModel ? page.pageModel.cards : []
                LayoutCard {
                    required property var modelData
                    width: grid.cardWidth
                    layoutId: modelData.id
                    name: modelData.name
                    detail: modelData.detail
                }
            }
        }
    }

    Section {
        visible: page.hasDiagram
        Item {
            width: parent.width
            height: header.height
            Row {
                id: header
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Eyebrow {
                    anchors.verticalCenter: parent.verticalCenter
                    text: (page.shown.name || "") + " layout"
                }
                PillButton {
                    objectName: "useLayout"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: page.hasDiagram && page.shown.id !== settings.keyboardLayout
                    kind: "plain"
                    text: "Use " + (page.shown.name || "")
                    onClicked: page.pageModel.choose(page.shown.id)
                }
            }
            Text {
                id: viewButton
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: "View: " + (page.shown.name || "") + "  ▾"
                font: Theme.ui(13, Font.Medium)
                color: Theme.ink
                MouseArea {
                    anchors.fill: parent
                    onClicked: viewMenu.popup(viewButton, 0, viewButton.height + 4)
                }
                Menu {
                    id: viewMenu
                    Repeater {
                        model: page.pageModel ? page.pageModel.layouts : []
                        MenuItem {
                            required property var modelData
                            text: modelData.name
                            onTriggered: page.pageModel.viewLayout(modelData.id)
                        }
                    }
                }
            }
        }
        Row {
            topPadding: 4
            spacing: 16
            Legend { swatch: "ক"; text: "Key alone" }
            Legend { swatch: "খ"; text: "With Shift"; raised: true }
            Legend { swatch: "ঌ"; text: "With AltGr"; accent: true }
        }
        KeyboardDiagram {
            objectName: "diagram"
            width: parent.width
            geometry: page.pageModel
            caps: page.hasDiagram ? page.pageModel.caps(page.shown.id) : []
        }
    }

    Section {
        title: "Fixed layout typing"
        RowGroup {
            SettingRow {
                title: "Automatic vowel forming"
                detail: "A vowel sign typed at the start of a word becomes the vowel: া → আ."
                SettingSwitch { setting: "fixedVowelForming" }
            }
            SettingRow {
                title: "Old style reph"
                detail: "Type র্ after the consonant and it moves in front: ক + র্ → র্ক."
                SettingSwitch { setting: "fixedOldReph" }
            }
            SettingRow {
                title: "Fix chandrabindu position"
                detail: "A vowel sign typed after ঁ goes before it: কঁ + া → কাঁ."
                SettingSwitch { setting: "fixedChandraFix" }
            }
            SettingRow {
                title: "Old style kar order"
                detail: "Type ি ে ৈ before the consonant, the way they are written."
                SettingSwitch { setting: "fixedOldKarOrder" }
            }
            SettingRow {
                title: "Traditional kar joining"
                detail: "Keep ু ূ ৃ apart from the consonant instead of joining into one shape."
                last: true
                SettingSwitch { setting: "fixedTraditionalKar" }
            }
        }
    }
}
