// The typing guide: what each key gives, example phrases and tips, all
// converted by the rules in force when the page is drawn.
import QtQuick
import ".."

Page {
    id: guide
    property QtObject pageModel
    title: "Typing guide"
    subtitle: "Zarvik follows the Zidi Phonetic rules. Capital letters make a different sound: t → ত, T → ট."

    function bangla(roman) { return pageModel ? pageModel.convert(roman) : roman }

    Repeater {
        model: guide.pageModel ? guide.pageModel.sections : []
        delegate: Section {
            id: table
            required property var modelData
            title: modelData.title
            Grid {
                id: grid
                // As many columns as fit at 74 each, 8 apart; chips share the rest.
                columns: Math.max(1, Math.floor((width + 8) / (74 + 8)))
                readonly property real chipWidth: (width - (columns - 1) * 8) / columns
                width: table.width
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: table.modelData.keys
                    delegate: Rectangle {
                        required property string modelData
                        objectName: "chip-" + modelData
                        width: grid.chipWidth
                        height: chip.implicitHeight + 20
                        radius: 10
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.line
                        Column {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                objectName: "chipBangla"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: guide.bangla(parent.parent.modelData)
                                font.family: Theme.banglaFamily
                                font.pixelSize: 22
                                color: Theme.ink
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: parent.parent.modelData
                                font.family: "Google Sans Code"
                                font.pixelSize: 12
                                color: Theme.muted
                            }
                        }
                    }
                }
            }
        }
    }

    Section {
        title: "Examples"
        RowGroup {
            Repeater {
                model: guide.pageModel ? guide.pageModel.examples : []
                delegate: SettingRow {
                    required property string modelData
                    required property int index
                    title: modelData
                    last: index === 5
                    TextEdit {
                        objectName: "example"
                        readOnly: true
                        selectByMouse: true
                        text: guide.bangla(parent.parent.modelData)
                        font: Theme.banglaFont
                        color: Theme.ink
                    }
                }
            }
        }
    }

    Section {
        title: "Tips"
        RowGroup {
            SettingRow { title: "Stop letters joining"; detail: "Put ` between them: k`h → কহ, not খ." }
            SettingRow { title: "Choose another suggestion"; detail: "Use ↑ ↓ or Tab, or click a word. Esc types exactly what you spelled." }
            SettingRow { title: "Final o is silent"; detail: "bhalo → ভাল. Type bhalO for ভালো."; last: true }
        }
    }
}
