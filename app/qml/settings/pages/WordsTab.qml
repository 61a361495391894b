// "Your words": distinct Bangla words, the busiest hour, the Bangla share,
// and the most-typed words with bars against the first.
import QtQuick
import ".."

Column {
    id: tab
    property QtObject model
    readonly property var t: model ? model.texts : ({})
    width: parent ? parent.width : implicitWidth
    spacing: 24
    InsightsPalette { id: colours }

    RatioRow {
        width: tab.width
        widths: tab.model ? tab.model.ratioWidths(3, width, [1, 1, 1], 24) : []
        InsightCard {
            BigStat { value: tab.t.uniqueWords || "0"; label: "Different Bangla words" }
        }
        InsightCard {
            Column {
                spacing: 8
                Text { text: tab.t.busiestHour || "—"; font: Theme.ui(34, Font.Medium); color: Theme.ink }
                Text { text: "YOUR BUSIEST HOUR"; font.family: Theme.uiFamily; font.pixelSize: 12; font.weight: Font.DemiBold; font.letterSpacing: 1.2; color: Theme.muted }
            }
        }
        InsightCard {
            Column {
                spacing: 8
                Text { text: tab.t.banglaShare || "0%"; font: Theme.ui(34, Font.Medium); color: Theme.ink }
                Text { text: "OF YOUR WORDS ARE BANGLA"; font.family: Theme.uiFamily; font.pixelSize: 12; font.weight: Font.DemiBold; font.letterSpacing: 1.2; color: Theme.muted }
            }
        }
    }
    InsightCard {
        width: tab.width
        Text { text: "Your most-typed words"; font: Theme.ui(26, Font.Medium); color: Theme.ink }
        Item { width: 1; height: 16 }
        Text {
            visible: !tab.model || tab.model.topWords.length === 0
            width: parent.width
            text: "Type with Zarvik and your favourite words will appear here."
            font: Theme.ui(14)
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        Grid {
            id: grid
            visible: !!tab.model && tab.model.topWords.length > 0
            width: parent.width
            // Columns of at least 260: Bangla words in the system's Bangla
            // face need more room than in a narrower one.
            columns: Math.max(1, Math.floor((width + 14) / (260 + 14)))
            readonly property real cell: (width - (columns - 1) * 14) / columns
            columnSpacing: 14
            rowSpacing: 14
            Repeater {
                model: tab.model ? tab.model.topWords : []
                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    width: grid.cell
                    height: 44
                    radius: 10
                    color: Theme.card
                    border.width: 1
                    border.color: Theme.line
                    Row {
                        x: 14
                        spacing: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Text { width: 22; horizontalAlignment: Text.AlignRight; text: chip.modelData.rank; font: Theme.ui(12, Font.DemiBold); color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            id: word
                            width: chip.width - 28 - 22 - 56 - 34 - 48
                            text: chip.modelData.word
                            textFormat: Text.PlainText
                            font.family: Theme.banglaFamily
                            font.pixelSize: 20
                            color: Theme.ink
                            elide: Text.ElideRight
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Item {
                            width: 56
                            height: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                anchors.right: parent.right
                                width: chip.modelData.barWidth
                                height: 8
                                radius: 4
                                color: colours.blue
                                opacity: chip.modelData.barOpacity
                            }
                        }
                        Text { width: 34; horizontalAlignment: Text.AlignRight; text: chip.modelData.count; font: Theme.ui(12); color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }
}
